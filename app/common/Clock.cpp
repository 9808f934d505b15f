/*
 * Implements the process-wide clock with the steady clock, a condition variable for cancellable
 * sleeps and Qt's single-shot timers.
 */
#include "app/common/Clock.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace aux {

namespace {

class SystemClock final : public IClock
{
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }

    void sleepUntil(TimePoint deadline, const std::atomic<bool> &cancel) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate sends a sleeper back to waiting after a spurious wake-up or a wake meant
        // for another flag; a flag that is already set ends the sleep at once.
        m_wake.wait_until(lock, deadline, [&cancel] { return cancel.load(); });
    }

    void wake() override
    {
        // Taking the lock orders the caller's cancel flag before a sleeper's test of it.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wakes all, because sleepers with different cancel flags share this condition variable.
        m_wake.notify_all();
    }

    void callAfter(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> callback) override
    {
        Q_ASSERT_X(context, "SystemClock::callAfter", "pass the object the call belongs to");
        // The timer call below takes an int: a delay of -5 becomes 0, and 3000000000 becomes
        // 2147483647, about 24.8 days.
        const auto milliseconds
            = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, INT_MAX);
        QTimer::singleShot(int(milliseconds), context, std::move(callback));
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
};

} // namespace

ClockPtr systemClock()
{
    static const ClockPtr clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace aux
