#include "app/model/geometry/PoolJobs.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using app::model::PoolJobs;

namespace {

void briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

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

TEST(PoolJobs, WaitingRunsJobsTheBusyPoolHasNotBegun)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<bool> release { false };
    PoolJobs blocker; // holds the pool's only thread until released
    blocker.start([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Should waiting wrongly depend on the blocker, this lets it go after ten seconds.
    std::thread safety([&release] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        release = true;
    });

    PoolJobs jobs;
    std::thread::id ranOn;
    jobs.start([&ranOn] { ranOn = std::this_thread::get_id(); });
    const auto before = std::chrono::steady_clock::now();
    jobs.waitForAll();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_FALSE(release.load()) << "the queued job did not wait for the busy pool";
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    release = true;
    blocker.waitForAll();
    safety.join();
    pool->setMaxThreadCount(threads);
}
