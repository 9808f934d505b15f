#include "app/common/RateCounter.h"

#include <chrono>

namespace aux {

namespace {

constexpr std::uint64_t kWindow = 1000000; // microseconds

} // namespace

RateCounter::RateCounter(ClockPtr clock)
    : m_clock(std::move(clock))
    , m_windowStart(m_clock->now())
{ }

int RateCounter::tick()
{
    ++m_count;
    const auto now = m_clock->now();
    const std::uint64_t elapsed
        = static_cast<std::uint64_t>(
              std::chrono::duration_cast<std::chrono::microseconds>(now - m_windowStart).count())
        + m_carry;
    if (elapsed < kWindow)
        return m_lastRate;

    // Only the overrun into the current window carries over: after a long pause a full
    // second of carry would close every following window on its first event.
    m_carry = (elapsed - kWindow) % kWindow;
    m_lastRate = m_count;
    m_count = 0;
    m_windowStart = now;
    return m_lastRate;
}

} // namespace aux
