#include "app/common/PeriodicWorker.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What the callback saw, shared with the worker thread; the first call may stall.
struct Calls
{
    std::mutex mutex;
    std::vector<Clock::time_point> times;
    std::vector<std::uint64_t> periods;
    std::chrono::milliseconds firstCallStall { 0 };

    aux::PeriodicWorker::Callback callback(const std::shared_ptr<Calls> &self)
    {
        return [self](std::uint64_t period) {
            bool first = false;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                self->times.push_back(Clock::now());
                self->periods.push_back(period);
                first = self->times.size() == 1;
            }
            if (first)
                std::this_thread::sleep_for(self->firstCallStall);
        };
    }

    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return times.size();
    }

    // Calls made right after the stalled first call, before the worker slept again.
    std::size_t burstAfterStall(std::chrono::milliseconds within)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::size_t burst = 0;
        for (std::size_t i = 1; i < times.size() && times[i] - times[1] < within; ++i)
            ++burst;
        return burst;
    }

    bool waitFor(std::size_t wanted, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (count() < wanted) {
            if (Clock::now() > end)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
};

// Runs `action` on a helper thread and tells whether it returned within `limit`. A hung
// action is left behind with everything it uses, so the test fails instead of hanging.
bool finishesWithin(std::chrono::milliseconds limit, std::function<void()> action)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, action = std::move(action)] {
        action();
        done->set_value();
    }).detach();
    return finished.wait_for(limit) == std::future_status::ready;
}

// Stops and deletes the worker, unless that hangs: then the worker is leaked on purpose.
void stopAndDelete(std::unique_ptr<aux::PeriodicWorker> worker)
{
    aux::PeriodicWorker *raw = worker.release();
    EXPECT_TRUE(finishesWithin(2000ms, [raw] { delete raw; })) << "the worker did not stop";
}

TEST(PeriodicWorkerTest, callsAboutOncePerPeriodWithThePeriod)
{
    auto calls = std::make_shared<Calls>();
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->start(16000, calls->callback(calls), 3);
    std::this_thread::sleep_for(500ms);
    stopAndDelete(std::move(worker));

    // 31 in half a second at 62 a second.
    EXPECT_GE(calls->count(), 20u);
    EXPECT_LE(calls->count(), 36u);
    for (const std::uint64_t period : calls->periods)
        ASSERT_EQ(period, 16000u);
}

struct SliceCase
{
    const char *what;
    int steps;
    std::chrono::milliseconds minStop;
    std::chrono::milliseconds maxStop;
};

void PrintTo(const SliceCase &c, std::ostream *out) { *out << c.what; }

class PeriodicWorkerSliceTest : public ::testing::TestWithParam<SliceCase>
{
};

// A stop waits for the current slice: a third of the period with 3 steps, the whole period
// with fewer than 2.
TEST_P(PeriodicWorkerSliceTest, stopTakesEffectWithinOneSlice)
{
    auto calls = std::make_shared<Calls>();
    aux::PeriodicWorker worker;
    worker.start(300000, calls->callback(calls), GetParam().steps);
    std::this_thread::sleep_for(30ms);

    const auto before = Clock::now();
    worker.stop();
    const auto took = Clock::now() - before;
    EXPECT_GE(took, GetParam().minStop);
    EXPECT_LE(took, GetParam().maxStop);
    EXPECT_EQ(calls->count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Steps, PeriodicWorkerSliceTest,
    ::testing::Values(SliceCase { "zero steps sleep the whole period", 0, 200ms, 1000ms },
        SliceCase { "one step sleeps the whole period", 1, 200ms, 1000ms },
        SliceCase { "three steps sleep a third", 3, 0ms, 150ms }),
    qv::test::NameFromWhat {});

struct ShortPeriodCase
{
    const char *what;
    std::uint64_t period;
    int steps;
};

void PrintTo(const ShortPeriodCase &c, std::ostream *out) { *out << c.what; }

class PeriodicWorkerShortPeriodTest : public ::testing::TestWithParam<ShortPeriodCase>
{
};

TEST_P(PeriodicWorkerShortPeriodTest, neitherSpinsNorHangs)
{
    auto calls = std::make_shared<Calls>();
    auto worker = std::make_unique<aux::PeriodicWorker>();
    const auto started = Clock::now();
    worker->start(GetParam().period, calls->callback(calls), GetParam().steps);
    std::this_thread::sleep_for(100ms);
    stopAndDelete(std::move(worker));
    const auto ran = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);

    // At most one call per minimum period, give or take one catch-up burst.
    const auto most = static_cast<std::size_t>(ran.count()) / aux::PeriodicWorker::kMinimumPeriod
        + aux::PeriodicWorker::kMaxCatchUpCalls;
    EXPECT_GT(calls->count(), 0u);
    EXPECT_LE(calls->count(), most);
    std::lock_guard<std::mutex> lock(calls->mutex);
    for (const std::uint64_t period : calls->periods)
        ASSERT_EQ(period, aux::PeriodicWorker::kMinimumPeriod);
}

INSTANTIATE_TEST_SUITE_P(Periods, PeriodicWorkerShortPeriodTest,
    ::testing::Values(ShortPeriodCase { "zero period", 0, 3 },
        ShortPeriodCase { "zero period one step", 0, 1 },
        ShortPeriodCase { "one microsecond in many steps", 1, 1000000 }),
    qv::test::NameFromWhat {});

TEST(PeriodicWorkerTest, stallOfThreePeriodsIsMadeUpAtOnce)
{
    // The first call stalls 2.5 periods; with the following sleep of one period the worker
    // wakes 3.5 periods later, half a period before its next regular call. Periods of 100 ms
    // keep that half period far above the scheduling delays of a loaded machine.
    auto calls = std::make_shared<Calls>();
    calls->firstCallStall = 250ms;
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->start(100000, calls->callback(calls), 1);
    ASSERT_TRUE(calls->waitFor(5, 3000ms));
    stopAndDelete(std::move(worker));

    EXPECT_EQ(calls->burstAfterStall(20ms), 3u);
}

TEST(PeriodicWorkerTest, longStallCatchesUpOnlyAFewCalls)
{
    // As after a suspended machine: forty periods pass in one pass of the loop.
    auto calls = std::make_shared<Calls>();
    calls->firstCallStall = 400ms;
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->start(10000, calls->callback(calls), 1);
    ASSERT_TRUE(calls->waitFor(2, 2000ms));
    std::this_thread::sleep_for(60ms);
    stopAndDelete(std::move(worker));

    const std::size_t burst = calls->burstAfterStall(5ms);
    EXPECT_GE(burst, 1u);
    EXPECT_LE(burst, static_cast<std::size_t>(aux::PeriodicWorker::kMaxCatchUpCalls));
    // And it goes on ticking at its period afterwards.
    EXPECT_GT(calls->count(), 1 + burst);
    EXPECT_LT(calls->count(), 1 + burst + 12);
}

TEST(PeriodicWorkerTest, startAgainReplacesTheRunningWorker)
{
    auto first = std::make_shared<Calls>();
    auto second = std::make_shared<Calls>();
    aux::PeriodicWorker worker;
    worker.start(2000, first->callback(first), 2);
    ASSERT_TRUE(first->waitFor(1, 1000ms));

    worker.start(2000, second->callback(second), 2);
    const std::size_t firstCalls = first->count();
    ASSERT_TRUE(second->waitFor(3, 1000ms));
    EXPECT_EQ(first->count(), firstCalls);
    worker.stop();
}

TEST(PeriodicWorkerTest, stoppedOrDestroyedWorkerCallsNoMore)
{
    auto calls = std::make_shared<Calls>();
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->stop(); // never started
    worker->start(2000, calls->callback(calls), 2);
    ASSERT_TRUE(calls->waitFor(2, 1000ms));
    worker->stop();
    const std::size_t afterStop = calls->count();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls->count(), afterStop);

    worker->start(2000, calls->callback(calls), 2);
    ASSERT_TRUE(calls->waitFor(afterStop + 2, 1000ms));
    stopAndDelete(std::move(worker));
    const std::size_t afterDestruction = calls->count();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls->count(), afterDestruction);
}

TEST(PeriodicWorkerTest, emptyCallbackLeavesTheWorkerStopped)
{
    auto calls = std::make_shared<Calls>();
    auto worker = std::make_unique<aux::PeriodicWorker>();
    worker->start(2000, calls->callback(calls), 2);
    ASSERT_TRUE(calls->waitFor(1, 1000ms));
    worker->start(2000, aux::PeriodicWorker::Callback(), 2);
    const std::size_t calledBefore = calls->count();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls->count(), calledBefore);
    stopAndDelete(std::move(worker));
}

} // namespace
