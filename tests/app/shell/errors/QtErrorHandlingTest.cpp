// The error presentation: each event's log lines and report type, the alert boxes posted over
// the active window (the fatal one once the desktop has answered the open of the log folder, the
// event loop's end once it is closed, and nothing after it), the batch fold's stop at its first
// fatal event, events from worker threads shown on the GUI
// thread, the report list for the user interface and the routing of Qt's own messages.
#include "app/shell/errors/QtErrorHandling.h"
#include "app/common/Settings.h"
#include "app/shell/errors/EventReport.h"
#include "app/shell/startup/CommandLine.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"
#include "tests/support/ProcessLog.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/error/report.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <string>
#include <thread>
#include <vector>

namespace {

using toolbox::error::event;

// Stands for the program's main window, which the handler finds by its class name.
class MainWindow : public QMainWindow
{
    Q_OBJECT
};

// The details differ from the message so that the two log lines can be told apart: the event line
// carries the details, the message line the message.
event makeEvent(std::uint8_t flags, const std::string &message)
{
    return event(message, "details of " + message, TOOLBOX_ERROR_HERE(), flags);
}

// Lets every zero-delay timer posted so far run (they fire in the order they were posted).
void runPostedTimers()
{
    // The helper's own timer is posted last, so once it has fired the earlier ones have too. A
    // timer posted by one of those is not waited for.
    bool done = false;
    QTimer::singleShot(0, [&done] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Lets the queued calls run, then the zero-delay timers that they and the code before posted.
void drainEvents()
{
    // The first round runs the queued calls and the timers already waiting, the second the timers
    // which those posted. Work that is a further step away needs another runPostedTimers.
    runPostedTimers();
    runPostedTimers();
}

// The fatal box's text; without the desktop's open of the log folder it says so last, over the
// folder's path.
QString fatalText(const QString &description, bool folderOpened = true)
{
    // The description stands between the fixed lines and brings its own line breaks; an empty one
    // leaves just the fixed text. Without the opened folder one line is dropped and another is
    // added at the end, so the two texts differ in two places.
    return QStringLiteral("A fatal error has occurred, please, report it to\n"
                          "support@quillbarrow.com with attached log files.\n")
        + (folderOpened ? QStringLiteral("We have opened system folder with logs for you.\n")
                        : QString())
        + description + QStringLiteral("\nSorry for the inconvenience.")
        + (folderOpened
                ? QString()
                : QStringLiteral("\nThe folder of the logs could not be opened. Its path:"));
}

// Expected both as the address handed to the desktop and, as a native path, in the box shown when
// the desktop did not open it.
QUrl logFolder() { return QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/Quorvel")); }

// Puts recorders in the place of the two ways out of the program, a fake in the place of the
// desktop, and an active window on the screen for boxes to belong to.
class ErrorHandlingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the recorders go in, so that TearDown can put the real exits back.
        m_savedExits = QtErrorHandling::exits();
        // The recorders only note the exit code and return, so the test process lives on and code
        // after an exit call still runs.
        QtErrorHandling::exits().eventLoop = [this](int code) { loopExits.push_back(code); };
        QtErrorHandling::exits().process = [this](int code) { processExits.push_back(code); };
        // The command line is shared by the whole process. Starting from the bare program name
        // makes sure that a test begins outside the batch fold.
        CommandLine::instance().init({ QStringLiteral("quorvel") });
        window.show();
        // The handler gives its boxes to the active window, and activation may take a while, so
        // the setup waits for it instead of assuming it.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, qv::test::kPatienceMs));
    }

    void TearDown() override
    {
        // Whatever is still posted runs while the recorders are in place. Were the exits restored
        // first, a late end of the event loop would reach the real one.
        drainEvents();
        QtErrorHandling::exits() = m_savedExits;
        CommandLine::instance().init({ QStringLiteral("quorvel") });
    }

    // What the dispatcher does with the program's three handlers, here for a handler of the
    // test's own.
    void reportTo(QtErrorHandling &handling, const event &e)
    {
        // The log lines come first and the report last, the same order that registerHandlers sets
        // up on the dispatcher.
        QtErrorHandling::logErrorEvent(e);
        QtErrorHandling::logErrorMessage(e);
        handling.addEvent(e);
    }

    // The texts in the order the boxes were asked for, which lets a test compare number, order and
    // wording at once.
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto &call : platform.boxes)
            texts << call.box.text;
        return texts;
    }

    // A plain QMainWindow, whose class name is not the one the handler looks for, so it gets boxes
    // only by being active.
    QMainWindow window;
    // Records boxes and opened addresses and gives the answers a test has laid ready in
    // boxAnswers.
    qv::test::FakePlatformUi platform;
    // Codes given to the event loop's exit; a fatal event outside a batch fold adds -1.
    std::vector<int> loopExits;
    // Codes given to the process exit, which is used for the batch fold alone.
    std::vector<int> processExits;

private:
    QtErrorHandling::sExits m_savedExits;
};

struct FlagsCase
{
    const char *what;
    // The case names read the bits as 1 for an error, 2 for fatal and 8 for a warning, so 9 is an
    // error shown as a warning and 3 a fatal error.
    std::uint8_t flags;
    const char *type;
    const char *logTag; // of both lines
    bool fatal;
    // Separate from fatal, because an event with only the warning bit is logged and collected but
    // gets no box.
    bool shown;
    QString boxText;
};

void PrintTo(const FlagsCase &c, std::ostream *out) { *out << c.what; }

class EventFlagsTest : public ErrorHandlingTest, public ::testing::WithParamInterface<FlagsCase>
{
};

TEST_P(EventFlagsTest, eventsAreLoggedTypedAndShownByTheirFlags)
{
    const FlagsCase &c = GetParam();
    // Made before anything is reported, so that added() returns only the lines of this test.
    const qv::test::LogCapture log;
    QtErrorHandling handling;
    // An answer is laid ready in each case, also in the one where no box comes.
    platform.boxAnswers = { 1000 };
    QSignalSpy errors(&handling, &QtErrorHandling::error);

    // The first letter is outside ASCII, so the text has to pass as UTF-8 through the event, the
    // report, the box and the log without damage.
    reportTo(handling, makeEvent(c.flags, "Ünreadable side image"));
    EXPECT_TRUE(platform.boxes.empty()) << "no box inside the reporting code";
    drainEvents();

    EXPECT_EQ(errors.count(), 1);
    ASSERT_EQ(handling.reports().size(), 1);
    const auto *report = qobject_cast<EventReport *>(handling.reports().front());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->type(), QString::fromLatin1(c.type));
    EXPECT_EQ(report->message(), QStringLiteral("Ünreadable side image"));
    // The handler owns its reports through the parent link, so they go when it goes.
    EXPECT_EQ(report->parent(), &handling);

    const std::string written = log.added().toStdString();
    // The line is matched only up to the opening quote of the location, because the location
    // depends on where makeEvent stands.
    const std::string eventLine = std::string(c.logTag) + "Error dispatcher got "
        + (c.fatal ? "fatal" : "non-fatal") + " event at location '";
    EXPECT_NE(written.find(eventLine), std::string::npos) << written;
    EXPECT_NE(written.find("' message = details of Ünreadable side image"), std::string::npos);
    // The message line depends on the error bit alone. Flags 1, 3 and 9 have it; 8 and 2 do not,
    // so a fatal event with flags 2 writes the event line only.
    const bool messageLine = c.flags & event::kError;
    EXPECT_EQ(written.find(std::string(c.logTag) + "Ünreadable side image\n") != std::string::npos,
        messageLine)
        << written;

    ASSERT_EQ(platform.boxes.size(), c.shown ? 1u : 0u);
    // Each fatal case ends the loop with -1 once and opens the log folder; the others do neither.
    EXPECT_EQ(loopExits, c.fatal ? std::vector<int> { -1 } : std::vector<int> {});
    EXPECT_EQ(
        platform.openedUrls, c.fatal ? std::vector<QUrl> { logFolder() } : std::vector<QUrl> {});
    EXPECT_TRUE(processExits.empty()) << "only a batch fold ends the process";
    if (!c.shown)
        return;
    const qv::test::FakePlatformUi::sBoxCall &shown = platform.boxes.front();
    EXPECT_EQ(shown.box.title, QStringLiteral("Quorvel"));
    EXPECT_EQ(shown.box.text, c.boxText);
    EXPECT_EQ(shown.box.informativeText, QString());
    // The icon is the critical one for each box shown, also when the report's type is a warning.
    EXPECT_EQ(shown.box.icon, ui::eBoxIcon::Critical);
    ASSERT_EQ(shown.box.buttons.size(), 1);
    EXPECT_EQ(shown.box.buttons.front().title, QStringLiteral("OK"));
    EXPECT_EQ(shown.parent, &window);
    EXPECT_TRUE(shown.windowModal);
}

// The last two cases differ only in the error bit. With it, flags 3, the box describes the error;
// without it, flags 2, the box has the fixed text and no description.
INSTANTIATE_TEST_SUITE_P(Flags, EventFlagsTest,
    ::testing::Values(FlagsCase { "error", 1, "Error", "ERROR:       ", false, true,
                          QStringLiteral("Ünreadable side image") },
        FlagsCase { "error_and_warning", 9, "Warning", "WARNING:     ", false, true,
            QStringLiteral("Ünreadable side image") },
        FlagsCase { "warning_only", 8, "Warning", "WARNING:     ", false, false, QString() },
        FlagsCase { "escaped_exception", 3, "Fatal Error", "ERROR:       ", true, true,
            fatalText(QStringLiteral("\nError description:\nÜnreadable side image\n")) },
        FlagsCase { "fatal_without_error_bit", 2, "Fatal Error", "ERROR:       ", true, true,
            fatalText(QString()) }),
    qv::test::NameFromWhat());

TEST_F(ErrorHandlingTest, aFatalErrorIsHandledOnceThenNothingMoreIsShown)
{
    QtErrorHandling handling;
    // One answer is enough, since the events after the first fatal one must not bring up a box.
    platform.boxAnswers = { 1000 };
    reportTo(handling, makeEvent(event::kError | event::kFatal, "first fatal"));
    drainEvents();
    // Reported after the first fatal box has been dealt with: an ordinary error and another fatal
    // one, to show that neither gets through.
    reportTo(handling, makeEvent(event::kError, "later error"));
    reportTo(handling, makeEvent(event::kError | event::kFatal, "second fatal"));
    drainEvents();

    // The whole list is compared, so any further box would fail here as well as a wrong text.
    EXPECT_EQ(boxTexts(),
        QStringList { fatalText(QStringLiteral("\nError description:\nfirst fatal\n")) });
    EXPECT_EQ(platform.openedUrls, std::vector<QUrl> { logFolder() });
    EXPECT_EQ(handling.reports().size(), 3) << "events are still collected";
    EXPECT_EQ(loopExits.front(), -1);
}

struct LogFolderCase
{
    const char *what;
    // Decides the wording of the box, which is why the box has to wait for the desktop's answer.
    bool opens; // what the desktop answers
    QString boxText;
    // The folder's path when the desktop did not open it, otherwise empty.
    QString informativeText;
};

void PrintTo(const LogFolderCase &c, std::ostream *out) { *out << c.what; }

class FatalBoxTest : public ErrorHandlingTest, public ::testing::WithParamInterface<LogFolderCase>
{
};

// One box, shown once the desktop has answered: it says the log folder was opened only when the
// desktop opened it, and otherwise names the folder beneath its text. The event loop ends only
// once that box is closed.
TEST_P(FatalBoxTest, theFatalBoxTellsWhatTheDesktopDidAndTheLoopEndsWhenItCloses)
{
    const LogFolderCase &c = GetParam();
    QtErrorHandling handling;
    platform.opensUrls = c.opens;
    platform.boxAnswers = { 1000 };
    // Replaces the fixture's recorder so that the loop's end lands in the same journal as the
    // box's entries; two separate lists could not show which came first. TearDown removes this one
    // with the others.
    QtErrorHandling::exits().eventLoop = [this](int code) {
        loopExits.push_back(code);
        platform.journal << QStringLiteral("loop ended %1").arg(code);
    };
    reportTo(handling, makeEvent(event::kError | event::kFatal, "fatal"));
    // Ending the loop at once would leave no time for the desktop's answer or for the box.
    EXPECT_TRUE(loopExits.empty()) << "not while the box is still to come";
    drainEvents();

    EXPECT_EQ(platform.openedUrls, std::vector<QUrl> { logFolder() });
    ASSERT_EQ(platform.boxes.size(), 1u) << boxTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(platform.boxes[0].box.text, c.boxText);
    EXPECT_EQ(platform.boxes[0].box.informativeText, c.informativeText);
    EXPECT_EQ(platform.boxes[0].box.icon, ui::eBoxIcon::Critical);
    EXPECT_EQ(platform.boxes[0].parent, &window);
    // The order is the point of the test: the box is shown, then answered, and only then does the
    // loop end.
    EXPECT_EQ(
        platform.journal, (QStringList { "box shown", "box answered 1000", "loop ended -1" }));
}

// In the second case the text ends with the words that announce a path, and the path itself is the
// informative text, written with the system's own separators.
INSTANTIATE_TEST_SUITE_P(Desktop, FatalBoxTest,
    ::testing::Values(LogFolderCase { "opened", true,
                          fatalText(QStringLiteral("\nError description:\nfatal\n")), QString() },
        LogFolderCase { "not_opened", false,
            fatalText(QStringLiteral("\nError description:\nfatal\n"), false),
            QDir::toNativeSeparators(logFolder().toLocalFile()) }),
    qv::test::NameFromWhat());

// Three errors and a fatal one reported on a worker thread reach the GUI thread as one batch:
// the error boxes in order, then the fatal box, then the event loop ends with -1.
TEST_F(ErrorHandlingTest, eventsOfAWorkerThreadAreShownOnTheGuiThreadAfterTheCurrentEvent)
{
    QtErrorHandling handling;
    // One answer for each box: three errors and the fatal one.
    platform.boxAnswers = { 1000, 1000, 1000, 1000 };
    std::vector<QThread *> errorThreads;
    QObject::connect(&handling, &QtErrorHandling::error,
        [&errorThreads] { errorThreads.push_back(QThread::currentThread()); });
    // The worker calls addEvent directly and leaves the log lines out, as only the way to the GUI
    // thread matters here.
    std::thread worker([&handling] {
        for (const char *message : { "a", "b", "c" })
            handling.addEvent(makeEvent(event::kError, message));
        handling.addEvent(makeEvent(event::kError | event::kFatal, "d"));
    });
    // The worker ends before the GUI thread handles any event, so all four events are waiting when
    // the first round begins and can be taken as one batch.
    worker.join();
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_TRUE(handling.reports().isEmpty()) << "reports are made on the GUI thread";
    drainEvents();

    EXPECT_EQ(boxTexts(),
        (QStringList { "a", "b", "c", fatalText(QStringLiteral("\nError description:\nd\n")) }));
    // Four events but one error signal. It is sent once for the batch, and from the GUI thread, so
    // slots that touch the interface can be called directly.
    EXPECT_EQ(errorThreads, std::vector<QThread *> { QThread::currentThread() })
        << "one batch, examined on the GUI thread";
    EXPECT_TRUE(loopExits.empty()) << "the fatal box is still open";
    // The two rounds of drainEvents get as far as showing the fatal box; its closing is one step
    // further on, and a third round lets the loop end.
    runPostedTimers();
    EXPECT_EQ(loopExits, std::vector<int> { -1 });
    QStringList types;
    for (QObject *report : handling.reports()) {
        types << report->property("type").toString();
        // A report must belong to the GUI thread, because the user interface reads it there.
        EXPECT_EQ(report->thread(), QThread::currentThread());
    }
    EXPECT_EQ(types, (QStringList { "Error", "Error", "Error", "Fatal Error" }));
}

TEST_F(ErrorHandlingTest, withoutAWindowNothingIsShownOrOpened)
{
    // Hidden and no longer active, so the handler finds no window of either kind.
    window.hide();
    QApplication::setActiveWindow(nullptr);
    QtErrorHandling handling;
    reportTo(handling, makeEvent(event::kError, "before the window"));
    // Without a window the fatal event opens no log folder either, as no box could tell of it, but
    // it still ends the loop with -1.
    reportTo(handling, makeEvent(event::kError | event::kFatal, "fatal before the window"));
    drainEvents();
    EXPECT_TRUE(platform.boxes.empty());
    EXPECT_TRUE(platform.openedUrls.empty());
    EXPECT_EQ(loopExits, std::vector<int> { -1 });
}

// Without an active window the box belongs to the main window; other windows do not count.
TEST_F(ErrorHandlingTest, withoutAnActiveWindowTheMainWindowTakesTheBox)
{
    window.hide();
    QtErrorHandling handling;
    // Visible, but its class name is QMainWindow, so it is not taken for the program's main
    // window.
    QMainWindow other;
    other.show();
    QApplication::setActiveWindow(nullptr);
    reportTo(handling, makeEvent(event::kError, "only other windows"));
    drainEvents();
    EXPECT_TRUE(platform.boxes.empty());

    // The search goes by this exact name. Checking it here keeps a renamed or newly scoped class
    // from looking like a failure of the handler.
    ASSERT_STREQ(MainWindow::staticMetaObject.className(), "MainWindow");
    MainWindow main;
    main.show();
    // Showing the window may make it active, and then the box would reach it by the active-window
    // path instead of the search by name.
    QApplication::setActiveWindow(nullptr);
    platform.boxAnswers = { 1000 };
    reportTo(handling, makeEvent(event::kError, "to the main window"));
    drainEvents();
    // One box and not two: the error reported while there was no suitable window is not shown
    // later.
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes.front().parent, &main);
}

TEST_F(ErrorHandlingTest, theReportListAndItsCheckedCountAnnounceTheirChanges)
{
    QtErrorHandling handling;
    platform.boxAnswers = { 1000 };
    QSignalSpy reportsChanged(&handling, &QtErrorHandling::reportsChanged);
    QSignalSpy countChanged(&handling, &QtErrorHandling::checkedReportsCountChanged);

    handling.addEvent(makeEvent(event::kError, "one"));
    handling.addEvent(makeEvent(event::kWarning, "two"));
    // On the GUI thread each addEvent makes its report at once, with no events drained in between,
    // unlike the events of a worker thread.
    EXPECT_EQ(reportsChanged.count(), 2);
    // The property is what the user interface reads, so it must give the same list as the method.
    EXPECT_EQ(handling.property("reports").value<QList<QObject *>>(), handling.reports());
    ASSERT_EQ(handling.reports().size(), 2);
    EXPECT_EQ(handling.reports().at(1)->property("message").toString(), QStringLiteral("two"));

    handling.setCheckedReportsCount(2);
    // The same count again is no change and must send no second signal.
    handling.setCheckedReportsCount(2);
    EXPECT_EQ(countChanged.count(), 1);
    EXPECT_EQ(handling.checkedReportsCount(), 2);

    handling.clear();
    EXPECT_TRUE(handling.reports().isEmpty());
    EXPECT_EQ(handling.checkedReportsCount(), 0);
    // Clearing adds one signal for the list, from 2 to 3, and one for the checked count as it
    // falls from 2 to 0.
    EXPECT_EQ(reportsChanged.count(), 3);
    EXPECT_EQ(countChanged.count(), 2);
    EXPECT_EQ(handling.findChildren<EventReport *>().size(), 2) << "the objects stay children";
}

// How an event of given flags ends or spares a batch fold, and whether its message reaches the
// console.
struct BatchCase
{
    const char *what;
    std::uint8_t flags;
    bool ends;
    // Follows the error bit as in the interactive run, and not whether the event is fatal.
    bool messageLine;
};

void PrintTo(const BatchCase &c, std::ostream *out) { *out << c.what; }

class BatchFoldStopTest : public ErrorHandlingTest, public ::testing::WithParamInterface<BatchCase>
{
};

// In a batch fold the event line goes to the file only and the message line to the console
// only; the first fatal event ends the process with -1, logged as an error.
TEST_P(BatchFoldStopTest, aFatalEventEndsTheBatchFoldAfterItsLines)
{
    const BatchCase &c = GetParam();
    CommandLine::instance().init(
        { QStringLiteral("quorvel"), QStringLiteral("--fold"), QStringLiteral("--layout=a.json") });
    // The rest depends on this mode: outside it the same calls would not end the process.
    ASSERT_EQ(CommandLine::instance().mode(), CommandLine::Fold);
    const qv::test::LogCapture log;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // No handler object takes part. The two logging functions alone have to stop the fold, since a
    // batch run has nobody to close a box.
    const event e = makeEvent(c.flags, "fold failed");
    QtErrorHandling::logErrorEvent(e);
    QtErrorHandling::logErrorMessage(e);
    // Both streams are joined because this test asks only whether a line reached the console, not
    // on which stream.
    const std::string console
        = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(processExits, c.ends ? std::vector<int> { -1 } : std::vector<int> {});
    EXPECT_EQ(console.find("Error dispatcher got"), std::string::npos) << console;
    EXPECT_NE(log.added().toStdString().find("Error dispatcher got"), std::string::npos);
    // Both tags are tried, since the tag a message line would have in the file depends on the
    // flags.
    for (const char *tag : { "ERROR:       ", "WARNING:     " }) {
        EXPECT_EQ(
            log.added().toStdString().find(std::string(tag) + "fold failed"), std::string::npos)
            << "the message line goes to the console only";
    }
    EXPECT_EQ(console.find("fold failed") != std::string::npos, c.messageLine) << console;
    if (c.ends) {
        EXPECT_NE(
            log.added().toStdString().find("ERROR:       Error dispatcher got"), std::string::npos)
            << "logged as an error";
    }
}

// Ending the fold and writing the message line are independent: the fatal warning ends it without
// the line, as the error bit is missing. Bit 4 on its own ends it too.
INSTANTIATE_TEST_SUITE_P(Flags, BatchFoldStopTest,
    ::testing::Values(BatchCase { "error", event::kError, false, true },
        BatchCase { "warning", event::kError | event::kWarning, false, true },
        BatchCase { "fatal_error", event::kError | event::kFatal, true, true },
        BatchCase { "fatal_warning", event::kFatal | event::kWarning, true, false },
        BatchCase { "bit_4", 4, true, false }),
    qv::test::NameFromWhat());

// A setting a batch fold cannot keep is said on standard error, in the program's English, and
// the fold goes on.
TEST_F(ErrorHandlingTest, aSettingABatchFoldCannotKeepIsSaidOnStandardErrorAndTheFoldGoesOn)
{
    CommandLine::instance().init(
        { QStringLiteral("quorvel"), QStringLiteral("--fold"), QStringLiteral("--layout=a.json") });
    ASSERT_EQ(CommandLine::instance().mode(), CommandLine::Fold);
    // The path the settings really use; it is needed both to block the file and to build the
    // expected message.
    const QString file = toolbox::qt::files::SettingsFile::open()->fileName();
    // A folder in the file's place: the write fails for any user, root too.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    // Events collected earlier are dropped, so the one counted below can only come from the failed
    // write.
    qv::test::reportedEvents().clear();
    EXPECT_FALSE(Settings().set(QStringLiteral("Units"), QStringLiteral("mm")));
    // The folder is taken away before the events are checked, so a failed check cannot leave the
    // settings blocked for later tests.
    ASSERT_TRUE(QDir(file).removeRecursively());
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    // Copied out before the list is cleared; a reference would be left pointing at a removed
    // element.
    const event reported = qv::test::reportedEvents().front();
    qv::test::reportedEvents().clear();

    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    QtErrorHandling::logErrorEvent(reported);
    QtErrorHandling::logErrorMessage(reported);
    // The streams are kept apart here, unlike in the test above, because the message has to be on
    // standard error and not on standard output.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string error = ::testing::internal::GetCapturedStderr();

    // The full wording, with the path filled in, also shows that the sentence on the settings
    // comes before the reason for the failure.
    const std::string said = QStringLiteral("The settings were not saved.\n"
                                            "Can't open the file '%1' for writing: "
                                            "Filename refers to a directory.")
                                 .arg(file)
                                 .toStdString();
    EXPECT_NE(error.find(said), std::string::npos) << error;
    EXPECT_EQ(out.find("settings"), std::string::npos) << out;
    EXPECT_TRUE(processExits.empty()) << "the fold was ended";
}

// The program's handlers in their order on the process dispatcher, registered once: the log
// lines, then the process-wide instance's report and box.
TEST_F(ErrorHandlingTest, theDispatcherHandsEventsToTheProcessWideInstance)
{
    QtErrorHandling::registerHandlers();
    // The second call must add nothing: handlers registered twice would give two reports and two
    // boxes below.
    QtErrorHandling::registerHandlers();
    const qv::test::LogCapture log;
    platform.boxAnswers = { 1000 };
    // The instance lives as long as the process and may hold reports of earlier tests, so the test
    // compares the growth and not the size.
    const int before = QtErrorHandling::instance()->reports().size();

    // Goes in through the public reporting call, so the dispatcher and not the test brings the
    // event to the handlers.
    toolbox::error::report("Cannot read 'box.quorvel3'", "no such file", TOOLBOX_ERROR_HERE(),
        event::kError | event::kWarning);
    drainEvents();

    EXPECT_EQ(QtErrorHandling::instance()->reports().size(), before + 1);
    EXPECT_EQ(boxTexts(), QStringList { "Cannot read 'box.quorvel3'" });
    const std::string written = log.added().toStdString();
    // Both positions are checked for npos before they are compared, because npos is the largest
    // value and a missing line could otherwise pass for a late one.
    const size_t eventLine = written.find("non-fatal event at location '");
    const size_t messageLine = written.find("WARNING:     Cannot read 'box.quorvel3'");
    ASSERT_NE(eventLine, std::string::npos);
    ASSERT_NE(messageLine, std::string::npos);
    EXPECT_LT(eventLine, messageLine);
}

struct QtMessageCase
{
    const char *what;
    QtMsgType type;
    const char *line; // empty: not logged
};

void PrintTo(const QtMessageCase &c, std::ostream *out) { *out << c.what; }

// Needs neither the window nor the recorders of the other tests, as logging a Qt message shows no
// box.
class QtMessageTest : public ::testing::TestWithParam<QtMessageCase>
{
};

TEST_P(QtMessageTest, qtMessagesAreLoggedByTheirLevel)
{
    const QtMessageCase &c = GetParam();
    const qv::test::LogCapture log;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Called directly with an empty context, so no source location takes part. The curly quotes
    // check that text outside ASCII reaches the log whole.
    logQtMessage(c.type, QMessageLogContext(), QStringLiteral("QML: binding loop on “width”"));
    const std::string console
        = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    const std::string expected = std::string(c.line) + "QML: binding loop on “width”";
    // An empty tag means that the level is dropped, so both the log and the console must stay
    // fully empty, not just lack this text.
    if (std::string(c.line).empty()) {
        EXPECT_EQ(log.added().toStdString(), "");
        EXPECT_EQ(console, "");
        return;
    }
    EXPECT_NE(log.added().toStdString().find(expected), std::string::npos)
        << log.added().toStdString();
    // On the console only the text is looked for; the tag is checked in the log alone.
    EXPECT_NE(console.find("QML: binding loop on “width”"), std::string::npos);
}

// A fatal Qt message has the same tag as a critical one, and logging it returns to the caller, or
// the checks after the call would not be reached.
INSTANTIATE_TEST_SUITE_P(Types, QtMessageTest,
    ::testing::Values(QtMessageCase { "debug", QtDebugMsg, "" },
        QtMessageCase { "info", QtInfoMsg, "INFORMATION: " },
        QtMessageCase { "warning", QtWarningMsg, "WARNING:     " },
        QtMessageCase { "critical", QtCriticalMsg, "ERROR:       " },
        QtMessageCase { "fatal", QtFatalMsg, "ERROR:       " }),
    qv::test::NameFromWhat());

} // namespace

#include "QtErrorHandlingTest.moc"
