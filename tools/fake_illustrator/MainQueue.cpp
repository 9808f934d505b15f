/*
 * Hands work from any thread to the one that drains the queue. Posting appends under the mutex and
 * then wakes the waiters; the running methods get each task through take(), which removes it under
 * the lock and returns it, so a task runs with the mutex released and may itself post more. The C
 * function at the end wraps its function and context into such a task on the one shared instance.
 */
#include "tools/fake_illustrator/MainQueue.h"

#include "plugin/sdk/MainQueue.h"

namespace fake_illustrator {

MainQueue &MainQueue::instance()
{
    static MainQueue queue;
    return queue;
}

void MainQueue::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_posted.notify_all();
}

std::function<void()> MainQueue::take(std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_posted.wait_for(lock, wait, [this] { return !m_tasks.empty(); }))
        return {};
    std::function<void()> task = std::move(m_tasks.front());
    m_tasks.pop_front();
    return task;
}

int MainQueue::runPending()
{
    // The count is fixed before the first task runs, so tasks that post tasks cannot keep the loop
    // going: with two queued, each posting one, two run and two stay.
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        count = m_tasks.size();
    }
    int ran = 0;
    for (; std::size_t(ran) < count; ++ran) {
        if (const auto task = take(std::chrono::milliseconds(0)))
            task();
    }
    return ran;
}

bool MainQueue::runOne(std::chrono::milliseconds cap)
{
    const auto task = take(cap);
    if (task)
        task();
    return bool(task);
}

bool MainQueue::runUntil(const std::function<bool()> &done, std::chrono::milliseconds cap)
{
    const auto end = std::chrono::steady_clock::now() + cap;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        runOne(std::chrono::milliseconds(2));
    }
    return true;
}

bool MainQueue::waitForTask(std::chrono::milliseconds cap)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_posted.wait_for(lock, cap, [this] { return !m_tasks.empty(); });
}

} // namespace fake_illustrator

void main_queue_post(void *context, main_queue_function_t function)
{
    fake_illustrator::MainQueue::instance().post([context, function] { function(context); });
}
