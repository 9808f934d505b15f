/*
 * Posts functions to the main queue and, for synchronous calls, brings the outcome back to the
 * calling thread. call wraps the function in a task, run executes it on the main thread, and both
 * meet on the mutex and condition variable of the shared state. cancel uses the same state to
 * release waiting callers and to wait for a function in progress.
 */
#include "plugin/toolbox/ThreadQueue.h"

#include "plugin/Log.h"
#include "plugin/sdk/MainQueue.h"

#include <exception>
#include <stdexcept>

namespace toolbox {

// One call, owned jointly by the caller and the posted context. run stores failure before it sets
// done under the mutex, so a caller that sees done can read failure.
struct ThreadQueue::sTask
{
    std::shared_ptr<sState> state;
    std::function<void()> fn;
    bool synchronous = false;
    bool done = false;
    std::exception_ptr failure;
};

ThreadQueue::ThreadQueue()
    : m_state(std::make_shared<sState>())
{ }

void ThreadQueue::run(void *context)
{
    // Takes over the heap-allocated pointer made in call, so it is freed on the early return too.
    const std::unique_ptr<std::shared_ptr<sTask>> owner(
        static_cast<std::shared_ptr<sTask> *>(context));
    sTask &task = **owner;
    sState &state = *task.state;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.cancelled)
            return;
        // Set under the same lock as the test of cancelled: cancel either prevents the function
        // from starting or sees it running and waits.
        state.running = true;
    }
    try {
        task.fn();
    } catch (...) {
        // Nothing may escape into the host's queue: the caller gets it back.
        task.failure = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.running = false;
        task.done = true;
    }
    state.changed.notify_all();
    if (task.failure && !task.synchronous) {
        try {
            std::rethrow_exception(task.failure);
        } catch (const std::exception &e) {
            plugin::log::error() << "A main-queue call failed: " << e.what();
        } catch (...) {
            plugin::log::error() << "A main-queue call failed";
        }
    }
}

void ThreadQueue::call(std::function<void()> fn, bool synchronous)
{
    auto task = std::make_shared<sTask>();
    task->state = m_state;
    task->fn = std::move(fn);
    task->synchronous = synchronous;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (m_state->cancelled)
            throw std::runtime_error("The main-queue hand-off was cancelled.");
    }
    main_queue_post(new std::shared_ptr<sTask>(task), &ThreadQueue::run);
    if (!synchronous)
        return;
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->changed.wait(lock, [&] { return task->done || m_state->cancelled; });
    // done is tested rather than cancelled, so a function that finished before the caller woke
    // still delivers its result.
    if (!task->done)
        throw std::runtime_error("The main-queue hand-off was cancelled.");
    if (task->failure)
        std::rethrow_exception(task->failure);
}

void ThreadQueue::cancel()
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->cancelled = true;
    m_state->changed.notify_all();
    m_state->changed.wait(lock, [&] { return !m_state->running; });
}

} // namespace toolbox
