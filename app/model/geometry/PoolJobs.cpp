#include "app/model/geometry/PoolJobs.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace app::model {

class PoolJobs::Runner : public QRunnable
{
public:
    Runner(PoolJobs &jobs, std::function<void()> job)
        : m_job(std::move(job))
    {
        // Published last: a pool thread that reads the owner also sees the job.
        m_jobs.store(&jobs, std::memory_order_release);
    }

    void run() override
    {
        PoolJobs *jobs = m_jobs.load(std::memory_order_acquire);
        jobs->started(this);
        m_job();
        m_job = nullptr; // nothing of the owner's survives the count going down
        jobs->finished();
    }

private:
    std::function<void()> m_job;
    std::atomic<PoolJobs *> m_jobs { nullptr };
};

PoolJobs::~PoolJobs() { waitForAll(); }

void PoolJobs::start(std::function<void()> job)
{
    auto *runner = new Runner(*this, std::move(job));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_running;
        m_queued.push_back(runner);
    }
    QThreadPool::globalInstance()->start(runner);
}

void PoolJobs::waitForAll()
{
    // Jobs still queued behind other work are taken back and run here, so the owner does not
    // wait for the pool to get round to them. Holding the lock keeps every listed runner alive:
    // a pool thread must take the lock in started() before a runner can end.
    std::vector<Runner *> takenBack;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Runner *runner : m_queued) {
            if (QThreadPool::globalInstance()->tryTake(runner))
                takenBack.push_back(runner);
        }
    }
    for (Runner *runner : takenBack) {
        runner->run();
        delete runner;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    m_allDone.wait(lock, [this] { return m_running == 0; });
}

void PoolJobs::started(Runner *runner)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_queued.erase(std::find(m_queued.begin(), m_queued.end(), runner));
}

void PoolJobs::finished()
{
    std::lock_guard<std::mutex> lock(m_lock);
    --m_running;
    // Notified under the lock: the waiter cannot go on, and destroy this object, before the
    // notification is over.
    m_allDone.notify_all();
}

} // namespace app::model
