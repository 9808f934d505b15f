#include "app/model/geometry/PoolJobs.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using app::model::PoolJobs;

namespace {

// Jobs wait at the gate until the test opens it. A gate left shut lets them go after a
// generous cap, so a wrong wait fails the test instead of hanging it.
class Gate
{
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    // False when the cap ended the wait.
    bool pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        return m_changed.wait_for(lock, kCap, [this] { return m_open; });
    }
    // Waits until a job has come to the gate.
    bool reached()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kCap, [this] { return m_arrived > 0; });
    }

private:
    static constexpr std::chrono::seconds kCap { 30 };

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_arrived = 0;
};

// Opens `gate` once a job waits there, from a thread of its own: the test's thread is the
// one waiting for the jobs.
std::thread openWhenReached(Gate &gate)
{
    return std::thread([&gate] {
        EXPECT_TRUE(gate.reached());
        gate.open();
    });
}

} // namespace

TEST(PoolJobs, WaitingReturnsOnlyWhenEveryJobHasRun)
{
    PoolJobs jobs;
    Gate gate;
    std::vector<int> done(40, 0); // plain memory: only the hand-over orders the writes
    for (std::size_t i = 0; i < done.size(); ++i)
        jobs.start([&done, &gate, i] {
            EXPECT_TRUE(gate.pass());
            done[i] = int(i) + 1;
        });
    std::thread opener = openWhenReached(gate);
    jobs.waitForAll();
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i], int(i) + 1);
    jobs.waitForAll(); // nothing left: returns at once
    opener.join();
}

TEST(PoolJobs, DestructionWaitsForRunningJobs)
{
    std::atomic<int> finished { 0 };
    Gate gate;
    std::thread opener = openWhenReached(gate);
    {
        PoolJobs jobs;
        for (int i = 0; i < 8; ++i)
            jobs.start([&finished, &gate] {
                EXPECT_TRUE(gate.pass());
                ++finished;
            });
    }
    EXPECT_EQ(finished.load(), 8);
    opener.join();
}

TEST(PoolJobs, WaitingRunsJobsTheBusyPoolHasNotBegun)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    Gate release;
    std::atomic<bool> blockerGaveUp { false };
    PoolJobs blocker; // holds the pool's only thread until released
    blocker.start([&release, &blockerGaveUp] { blockerGaveUp = !release.pass(); });
    ASSERT_TRUE(release.reached());

    PoolJobs jobs;
    std::thread::id ranOn;
    jobs.start([&ranOn] { ranOn = std::this_thread::get_id(); });
    jobs.waitForAll();
    EXPECT_FALSE(blockerGaveUp.load()) << "the queued job waited for the busy pool";
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    release.open();
    blocker.waitForAll();
    pool->setMaxThreadCount(threads);
}
