#pragma once

#include "app/exporter/Manager.h"

#include <QObject>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace app::exporter {

// One background export started by Manager::process: runs the exporter and saves its files on
// a global-pool thread, hands every progress line to the GUI thread and waits until the GUI
// thread has delivered it, then reports the result once and deletes itself. Made and
// destroyed on the GUI thread; `run` is the pool thread's part. When the application quits
// while it runs, the job is abandoned: the export goes on to its end without waiting for the
// GUI thread, which no longer delivers anything, and reports nothing; so the thread pool that
// the application waits for at exit ends.
class ExportJob : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QString &)>;
    struct sInputs
    {
        Manager::Format format;
        std::shared_ptr<const sExportScene> scene;
        QString path;
        QVariantMap options;
        QString formatError; // the format could not be chosen
        QString captureError; // the document could not be captured
    };

    ExportJob(sInputs inputs, Callback log, Callback ondone);
    ~ExportJob() override;

    // Queues the job on the global thread pool.
    void start();
    // Pool thread: the export itself. The job must not be touched after it returns.
    void run();
    // Pool thread: delivers one line on the GUI thread and waits for it.
    void deliverLine(const QString &line);

private slots:
    void deliverPending();
    void finish();
    // GUI thread, when the application quits.
    void abandon();

private:
    const sInputs m_inputs;
    Callback m_log; // GUI thread only
    Callback m_ondone; // GUI thread only
    // Hand-over between the pool thread and the GUI thread.
    std::mutex m_lock;
    std::condition_variable m_deliveredChanged;
    QString m_pending;
    bool m_delivered = true;
    bool m_abandoned = false;
    QString m_error;
};

} // namespace app::exporter
