/*
 * Runs one export on a pool thread and passes its progress and result to the GUI thread through
 * queued calls on the job object. Each logged line goes through deliverLine, which stores it,
 * queues deliverPending and sleeps until that has handed it on. The run ends by queuing finish,
 * which reports the result and disposes of the job. m_lock guards the pending line, the error and
 * the two flags; abandon sets one of these to release a waiting pool thread.
 */
#include "app/exporter/ExportJob.h"

#include "app/common/Exception.h"
#include "app/exporter/JobLogger.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>

namespace app::exporter {

namespace {

// Publishes the job to the pool thread with release/acquire, so the inputs written on the GUI
// thread are visible there (the pool's own hand-over is not visible to race checkers).
class Runner : public QRunnable
{
public:
    explicit Runner(ExportJob *job) { m_job.store(job, std::memory_order_release); }
    void run() override { m_job.load(std::memory_order_acquire)->run(); }

private:
    std::atomic<ExportJob *> m_job { nullptr };
};

} // namespace

ExportJob::ExportJob(sInputs inputs, Callback log, Callback ondone)
    : m_inputs(std::move(inputs))
    , m_log(std::move(log))
    , m_ondone(std::move(ondone))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ExportJob::abandon);
}

ExportJob::~ExportJob() = default;

// The pool deletes the runner after its run, as QRunnable does by default; the runner does not own
// the job, which finish disposes of.
void ExportJob::start() { QThreadPool::globalInstance()->start(new Runner(this)); }

void ExportJob::run()
{
    JobLogger logger([this](const QString &line) { deliverLine(line); });
    QString error;
    // Every failure becomes text here. An exception that escaped would skip the queued finish, and
    // the job would neither report nor be deleted.
    try {
        logger.log(translate("Export", "Exporting scene..."));
        if (!m_inputs.formatError.isEmpty())
            throw Exception(m_inputs.formatError);
        const auto &title = m_inputs.format.title;
        if (!m_inputs.captureError.isEmpty()) {
            logger.log(translate("Export", "Creating %1 exporter").arg(title));
            logger.log(translate("Export", "Exporting to %1").arg(title));
            throw Exception(m_inputs.captureError);
        }
        // The scene is dereferenced without a test, so inputs with neither error set must carry
        // one.
        Manager::runToFolder(
            m_inputs.format, *m_inputs.scene, m_inputs.path, m_inputs.options, &logger);
    } catch (const Exception &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = translate("Export", "Unknown error");
    }
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (!error.isEmpty()) {
            m_error = translate("Export", "Error exporting '%1':\n%2").arg(m_inputs.path, error);
            // The box that shows it goes with the window; the log keeps it.
            toolbox::logger::errorLine() << m_error;
        }
    }
    // The GUI thread may delete the job as soon as this is queued.
    QMetaObject::invokeMethod(this, "finish", Qt::QueuedConnection);
}

void ExportJob::deliverLine(const QString &line)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_abandoned)
        return;
    m_pending = line;
    // Cleared before the call is queued: done afterwards, it could overwrite the true set by
    // deliverPending, and the wait would go on until the application quits. One pending slot is
    // enough because the pool thread waits here before it logs again.
    m_delivered = false;
    lock.unlock();
    QMetaObject::invokeMethod(this, "deliverPending", Qt::QueuedConnection);
    lock.lock();
    // The condition is checked under the lock before sleeping, so a delivery that finished before
    // this point is not missed.
    m_deliveredChanged.wait(lock, [this] { return m_delivered || m_abandoned; });
}

void ExportJob::deliverPending()
{
    QString line;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_abandoned)
            return;
        line = m_pending;
    }
    // The callback gets a copy and runs without the lock; if it led to abandon on this same
    // thread, holding m_lock would deadlock.
    if (m_log)
        m_log(line);
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_delivered = true;
    }
    m_deliveredChanged.notify_all();
}

void ExportJob::finish()
{
    QString error;
    bool abandoned = false;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        error = m_error;
        abandoned = m_abandoned;
    }
    if (m_ondone && !abandoned)
        m_ondone(error);
    // Reached for an abandoned job too, which is then deleted without a report.
    deleteLater();
}

void ExportJob::abandon()
{
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_abandoned = true;
    }
    m_deliveredChanged.notify_all();
}

} // namespace app::exporter
