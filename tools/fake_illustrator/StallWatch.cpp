#include "tools/fake_illustrator/StallWatch.h"

#include <chrono>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fake_illustrator {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);

// How long a thread of this process has waited for a processor while ready to run, in ns (the
// second field of its schedstat); 0 where the kernel does not keep it.
std::int64_t queuedTime(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    std::int64_t running = 0;
    std::int64_t queued = 0;
    file >> running >> queued;
    return file ? queued : 0;
}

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

StallWatch::StallWatch(MainQueue &queue)
    : m_queue(queue)
    , m_mainThread(::gettid())
    , m_shared(std::make_shared<sShared>())
    , m_thread(&StallWatch::watch, this)
{ }

StallWatch::~StallWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopping.notify_all();
    m_thread.join();
}

StallWatch::sStall StallWatch::takeLongest()
{
    return { m_shared->longestStall.exchange(0) / 1000000,
        m_shared->longestDelay.exchange(0) / 1000000 };
}

void StallWatch::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping.wait_for(lock, kInterval, [this] { return m_stop; })) {
        if (m_shared->stampOut.exchange(true))
            continue; // the last one has not run yet
        const std::int64_t posted = nowNs();
        const std::int64_t queued = queuedTime(m_mainThread);
        m_queue.post([shared = m_shared, thread = m_mainThread, posted, queued] {
            const std::int64_t delay = nowNs() - posted;
            raise(shared->longestDelay, delay);
            raise(shared->longestStall, delay - (queuedTime(thread) - queued));
            shared->stampOut = false;
        });
    }
}

} // namespace fake_illustrator
