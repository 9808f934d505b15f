/*
 * Runs a job on Qt's global thread pool while other threads watch and steer it. start() queues
 * run(), which calls the job, turns an exception into a failed result, stores the outcome through
 * setResult() and emits finished(). The setters change a field under m_mutex and emit after
 * releasing it: the mutex is not recursive, and a directly connected slot that calls a getter
 * would block forever. Once a result is stored, the title, the progress, the continuous flag and
 * the cancel flag no longer change.
 */
#include "toolbox/qt/ui/LongOperation.h"

#include "toolbox/logger/logstream.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace toolbox::qt::ui {

namespace {

OperationResultPtr failure(const QString &message)
{
    logger::errorLine() << "Long operation failed: " << message;
    return std::make_shared<OperationResult>(
        -1, QStringLiteral("The operation failed."), message, QString());
}

} // namespace

LongOperation::LongOperation(Job job, const QString &title, bool continuous)
    : m_title(title)
    , m_continuous(continuous)
    , m_job(std::move(job))
{ }

LongOperation::~LongOperation()
{
    // An operation that was never started has no job to read the flag, so no cancel is announced;
    // the wait below then returns at once, as a default-made QFuture counts as finished.
    if (isStarted() && raiseCancel())
        emit canceledChanged();
    // Waits even when a result is set: the job may still be running after setting it, and the
    // task still emits `finished` after storing the returned one.
    waitForJob();
    emit destroying();
}

void LongOperation::start()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    // Stored under the lock that run() takes first, so the job cannot begin before m_future is
    // set, and whoever sees m_started also finds the future to wait on.
    m_future = QtConcurrent::run(QThreadPool::globalInstance(), [this] { run(); });
}

void LongOperation::run()
{
    Job job;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The clock starts here and not in start(), so time spent queued in the pool does not
        // distort the estimate of the time left.
        m_elapsed.start();
        m_worker = QThread::currentThread();
        job.swap(m_job);
    }
    emit started();

    OperationResultPtr outcome;
    try {
        if (!job)
            outcome = failure(QStringLiteral("The operation has no job."));
        else
            outcome = job(this);
    } catch (const std::exception &e) {
        outcome = failure(QString::fromUtf8(e.what()));
    } catch (...) {
        outcome = failure(QStringLiteral("Unknown error."));
    }
    // A null outcome is ignored by setResult(): isFinished() then stays false, and only
    // m_jobReturned ends isRunning().
    setResult(std::move(outcome));
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Set before finished() is emitted, so a slot connected to it already sees isRunning() as
        // false.
        m_jobReturned = true;
    }
    emit finished();

    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Pool threads are reused. A stale pointer would make waitForJob() skip its wait when a
        // later, unrelated task on the same thread calls it.
        m_worker = nullptr;
    }
    // The job's captured state is freed here, on the worker thread.
    job = nullptr;
}

bool LongOperation::isStarted() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

bool LongOperation::isFinished() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_result != nullptr;
}

bool LongOperation::isRunning() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_started && !m_result && !m_jobReturned;
}

void LongOperation::cancel(bool sync)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result)
            return;
    }
    if (raiseCancel())
        emit canceledChanged();
    if (sync)
        waitForJob();
}

bool LongOperation::raiseCancel()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_result || m_canceled)
        return false;
    // Test and set share one lock, so of two threads cancelling at once only one gets true and
    // canceledChanged() is emitted once.
    m_canceled = true;
    return true;
}

void LongOperation::waitForJob() const
{
    QFuture<void> future;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The job cancelling or deleting its own operation would wait for itself.
        if (m_worker == QThread::currentThread())
            return;
        // The copy shares its state with m_future, so the wait can happen after the lock is
        // released. run() needs that lock to end, and waiting while holding it would deadlock.
        future = m_future;
    }
    future.waitForFinished();
}

QString LongOperation::title() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_title;
}

void LongOperation::setTitle(const QString &title)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result || m_title == title)
            return;
        m_title = title;
    }
    emit titleChanged();
}

bool LongOperation::continuous() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_continuous;
}

void LongOperation::setContinuous(bool continuous)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result || m_continuous == continuous)
            return;
        m_continuous = continuous;
    }
    emit continuousChanged();
}

double LongOperation::progress() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

void LongOperation::setProgress(double progress)
{
    // NaN would slip through the clamp below, since both comparisons are false for it.
    if (std::isnan(progress))
        return;
    const double bounded = progress < 0.0 ? 0.0 : (progress > 1.0 ? 1.0 : progress);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Compared after clamping: 1.2 followed by 1.5 is stored as 1 and announced once.
        if (m_result || m_progress == bounded)
            return;
        m_progress = bounded;
    }
    emit progressChanged();
    emit timeToCompleteChanged();
}

double LongOperation::timeToComplete() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Before the job has begun there is no time to extrapolate from.
    if (m_progress <= 0.0 || !m_elapsed.isValid())
        return -1.0;
    // A quarter done after 3000 ms gives (4 - 1) * 3000 = 9000 ms to go.
    return (1.0 / m_progress - 1.0) * double(m_elapsed.elapsed());
}

bool LongOperation::canceled() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_canceled;
}

OperationResult *LongOperation::result() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // The pointer stays valid as long as the operation, because a stored result is not replaced.
    return m_result.get();
}

void LongOperation::setResult(OperationResultPtr result)
{
    if (!result)
        return;
    // A result made by the job belongs to a pool thread; the user interface reads it on ours.
    if (result->thread() == QThread::currentThread() && !result->parent())
        result->moveToThread(thread());
    {
        // The move to our thread comes first because result() hands out the pointer as soon as it
        // is stored.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_result)
            return;
        m_result = std::move(result);
    }
    emit resultChanged();
}

} // namespace toolbox::qt::ui
