#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace fake_illustrator {

// The main dispatch queue of a process that hosts a plug-in build (the fake-illustrator
// program, or a test): any thread posts, the main thread runs the tasks in order. It also
// serves the C function main_queue_post that plug-in code calls.
class MainQueue
{
public:
    static MainQueue &instance();

    void post(std::function<void()> task);

    // Runs the tasks posted so far; how many ran.
    int runPending();
    // Waits up to `cap` for a task and runs it; false when none came.
    bool runOne(std::chrono::milliseconds cap);
    // Runs tasks as they come until `done` holds, up to `cap`; whether it held. `done` may
    // turn true on another thread: it is looked at again at least every few milliseconds.
    bool runUntil(const std::function<bool()> &done,
        std::chrono::milliseconds cap = std::chrono::milliseconds(30000));
    // Waits up to `cap` until a task is posted, without running it; false when none came.
    bool waitForTask(std::chrono::milliseconds cap);

private:
    MainQueue() = default;
    std::function<void()> take(std::chrono::milliseconds wait);

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_tasks;
};

} // namespace fake_illustrator
