#pragma once

#include "toolbox/qt/ui/OperationResult.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <mutex>

class QThread;

namespace toolbox::qt::ui {

// Runs one job once on the global thread pool and publishes its title, progress, estimated
// remaining time, cancel flag and result to QML. The job runs on a pool thread and may call
// the setters and read `canceled()` from there; the GUI thread reads the same fields at the
// same time, so every field is guarded by one lock and signals are emitted outside it
// (receivers on the GUI thread get them queued). Owned by whoever made it (QML for operations
// of an OperationManager); it may be deleted on any thread and waits for its job first.
class LongOperation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool continuous READ continuous NOTIFY continuousChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(double timeToComplete READ timeToComplete NOTIFY timeToCompleteChanged)
    Q_PROPERTY(bool canceled READ canceled NOTIFY canceledChanged)
    Q_PROPERTY(toolbox::qt::ui::OperationResult *result READ result NOTIFY resultChanged)

public:
    // The work itself; its returned result becomes the operation's result unless one was set
    // before. A job that throws ends the operation with a failed result.
    using Job = std::function<OperationResultPtr(LongOperation *)>;

    LongOperation(Job job, const QString &title, bool continuous);
    ~LongOperation() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE bool isStarted() const;
    // A result is set.
    Q_INVOKABLE bool isFinished() const;
    // Started and no result yet.
    Q_INVOKABLE bool isRunning() const;
    // Asks the job to stop; it is never interrupted, it reads `canceled()` and returns early.
    // With `sync` also waits until the job has returned.
    Q_INVOKABLE void cancel(bool sync = false);

    QString title() const;
    void setTitle(const QString &title);
    bool continuous() const;
    void setContinuous(bool continuous);
    // Fraction done, within [0, 1].
    double progress() const;
    void setProgress(double progress);
    // Milliseconds still to go, extrapolated from the time spent so far; -1 while unknown.
    double timeToComplete() const;
    bool canceled() const;
    // Null while there is none; owned by the operation.
    OperationResult *result() const;
    // The first non-empty result stays; later ones are dropped.
    void setResult(OperationResultPtr result);

signals:
    void titleChanged();
    void continuousChanged();
    void progressChanged();
    void timeToCompleteChanged();
    void canceledChanged();
    void resultChanged();
    // Emitted on the worker thread when the job begins.
    void started();
    // Emitted on the worker thread when the job has returned or failed.
    void finished();
    // Emitted on the deleting thread, after the job has returned.
    void destroying();

private:
    // Body of the pool task.
    void run();
    // Raises the cancel flag unless a result is set; true when it was raised just now.
    bool raiseCancel();
    // Blocks until the pool task has returned, unless called from inside the job.
    void waitForJob() const;

    mutable std::mutex m_mutex;
    QString m_title;
    bool m_continuous;
    double m_progress = 0.0;
    QElapsedTimer m_elapsed;
    OperationResultPtr m_result;
    Job m_job;
    QFuture<void> m_future;
    QThread *m_worker = nullptr; // the thread inside the job, while it runs
    bool m_started = false;
    bool m_jobReturned = false; // ends "running" also when the job returned no result
    bool m_canceled = false;
};

} // namespace toolbox::qt::ui
