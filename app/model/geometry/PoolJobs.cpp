#include "app/model/geometry/PoolJobs.h"

#include <QRunnable>
#include <QThreadPool>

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
        m_job();
        m_job = nullptr; // nothing of the owner's survives the count going down
        jobs->finished();
    }

private:
    std::function<void()> m_job;
    std::atomic<PoolJobs *> m_jobs {nullptr};
};

PoolJobs::~PoolJobs()
{
    waitForAll();
}

void PoolJobs::start(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_running;
    }
    QThreadPool::globalInstance()->start(new Runner(*this, std::move(job)));
}

void PoolJobs::waitForAll()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_allDone.wait(lock, [this] { return m_running == 0; });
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
