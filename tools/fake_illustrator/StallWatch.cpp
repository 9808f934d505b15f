#include "tools/fake_illustrator/StallWatch.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fake_illustrator {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);

// The time a thread of this process has waited on a run queue, in ns (the second field of its
// schedstat); 0 where the kernel does not keep it.
std::int64_t runQueueWait(pid_t thread)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    std::int64_t running = 0;
    std::int64_t waiting = 0;
    file >> running >> waiting;
    return file ? waiting : 0;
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

std::int64_t StallWatch::takeLongestMs() { return m_shared->longest.exchange(0) / 1000000; }

void StallWatch::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping.wait_for(lock, kInterval, [this] { return m_stop; })) {
        if (m_shared->stampOut.exchange(true))
            continue; // the last one has not run yet
        const std::int64_t posted = nowNs();
        const std::int64_t waited = runQueueWait(m_mainThread);
        m_queue.post([shared = m_shared, thread = m_mainThread, posted, waited] {
            const std::int64_t delay = nowNs() - posted;
            const std::int64_t queued = runQueueWait(thread) - waited;
            const std::int64_t stall = delay - std::clamp<std::int64_t>(queued, 0, delay);
            std::int64_t longest = shared->longest.load();
            while (stall > longest && !shared->longest.compare_exchange_weak(longest, stall)) { }
            shared->stampOut = false;
        });
    }
}

} // namespace fake_illustrator
