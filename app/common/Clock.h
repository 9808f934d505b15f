#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace aux {

// The time source of time-dependent code (periodic worker, rate counter, time-outs): in the
// program the steady clock with Qt's timers (systemClock), in tests a clock that they step by
// hand, so that no test waits on wall time. Any thread.
class IClock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~IClock() = default;

    virtual TimePoint now() const = 0;
    // Blocks the calling thread until `deadline`; returns earlier once `cancel` is set and
    // `wake` has been called after setting it.
    virtual void sleepUntil(TimePoint deadline, const std::atomic<bool> &cancel) = 0;
    // Ends the sleeps whose cancel flag is set.
    virtual void wake() = 0;
    // Calls `callback` once, on the thread of `context` (which must have an event loop), when
    // `delay` has passed; never when the context is destroyed before.
    virtual void callAfter(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
        = 0;
};

using ClockPtr = std::shared_ptr<IClock>;

// The steady clock and Qt's timers; one for the whole process.
ClockPtr systemClock();

} // namespace aux
