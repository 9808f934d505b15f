#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace app::model {

// Runs one owner's jobs on the global thread pool and lets the owner wait until all of them
// are over. The hand-overs between the starting thread and a job go through C++ atomics and
// std::mutex, so their ordering is plain to race checkers too (QtConcurrent's runs through
// QMutex and atomics inside Qt). Start and wait on the owner's thread; jobs on pool threads.
class PoolJobs
{
public:
    PoolJobs() = default;
    PoolJobs(const PoolJobs &) = delete;
    PoolJobs &operator=(const PoolJobs &) = delete;
    // Waits for the jobs still running: none may outlive the object it works on.
    ~PoolJobs();

    void start(std::function<void()> job);
    // Returns when every started job has ended; after that no job touches the owner. Jobs the
    // pool has not begun yet run on the calling thread instead.
    void waitForAll();

private:
    class Runner;

    void started(Runner *runner);
    void finished();

    std::mutex m_lock;
    std::condition_variable m_allDone;
    int m_running = 0;
    std::vector<Runner *> m_queued; // started, not yet begun by a pool thread
};

} // namespace app::model
