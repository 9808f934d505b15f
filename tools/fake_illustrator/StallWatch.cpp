/*
 * Measures how long the main thread leaves its queue waiting. A watcher thread posts a stamp
 * carrying the time and the thread's account at that moment. When the main thread runs it, the
 * differences raise the maxima that takeLongest reads and resets.
 */
#include "tools/fake_illustrator/StallWatch.h"

#include "tools/fake_illustrator/ThreadAccount.h"

#include <chrono>

#include <unistd.h>

namespace fake_illustrator {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);

// Raises `longest` to `value` when it is larger.
void raise(std::atomic<std::int64_t> &longest, std::int64_t value)
{
    std::int64_t seen = longest.load();
    while (value > seen && !longest.compare_exchange_weak(seen, value)) { }
}

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// m_thread is declared last, so the watcher starts when the members it uses are ready.
StallWatch::StallWatch(MainQueue &queue)
    : m_queue(queue)
    , m_mainThread(::gettid())
    , m_shared(std::make_shared<sShared>())
    , m_thread(&StallWatch::watch, this)
{ }

StallWatch::~StallWatch()
{
    {
        // Set under the lock, or the watcher could miss the wake-up between its test and its wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopping.notify_all();
    m_thread.join();
}

StallWatch::sStall StallWatch::takeLongest()
{
    // Each exchange reads and resets in one step, so a value raised in between is not lost.
    return { m_shared->longestBusy.exchange(0) / 1000000,
        m_shared->longestStall.exchange(0) / 1000000,
        m_shared->longestDelay.exchange(0) / 1000000 };
}

void StallWatch::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping.wait_for(lock, kInterval, [this] { return m_stop; })) {
        if (m_shared->stampOut.exchange(true))
            continue; // the last one has not run yet
        const std::int64_t posted = nowNs();
        const sThreadAccount before = threadAccount(m_mainThread);
        m_queue.post([shared = m_shared, thread = m_mainThread, posted, before] {
            const std::int64_t delay = nowNs() - posted;
            const sThreadAccount after = threadAccount(thread);
            raise(shared->longestDelay, delay);
            raise(shared->longestBusy, after.running - before.running);
            // Of a 50 ms delay with 12 ms queued for a processor, 38 ms count.
            raise(shared->longestStall, delay - (after.queued - before.queued));
            // Cleared last, so the next stamp is posted only after these readings are in.
            shared->stampOut = false;
        });
    }
}

} // namespace fake_illustrator
