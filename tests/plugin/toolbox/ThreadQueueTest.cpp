#include "plugin/toolbox/ThreadQueue.h"
#include "tools/fake_illustrator/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

using fake_illustrator::MainQueue;

namespace {

// The test thread plays the host's main thread.
TEST(ThreadQueueTest, aSynchronousCallRunsOnTheMainThreadAndBringsBackItsFailure)
{
    toolbox::ThreadQueue queue;
    std::thread::id ranOn;
    auto call = std::async(std::launch::async, [&] {
        queue.call([&] { ranOn = std::this_thread::get_id(); }, true);
        queue.call([] { throw std::logic_error("host call failed"); }, true);
    });
    ASSERT_TRUE(MainQueue::instance().runUntil(
        [&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_THROW(call.get(), std::logic_error);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(ThreadQueueTest, cancellingReleasesAWaitingCallAndDropsItsFunction)
{
    toolbox::ThreadQueue queue;
    std::atomic<bool> ran { false };
    auto call = std::async(std::launch::async, [&] { queue.call([&] { ran = true; }, true); });
    ASSERT_TRUE(MainQueue::instance().waitForTask(std::chrono::seconds(30)));
    queue.cancel();
    EXPECT_THROW(call.get(), std::runtime_error);
    EXPECT_EQ(MainQueue::instance().runPending(), 1);
    EXPECT_FALSE(ran);

    // Once cancelled, nothing more is handed over.
    EXPECT_THROW(queue.call([&] { ran = true; }, false), std::runtime_error);
    EXPECT_EQ(MainQueue::instance().runPending(), 0);
}

// Another thread cancels while this one runs the queue's functions: none may start once
// cancel() has returned. The cancelling thread says it is about to cancel and this thread then
// runs what is pending, so the cancel lands at another point of the run from round to round;
// under ThreadSanitizer a look at the cancelled flag outside the queue's lock is reported in
// the rounds where the cancel lands between two functions.
TEST(ThreadQueueTest, noFunctionStartsAfterACancelFromAnotherThreadReturned)
{
    constexpr int kRounds = 20;
    constexpr int kCalls = 8;
    for (int round = 0; round < kRounds; ++round) {
        toolbox::ThreadQueue queue;
        std::atomic<bool> cancelReturned { false };
        int startedLate = 0;
        for (int i = 0; i < kCalls; ++i)
            queue.call(
                [&] {
                    if (cancelReturned)
                        ++startedLate;
                },
                false);
        std::promise<void> cancelling;
        auto canceller = std::async(std::launch::async, [&] {
            cancelling.set_value();
            queue.cancel();
            cancelReturned = true;
        });
        cancelling.get_future().wait();
        MainQueue::instance().runPending();
        canceller.get();
        EXPECT_EQ(startedLate, 0) << "round " << round;
    }
}

TEST(ThreadQueueTest, anAsynchronousCallReturnsAtOnce)
{
    toolbox::ThreadQueue queue;
    bool ran = false;
    queue.call([&] { ran = true; }, false);
    EXPECT_FALSE(ran);
    EXPECT_EQ(MainQueue::instance().runPending(), 1);
    EXPECT_TRUE(ran);
}

} // namespace
