/*
 * Runs queued functions on a fixed set of threads and lets a caller wait for a loop divided among
 * them. push_task fills a queue guarded by a mutex, and each worker takes tasks from its front
 * until m_running is cleared. Two counters track completion: m_unfinished for the whole pool,
 * which the destructor waits on, and a local one for each parallelize_loop call.
 */
#include "app/exporter/pdf3d/ThreadPool.h"

#include <algorithm>

namespace SplitByUV {

thread_pool::thread_pool(unsigned threads)
{
    if (threads == 0)
        threads = std::thread::hardware_concurrency();
    // The platform may not know its thread count, and block sizes divide by it.
    threads = std::max(threads, 1u);
    m_threads.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { worker(); });
}

thread_pool::~thread_pool()
{
    // Must come before m_running is cleared, since workers leave then even if tasks are still
    // queued.
    while (m_unfinished.load() != 0)
        pause();
    m_running = false;
    for (auto &thread : m_threads)
        thread.join();
}

void thread_pool::pause() const
{
    if (m_sleep.count() > 0)
        std::this_thread::sleep_for(m_sleep);
    else
        std::this_thread::yield();
}

void thread_pool::push_task(std::function<void()> task)
{
    // Counted before it is queued, so a fast worker cannot decrement the counter first and wrap it
    // below zero.
    ++m_unfinished;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

void thread_pool::worker()
{
    while (m_running) {
        std::function<void()> task;
        {
            // Held only while taking a task; running it under the lock would make the workers take
            // turns.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_tasks.empty()) {
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
        }
        if (task) {
            task();
            --m_unfinished;
        } else {
            pause();
        }
    }
}

void thread_pool::parallelize_loop(
    int first, std::uint64_t end, const std::function<void(int)> &body, unsigned blocks)
{
    const std::int64_t start = first;
    if (std::int64_t(end) <= start)
        return;
    const std::uint64_t total = end - std::uint64_t(start);
    std::uint64_t count = blocks == 0 ? thread_count() : blocks;
    std::uint64_t size = 1;
    if (total < count)
        count = total;
    else
        size = total / count;
    std::atomic<std::uint64_t> running { 0 };
    for (std::uint64_t j = 0; j < count; ++j) {
        const std::int64_t from = start + std::int64_t(j * size);
        // The last block takes the remainder: ten items in four blocks give [0,2), [2,4), [4,6)
        // and [6,10).
        const std::int64_t to = j + 1 == count ? std::int64_t(end) : from + std::int64_t(size);
        ++running;
        push_task([from, to, &body, &running] {
            for (std::int64_t i = from; i < to; ++i)
                body(int(i));
            --running;
        });
    }
    // The tasks refer to `body` and `running` on this stack frame, so returning earlier would
    // leave them dangling.
    while (running.load() != 0)
        pause();
}

} // namespace SplitByUV
