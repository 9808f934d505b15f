#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace toolbox {

// Hands functions to the process's main dispatch queue, where every host call must be made.
// Any thread may call; `cancel` makes the hand-off give up, so a thread that waits for the main
// thread can be stopped while the main thread itself is waiting for that thread.
class ThreadQueue
{
public:
    ThreadQueue();

    // Runs a copy of `fn` on the main queue. Synchronous: waits until it has run and rethrows
    // what it threw; throws std::runtime_error when the queue was cancelled before it ran.
    // Asynchronous: returns at once; a failure is logged.
    void call(std::function<void()> fn, bool synchronous);

    // Any thread but the main one while it runs a function of this queue: functions not yet
    // run are dropped when their turn comes, a synchronous call that waits gives up, and one
    // that runs is waited for.
    void cancel();

private:
    struct sState
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool cancelled = false;
        bool running = false;
    };
    struct sTask;

    static void run(void *context);

    // Shared with the posted functions, which may come up after this queue is gone.
    std::shared_ptr<sState> m_state;
};

} // namespace toolbox
