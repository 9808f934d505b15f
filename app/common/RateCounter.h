#pragma once

#include "app/common/Clock.h"

#include <cstdint>

namespace aux {

// Events per second of its clock over one-second windows, e.g. the frames the preview
// renders. The rate of a window is known with the first event after it ends. One thread at a
// time.
class RateCounter
{
public:
    explicit RateCounter(ClockPtr clock = systemClock());

    // Counts one event; returns the rate of the last completed window.
    int tick();
    int value() const { return m_lastRate; }

private:
    ClockPtr m_clock;
    IClock::TimePoint m_windowStart;
    int m_count = 0;
    std::uint64_t m_carry = 0; // microseconds of the previous window's overrun
    int m_lastRate = 0;
};

} // namespace aux
