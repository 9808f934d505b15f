/*
 * Keeps a hand-moved time, the threads sleeping on it and the timers set on it, all under one
 * mutex. Sleepers and waitForSleeps wait on the same condition variable; advance moves the time,
 * notifies them and then takes the due timers out one by one. Calling waitForSleeps before advance
 * makes sure that the sleep to be ended is already registered.
 */
#include "tests/support/ManualClock.h"

#include <QMetaObject>

#include <algorithm>

namespace qv::test {

aux::IClock::TimePoint ManualClock::now() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void ManualClock::sleepUntil(TimePoint deadline, const std::atomic<bool> &cancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto sleeper = m_sleepers.insert(m_sleepers.end(), sSleeper { deadline });
    ++m_sleepsBegun;
    m_changed.notify_all();
    // A deadline already reached or a `cancel` already set returns without blocking, yet the sleep
    // still counts as begun.
    m_changed.wait(lock, [&] { return m_now >= deadline || cancel.load(); });
    m_sleepers.erase(sleeper);
}

void ManualClock::wake()
{
    // The lock keeps the notification from falling between a sleeper's check of `cancel` and its
    // wait, where it would be lost. `cancel` has to be set before this call.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

void ManualClock::callAfter(
    std::chrono::milliseconds delay, QObject *context, std::function<void()> callback)
{
    Q_ASSERT_X(context, "ManualClock::callAfter", "pass the object the call belongs to");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({ m_now + delay, context, std::move(callback) });
}

int ManualClock::advance(Duration step)
{
    int woken = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_now += step;
        for (sSleeper &sleeper : m_sleepers) {
            // A woken sleeper stays listed until its thread gets the mutex back, so the flag keeps
            // a second advance from counting it again.
            if (!sleeper.woken && sleeper.deadline <= m_now) {
                sleeper.woken = true;
                ++woken;
            }
        }
        m_changed.notify_all();
    }
    // One call at a time and without the lock: a call may set further timers, and those that
    // are due by now fire in this same step, as they would on a real clock.
    for (;;) {
        sCall due;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // min_element returns the first of equals, so timers with the same deadline fire in
            // the order they were made.
            const auto earliest = std::min_element(m_calls.begin(), m_calls.end(),
                [](const sCall &a, const sCall &b) { return a.deadline < b.deadline; });
            if (earliest == m_calls.end() || earliest->deadline > m_now)
                break;
            due = std::move(*earliest);
            m_calls.erase(earliest);
        }
        // The QPointer is null once the context is destroyed; such a call is dropped.
        if (due.context)
            QMetaObject::invokeMethod(due.context.data(), std::move(due.callback));
    }
    return woken;
}

std::uint64_t ManualClock::sleepsBegun() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sleepsBegun;
}

bool ManualClock::waitForSleeps(std::uint64_t count, std::chrono::milliseconds cap)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, cap, [&] { return m_sleepsBegun >= count; });
}

ManualClock::Duration ManualClock::nextWakeUpIn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_sleepers.empty())
        return Duration::zero();
    const auto earliest = std::min_element(m_sleepers.begin(), m_sleepers.end(),
        [](const sSleeper &a, const sSleeper &b) { return a.deadline < b.deadline; });
    return earliest->deadline - m_now;
}

int ManualClock::pendingCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_calls.size());
}

} // namespace qv::test
