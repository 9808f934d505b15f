#include "app/common/PeriodicWorker.h"

#include "tests/support/ManualClock.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using qv::test::ManualClock;

namespace {

constexpr auto kCap = 30s; // only a hung worker takes this long

// What the callback saw, shared with the worker thread: the period and the pass of the
// worker's loop (the clock's sleeps begun) of each call. The first call may take time off the
// clock, as a slow callback would.
struct Calls
{
    std::mutex mutex;
    std::condition_variable called;
    std::vector<std::uint64_t> periods;
    std::vector<std::uint64_t> passes;
    std::shared_ptr<ManualClock> clock;
    ManualClock::Duration firstCallStall { 0 };

    aux::PeriodicWorker::Callback callback(const std::shared_ptr<Calls> &self)
    {
        return [self](std::uint64_t period) {
            bool first = false;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                self->periods.push_back(period);
                self->passes.push_back(self->clock ? self->clock->sleepsBegun() : 0);
                first = self->periods.size() == 1;
            }
            self->called.notify_all();
            if (first && self->clock)
                self->clock->advance(self->firstCallStall);
        };
    }

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return periods.size();
    }

    // Calls made in the worker's pass after the sleep that `pass` counts.
    std::size_t inPass(std::uint64_t pass)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::size_t(std::count(passes.begin(), passes.end(), pass));
    }

    bool waitFor(std::size_t wanted)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return called.wait_for(lock, kCap, [&] { return periods.size() >= wanted; });
    }
};

// Runs `action` on a helper thread and tells whether it returned within the cap. A hung
// action is left behind with everything it uses, so the test fails instead of hanging.
bool finishesInTime(std::function<void()> action)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, action = std::move(action)] {
        action();
        done->set_value();
    }).detach();
    return finished.wait_for(kCap) == std::future_status::ready;
}

// A worker on a clock that only the test moves.
class ClockedWorkerTest : public ::testing::Test
{
protected:
    ~ClockedWorkerTest() override
    {
        // Stops and deletes the worker, unless that hangs: then it is leaked on purpose.
        aux::PeriodicWorker *raw = worker.release();
        EXPECT_TRUE(finishesInTime([raw] { delete raw; })) << "the worker did not stop";
    }

    // Starts the worker and waits until it sleeps its first slice.
    void start(std::uint64_t period, const std::shared_ptr<Calls> &calls, int steps)
    {
        calls->clock = clock;
        const std::uint64_t before = clock->sleepsBegun();
        worker->start(period, calls->callback(calls), steps);
        ASSERT_TRUE(clock->waitForSleeps(before + 1, qv::test::kPatience));
    }

    // Moves the clock on by `step` and waits until the worker has made its calls and sleeps
    // again. Returns the pass the worker ran.
    std::uint64_t step(ManualClock::Duration duration)
    {
        const std::uint64_t pass = clock->sleepsBegun();
        const int woken = clock->advance(duration);
        EXPECT_TRUE(clock->waitForSleeps(pass + std::uint64_t(woken), qv::test::kPatience));
        return pass;
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<aux::PeriodicWorker> worker = std::make_unique<aux::PeriodicWorker>(clock);
};

TEST_F(ClockedWorkerTest, callsOncePerElapsedPeriodWithThePeriod)
{
    auto calls = std::make_shared<Calls>();
    start(16000, calls, 3);
    // Slices of 5333 us: three of them are one microsecond short of a period.
    const auto slice = 5333us;
    EXPECT_EQ(clock->nextWakeUpIn(), slice);
    for (int i = 0; i < 3; ++i)
        step(slice);
    EXPECT_EQ(calls->count(), 0u);
    for (int i = 3; i < 30; ++i)
        step(slice);

    EXPECT_EQ(calls->count(), std::size_t(30 * 5333 / 16000));
    std::lock_guard<std::mutex> lock(calls->mutex);
    for (const std::uint64_t period : calls->periods)
        ASSERT_EQ(period, 16000u);
}

struct SliceCase
{
    const char *what;
    std::uint64_t period; // microseconds
    int steps;
    std::chrono::microseconds slice;
    std::uint64_t calledPeriod;
};

void PrintTo(const SliceCase &c, std::ostream *out) { *out << c.what; }

class PeriodicWorkerSliceTest : public ClockedWorkerTest,
                                public ::testing::WithParamInterface<SliceCase>
{
};

// The worker sleeps period / steps at a time, never less than 100 us so that it cannot spin,
// and a stop ends the slice under way without waiting for it.
TEST_P(PeriodicWorkerSliceTest, sleepsInSlicesAndStopsWithinOne)
{
    const SliceCase &c = GetParam();
    auto calls = std::make_shared<Calls>();
    start(c.period, calls, c.steps);
    EXPECT_EQ(clock->nextWakeUpIn(), c.slice);

    const std::uint64_t perCall = c.calledPeriod / std::uint64_t(c.slice.count());
    for (std::uint64_t i = 0; i < 2 * perCall; ++i)
        step(c.slice);
    EXPECT_EQ(calls->count(), 2u);
    {
        std::lock_guard<std::mutex> lock(calls->mutex);
        for (const std::uint64_t period : calls->periods)
            ASSERT_EQ(period, c.calledPeriod);
    }

    aux::PeriodicWorker *running = worker.get();
    EXPECT_TRUE(finishesInTime([running] { running->stop(); }));
    EXPECT_EQ(calls->count(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Steps, PeriodicWorkerSliceTest,
    ::testing::Values(
        SliceCase { "zero steps sleep the whole period", 300000, 0, 300000us, 300000 },
        SliceCase { "one step sleeps the whole period", 300000, 1, 300000us, 300000 },
        SliceCase { "three steps sleep a third", 300000, 3, 100000us, 300000 },
        SliceCase { "zero period is raised to the minimum", 0, 1, 1000us, 1000 },
        SliceCase { "short slices are raised to 100 us", 1, 1000000, 100us, 1000 }),
    qv::test::NameFromWhat {});

TEST_F(ClockedWorkerTest, stallOfThreePeriodsIsMadeUpAtOnce)
{
    // The first call takes 2.5 periods; the next pass ends 3.5 periods after the first call.
    auto calls = std::make_shared<Calls>();
    calls->firstCallStall = 250ms;
    start(100000, calls, 1);
    step(100ms);
    ASSERT_EQ(calls->count(), 1u);

    EXPECT_EQ(calls->inPass(step(100ms)), 3u);
    // Half a period is left over: the next period completes with one call.
    EXPECT_EQ(calls->inPass(step(100ms)), 1u);
}

TEST_F(ClockedWorkerTest, longStallCatchesUpOnlyAFewCalls)
{
    // As after a suspended machine: forty periods pass in one pass of the loop.
    auto calls = std::make_shared<Calls>();
    calls->firstCallStall = 400ms;
    start(10000, calls, 1);
    step(10ms);
    ASSERT_EQ(calls->count(), 1u);

    EXPECT_EQ(calls->inPass(step(10ms)), std::size_t(aux::PeriodicWorker::kMaxCatchUpCalls));
    // The rest of the backlog is dropped: afterwards it ticks at its period again.
    EXPECT_EQ(calls->inPass(step(10ms)), 1u);
}

TEST_F(ClockedWorkerTest, startAgainReplacesTheRunningWorker)
{
    auto first = std::make_shared<Calls>();
    auto second = std::make_shared<Calls>();
    start(2000, first, 2);
    step(1ms);
    step(1ms);
    ASSERT_EQ(first->count(), 1u);

    start(2000, second, 2);
    step(1ms);
    step(1ms);
    EXPECT_EQ(second->count(), 1u);
    EXPECT_EQ(first->count(), 1u);
}

TEST_F(ClockedWorkerTest, stoppedOrEmptyWorkerCallsNoMore)
{
    auto calls = std::make_shared<Calls>();
    worker->stop(); // never started
    start(2000, calls, 2);
    step(2ms);
    ASSERT_EQ(calls->count(), 1u);
    worker->stop();
    const std::uint64_t sleeps = clock->sleepsBegun();
    EXPECT_EQ(clock->advance(1s), 0);
    EXPECT_EQ(calls->count(), 1u);

    start(2000, calls, 2);
    step(2ms);
    ASSERT_EQ(calls->count(), 2u);
    // A start without a callback stops the worker and leaves it stopped.
    worker->start(2000, aux::PeriodicWorker::Callback(), 2);
    EXPECT_EQ(clock->advance(1s), 0);
    EXPECT_EQ(calls->count(), 2u);
    EXPECT_EQ(clock->sleepsBegun(), sleeps + 2);
}

TEST(PeriodicWorkerTest, runsOnTheSystemClockByDefault)
{
    auto calls = std::make_shared<Calls>();
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->start(1000, calls->callback(calls), 2);
    ASSERT_TRUE(calls->waitFor(3));
    aux::PeriodicWorker *raw = worker.release();
    EXPECT_TRUE(finishesInTime([raw] { delete raw; })) << "the worker did not stop";
}

} // namespace
