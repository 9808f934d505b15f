/*
 * Calls a callback periodically on a worker thread, going by measured clock time instead of
 * trusting the length of its sleeps. start ends the previous worker, stores period, callback and
 * steps, then launches run. Those plain members are written only while no worker thread exists, so
 * m_stop alone has to be atomic. stop raises that flag, wakes the clock and joins.
 */
#include "app/common/PeriodicWorker.h"

#include "toolbox/logger/logstream.h"

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <limits>

namespace aux {

namespace {

// Many steps on a short period must not turn the sleeps into a spin.
constexpr std::uint64_t kMinimumSlice = 100; // microseconds

// `now` + `slice`, saturated: a period of centuries must not overflow the clock.
IClock::TimePoint after(IClock::TimePoint now, std::chrono::microseconds slice)
{
    const auto room
        = std::chrono::duration_cast<std::chrono::microseconds>(IClock::TimePoint::max() - now);
    return slice < room ? now + slice : IClock::TimePoint::max();
}

} // namespace

PeriodicWorker::PeriodicWorker(ClockPtr clock)
    : m_clock(std::move(clock))
{
    Q_ASSERT_X(m_clock, "PeriodicWorker::PeriodicWorker", "pass a clock, e.g. aux::systemClock()");
}

PeriodicWorker::~PeriodicWorker()
{
    stop();
    m_callback = nullptr;
}

void PeriodicWorker::start(std::uint64_t period, Callback callback, int steps)
{
    stop();
    if (period < kMinimumPeriod) {
        toolbox::logger::warningLine() << "Periodic worker: period of " << period
                                       << " microseconds raised to " << kMinimumPeriod;
        period = kMinimumPeriod;
    }
    m_period = period;
    m_callback = std::move(callback);
    m_steps = steps;
    if (!m_callback) {
        toolbox::logger::warningLine() << "Periodic worker: started without a callback";
        return;
    }
    // stop above left the flag raised; it has to be cleared before the thread exists, or run would
    // return at once.
    m_stop = false;
    m_thread = std::make_unique<std::thread>([this] { run(); });
}

void PeriodicWorker::stop()
{
    // Raised before the wake, so that a woken sleeper finds it set.
    m_stop = true;
    m_clock->wake();
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

void PeriodicWorker::run()
{
    auto last = m_clock->now();
    if (m_stop)
        return;

    const std::uint64_t period = m_period;
    const std::uint64_t steps = static_cast<std::uint64_t>(std::max(m_steps, 1));
    // With a period of 1000 and 50 steps a slice would be 20, so it is raised to 100.
    const std::uint64_t sliceLength = std::clamp<std::uint64_t>(
        period / steps, kMinimumSlice, std::numeric_limits<std::chrono::microseconds::rep>::max());
    const std::chrono::microseconds slice(static_cast<std::chrono::microseconds::rep>(sliceLength));
    std::uint64_t accumulated = 0;
    do {
        m_clock->sleepUntil(after(m_clock->now(), slice), m_stop);
        const auto now = m_clock->now();
        accumulated += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now - last).count());
        last = now;

        // With a period of 10000, 95000 accumulated microseconds make 9 calls due and leave 5000
        // for the next round; 4 calls run and 5 are dropped.
        std::uint64_t due = accumulated / period;
        accumulated -= due * period;
        // Making up a long stall call by call would replay seconds of animation at once.
        due = std::min<std::uint64_t>(due, kMaxCatchUpCalls);
        for (std::uint64_t i = 0; i < due && !m_stop; ++i)
            m_callback(period);
    } while (!m_stop);
}

} // namespace aux
