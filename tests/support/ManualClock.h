#pragma once

#include "app/common/Clock.h"

#include <QPointer>

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>

namespace qv::test {

// A clock that stands still until the test moves it on: sleeps end and timers fire inside
// `advance`, so time-dependent code behaves the same on an idle and on a loaded machine. Any
// thread; timers fire on the thread of their context.
class ManualClock final : public aux::IClock
{
public:
    using Duration = std::chrono::steady_clock::duration;

    TimePoint now() const override;
    void sleepUntil(TimePoint deadline, const std::atomic<bool> &cancel) override;
    void wake() override;
    void callAfter(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> callback) override;

    // Moves the time on by `step`, ends the sleeps that are due and then calls the due timers
    // in deadline order (at once when their context lives on the calling thread, else through
    // its event queue). Returns how many sleeping threads it woke.
    int advance(Duration step);

    // Sleeps begun so far, on every thread.
    std::uint64_t sleepsBegun() const;
    // Waits until `count` sleeps have begun (the last one is then under way); false when the
    // generous cap passes first.
    bool waitForSleeps(std::uint64_t count, std::chrono::milliseconds cap);
    // How far ahead the earliest sleep under way ends; zero when nobody sleeps.
    Duration nextWakeUpIn() const;
    // Timers neither fired nor dropped yet.
    int pendingCalls() const;

private:
    struct sSleeper
    {
        TimePoint deadline;
        bool woken = false;
    };
    struct sCall
    {
        TimePoint deadline;
        QPointer<QObject> context;
        std::function<void()> callback;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    TimePoint m_now; // the epoch of the steady clock
    std::list<sSleeper> m_sleepers;
    std::uint64_t m_sleepsBegun = 0;
    std::list<sCall> m_calls; // in the order they were made
};

} // namespace qv::test
