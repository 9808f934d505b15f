#pragma once

#include "app/common/Clock.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace aux {

// Calls a callback on its own thread about once per period of its clock; the preview drives its
// scene updates with it. The period is slept in `steps` slices; a stop ends the current slice
// at once. After a stall (a slow callback, a suspended machine) it makes up at most
// kMaxCatchUpCalls calls in a row and drops the rest of the backlog. start, stop and
// destruction belong to one owner thread; the callback runs on the worker thread.
class PeriodicWorker
{
public:
    // Receives the period in microseconds.
    using Callback = std::function<void(std::uint64_t period)>;

    // Shorter periods are raised to this, so the worker never spins.
    static constexpr std::uint64_t kMinimumPeriod = 1000; // microseconds
    static constexpr int kMaxCatchUpCalls = 4;

    explicit PeriodicWorker(ClockPtr clock = systemClock());
    ~PeriodicWorker();
    PeriodicWorker(const PeriodicWorker &) = delete;
    PeriodicWorker &operator=(const PeriodicWorker &) = delete;

    // Stops a running worker, then runs `callback` every `period` microseconds. An empty
    // callback leaves the worker stopped.
    void start(std::uint64_t period, Callback callback, int steps);
    // Returns once the worker thread has ended; the callback stays stored.
    void stop();

private:
    void run();

    ClockPtr m_clock;
    std::atomic<bool> m_stop { false };
    Callback m_callback;
    std::uint64_t m_period = 0; // microseconds
    int m_steps = 2;
    std::unique_ptr<std::thread> m_thread;
};

} // namespace aux
