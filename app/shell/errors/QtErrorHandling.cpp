#include "app/shell/errors/QtErrorHandling.h"

#include "app/shell/errors/EventReport.h"
#include "app/shell/startup/CommandLine.h"
#include "qmlui/MsgBox.h"
#include "qmlui/openExternally.h"
#include "toolbox/error/dispatcher.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

#include <QApplication>
#include <QMutexLocker>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

using ErrorEvent = toolbox::error::event;
using toolbox::logger::logstream;

// Bit 4 is no flag of this program, but counts as fatal wherever it appears.
constexpr std::uint8_t kFatalBits = ErrorEvent::kFatal | 4;

// The critical box of one report over `window`, `location` (a path the user may copy) beneath
// its text.
void alert(QWidget *window, const QString &text, const QString &location,
    const ui::MsgBox::Callback &closed)
{
    ui::MsgBox box(QStringLiteral("Quorvel"), text, location, window);
    box.setButtonText(ui::MsgBox::OK, translate("Main Window", "OK"));
    box.alert(closed);
}

bool isBatchFold() { return CommandLine::instance().mode() == CommandLine::Fold; }

int eventLevel(const ErrorEvent &e)
{
    if (isBatchFold() && (e.flags & kFatalBits))
        return logstream::Error;
    return (e.flags & ErrorEvent::kWarning) ? logstream::Warning : logstream::Error;
}

void endProcessNow(int code)
{
    // The lines above must reach the console and the file before the process goes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

// The window a box belongs to: the active one, else the main window.
QWidget *reportWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (widget->inherits("MainWindow"))
            return widget;
    }
    return nullptr;
}

// The fatal box's text. It says the log folder was opened only when the desktop opened it;
// otherwise it ends saying that the folder could not be opened, over the folder's path.
QString fatalText(const QByteArray &message, bool folderOpened)
{
    const QString description = message.isEmpty()
        ? QString()
        : translate("Main Window", "\nError description:\n%1\n").arg(QString::fromUtf8(message));
    QString text = translate("Main Window", "A fatal error has occurred, please, report it to")
        + QLatin1Char('\n') + QString::fromLatin1(CommandLine::kSupportAddress)
        + translate("Main Window", " with attached log files.") + QLatin1Char('\n');
    if (folderOpened)
        text += translate("Main Window", "We have opened system folder with logs for you.")
            + QLatin1Char('\n');
    text += description + QLatin1Char('\n')
        + translate("Main Window", "Sorry for the inconvenience.");
    if (!folderOpened)
        text += QLatin1Char('\n')
            + translate("Main Window", "The folder of the logs could not be opened. Its path:");
    return text;
}

} // namespace

QtErrorHandling::QtErrorHandling() = default;

QtErrorHandling *QtErrorHandling::instance()
{
    static QtErrorHandling handling;
    return &handling;
}

QtErrorHandling::sExits &QtErrorHandling::exits()
{
    static sExits exits { &QCoreApplication::exit, &endProcessNow };
    return exits;
}

void QtErrorHandling::registerHandlers()
{
    // The dispatcher keeps its handlers until exit.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    instance();
    toolbox::error::dispatcher &dispatcher = toolbox::error::dispatcher::instance();
    dispatcher.addHandler(&QtErrorHandling::logErrorEvent);
    dispatcher.addHandler(&QtErrorHandling::logErrorMessage);
    dispatcher.addHandler(&QtErrorHandling::onErrorEvent);
}

void QtErrorHandling::logErrorEvent(const ErrorEvent &e)
{
    const int outputs = isBatchFold() ? logstream::File : logstream::File | logstream::Console;
    logstream(toolbox::logger::log::instance(), eventLevel(e), outputs)
        << "Error dispatcher got " << ((e.flags & ErrorEvent::kFatal) ? "fatal" : "non-fatal")
        << " event at location '" << e.location << "' message = " << e.details;
}

void QtErrorHandling::logErrorMessage(const ErrorEvent &e)
{
    if (e.flags & ErrorEvent::kError) {
        const int outputs
            = isBatchFold() ? logstream::Console : logstream::File | logstream::Console;
        logstream(toolbox::logger::log::instance(), eventLevel(e), outputs) << e.message << "\n";
    }
    // A batch fold cannot recover from a fatal error: it ends here, after the lines above.
    if (isBatchFold() && (e.flags & kFatalBits))
        exits().process(-1);
}

void QtErrorHandling::onErrorEvent(const ErrorEvent &e) { instance()->addEvent(e); }

void QtErrorHandling::addEvent(const ErrorEvent &e)
{
    {
        QMutexLocker lock(&m_mutex);
        m_pending.push_back(e);
    }
    QMetaObject::invokeMethod(this, "checkForReportedErrors", Qt::AutoConnection);
    // Report objects are made on the handler's thread, which owns them and their signals.
    if (QThread::currentThread() == thread())
        addReport(e);
    else
        QMetaObject::invokeMethod(
            this, [this, e] { addReport(e); }, Qt::QueuedConnection);
}

void QtErrorHandling::addReport(const ErrorEvent &e)
{
    auto *report = new EventReport(e, this);
    {
        QMutexLocker lock(&m_mutex);
        m_reports.append(report);
    }
    emit reportsChanged();
}

void QtErrorHandling::checkForReportedErrors()
{
    std::vector<ErrorEvent> taken;
    {
        QMutexLocker lock(&m_mutex);
        taken.swap(m_pending);
    }
    if (taken.empty())
        return;
    emit error();

    std::vector<const ErrorEvent *> fatal;
    for (const ErrorEvent &e : taken) {
        if (e.flags & ErrorEvent::kFatal)
            fatal.push_back(&e);
        else if (e.flags & ErrorEvent::kError)
            showReport(QByteArray::fromStdString(e.message), false);
    }
    if (fatal.empty())
        return;

    QByteArray message;
    for (const ErrorEvent *e : fatal) {
        if (e->flags & ErrorEvent::kError) {
            message = QByteArray::fromStdString(e->message);
            break;
        }
    }
    showReport(message, true);
    m_fatalShown = true;
}

void QtErrorHandling::showReport(const QByteArray &message, bool fatal)
{
    if (m_fatalShown)
        return;
    const QPointer<QWidget> window = reportWindow();
    if (!window) {
        if (fatal)
            exits().eventLoop(-1);
        return;
    }

    if (!fatal) {
        // Never inside the code that reported the error.
        QTimer::singleShot(0, this, [window, text = QString::fromUtf8(message)] {
            alert(window, text, QString(), [](ui::MsgBox::Result) {});
        });
        return;
    }

    // The box waits for the desktop's answer, which always comes from the event loop, and the
    // event loop ends once the user has closed it: ended before, it could take the box along.
    const auto showFatal = [window, message](bool opened, const QString &location) {
        alert(window, fatalText(message, opened), location,
            [](ui::MsgBox::Result) { exits().eventLoop(-1); });
    };
    const QString logFolder
        = QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0)
        + QStringLiteral("/Quorvel");
    ui::openExternally(
        QUrl::fromLocalFile(logFolder), QString(), this,
        [showFatal](const QString &, const QString &location) { showFatal(false, location); },
        [showFatal] { showFatal(true, QString()); });
}

QList<QObject *> QtErrorHandling::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

void QtErrorHandling::setCheckedReportsCount(int count)
{
    if (count == m_checkedReportsCount)
        return;
    m_checkedReportsCount = count;
    emit checkedReportsCountChanged();
}

void QtErrorHandling::clear()
{
    {
        QMutexLocker lock(&m_mutex);
        m_reports.clear();
    }
    m_checkedReportsCount = 0;
    emit reportsChanged();
    emit checkedReportsCountChanged();
}

void logQtMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    int level = logstream::Error;
    switch (type) {
    case QtDebugMsg:
        return;
    case QtInfoMsg:
        level = logstream::Information;
        break;
    case QtWarningMsg:
        level = logstream::Warning;
        break;
    case QtCriticalMsg:
    case QtFatalMsg:
        level = logstream::Error;
        break;
    }
    logstream(toolbox::logger::log::instance(), level, logstream::File | logstream::Console)
        << text;
}
