#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace SplitByUV {

// A small fixed pool for one batch of independent jobs (one mesh split). Workers and waiters
// poll the queue with short sleeps. Made and destroyed on one thread; its tasks run on the
// workers.
class thread_pool
{
public:
    // `threads` workers; 0 means one per hardware thread, and never fewer than one.
    explicit thread_pool(unsigned threads = 0);
    // Waits for every queued task, then joins the workers.
    ~thread_pool();
    thread_pool(const thread_pool &) = delete;
    thread_pool &operator=(const thread_pool &) = delete;

    unsigned thread_count() const { return unsigned(m_threads.size()); }

    // Calls body(i) for every i in [first, end), split into `blocks` tasks (0: one per
    // worker); returns when all have run.
    void parallelize_loop(
        int first, std::uint64_t end, const std::function<void(int)> &body, unsigned blocks = 0);

private:
    void worker();
    void push_task(std::function<void()> task);
    void pause() const;

    std::vector<std::thread> m_threads;
    std::deque<std::function<void()>> m_tasks;
    std::mutex m_mutex;
    std::atomic<std::uint64_t> m_unfinished { 0 };
    std::atomic<bool> m_running { true };
    std::chrono::microseconds m_sleep { 1000 };
};

} // namespace SplitByUV
