#include "tools/fake_illustrator/StallWatch.h"

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace fake_illustrator {

namespace {

constexpr auto kInterval = std::chrono::milliseconds(10);

// A thread's account from its schedstat: the processor time it has used and how long it has
// waited for a processor while ready to run, in ns; zero where the kernel does not keep it.
struct sAccount
{
    std::int64_t running = 0;
    std::int64_t queued = 0;
};

// Read without the heap: the main thread's allocations must not wait for the watcher's.
sAccount accountOf(pid_t thread)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", int(thread));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char text[128] = {};
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long long running = 0;
    long long queued = 0;
    if (count <= 0 || std::sscanf(text, "%lld %lld", &running, &queued) != 2)
        return {};
    return { running, queued };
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
        const sAccount before = accountOf(m_mainThread);
        m_queue.post([shared = m_shared, thread = m_mainThread, posted, before] {
            const std::int64_t delay = nowNs() - posted;
            const sAccount after = accountOf(thread);
            raise(shared->longestDelay, delay);
            raise(shared->longestBusy, after.running - before.running);
            raise(shared->longestStall, delay - (after.queued - before.queued));
            shared->stampOut = false;
        });
    }
}

} // namespace fake_illustrator
