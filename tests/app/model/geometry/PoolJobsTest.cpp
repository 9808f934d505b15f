#include "app/model/geometry/PoolJobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using app::model::PoolJobs;

namespace {

void briefly()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

TEST(PoolJobs, WaitingReturnsOnlyWhenEveryJobHasRun)
{
    PoolJobs jobs;
    std::vector<int> done(40, 0); // plain memory: only the hand-over orders the writes
    for (std::size_t i = 0; i < done.size(); ++i)
        jobs.start([&done, i] {
            briefly();
            done[i] = int(i) + 1;
        });
    jobs.waitForAll();
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], int(i) + 1);
    jobs.waitForAll(); // nothing left: returns at once
}

TEST(PoolJobs, DestructionWaitsForRunningJobs)
{
    std::atomic<int> finished { 0 };
    {
        PoolJobs jobs;
        for (int i = 0; i < 8; ++i)
            jobs.start([&finished] {
                briefly();
                ++finished;
            });
    }
    EXPECT_EQ(finished.load(), 8);
}
