#pragma once

#include "toolbox/error/event.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

// What the application does with reported error events: the log lines of every event, the end
// of a batch fold at its first fatal event, and in the GUI one alert box per error; a fatal
// error opens the log folder, asks the user to send the logs (naming the folder when the desktop
// could not open it) and ends the event loop with -1 once that box is closed, after which
// nothing more is shown. Also keeps every event as an EventReport for the user
// interface. One instance (`instance()`), made on the GUI thread during start-up before any
// other thread reports; events may be added from any thread.
class QtErrorHandling : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<QObject *> reports READ reports NOTIFY reportsChanged)
    Q_PROPERTY(int checkedReportsCount READ checkedReportsCount WRITE setCheckedReportsCount NOTIFY
            checkedReportsCountChanged)

public:
    // How a fatal error ends the program: the GUI's event loop exits with the code, a batch
    // fold's process ends at once. Tests put recorders in place of the defaults.
    struct sExits
    {
        std::function<void(int)> eventLoop;
        std::function<void(int)> process;
    };

    // Tests make handlers of their own; the program's handlers use `instance()`.
    QtErrorHandling();

    static QtErrorHandling *instance();
    static sExits &exits();

    // Makes the instance, on the calling thread (the GUI thread), and registers the three
    // handlers below with the toolbox dispatcher, in their order; once per process.
    static void registerHandlers();

    // The error handlers of the toolbox dispatcher, registered in this order.
    // The event line: file only in a batch fold, file and console otherwise.
    static void logErrorEvent(const toolbox::error::event &e);
    // The message line of an error; a fatal event ends a batch fold.
    static void logErrorMessage(const toolbox::error::event &e);
    // Hands the event to the instance.
    static void onErrorEvent(const toolbox::error::event &e);

    // Any thread: queues the event for `checkForReportedErrors` on the GUI thread (at once when
    // called there) and adds its report.
    void addEvent(const toolbox::error::event &e);
    // GUI thread: schedules the alert box of one message over the active or main window; a
    // fatal one opens the log folder first, shows its box once the desktop has answered, and
    // ends the event loop with -1 when that box is closed (at once when there is no window).
    // Does nothing once a fatal report was handled or, but for that end, when there is no
    // window.
    void showReport(const QByteArray &message, bool fatal);

    // A copy of the report list, EventReport objects in arrival order.
    QList<QObject *> reports() const;
    int checkedReportsCount() const { return m_checkedReportsCount; }
    void setCheckedReportsCount(int count);
    // Empties the report list (the objects stay children of the handler).
    Q_INVOKABLE void clear();

signals:
    void error();
    void reportsChanged();
    void checkedReportsCountChanged();

public slots:
    void checkForReportedErrors();

private:
    void addReport(const toolbox::error::event &e);

    mutable QMutex m_mutex;
    std::vector<toolbox::error::event> m_pending;
    QList<QObject *> m_reports;
    int m_checkedReportsCount = 0;
    bool m_fatalShown = false;
};

// The Qt message handler: debug messages are dropped, the rest go to the log file and the
// console, information as information, warnings as warnings, critical and fatal as errors.
void logQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text);
