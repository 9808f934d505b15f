// The whole path of a crash, with the program as a process on a private X display: the crashed
// run writes its dump and restarts itself; the restarted run copies the log, opens the folder
// (through xdg-open, here a recording stand-in first on PATH) and shows the "Fatal Error" box,
// which a Return key closes; then it ends with 0.

#include "tests/app/crash/CrashRun.h"
#include "tests/app/support/XDisplay.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/stat.h>

namespace {

using namespace qv::test;

class CrashReportProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_home.isValid());
        becomeSubreaper();
        QDir home(m_home.path());
        home.mkpath(QStringLiteral("bin"));
        qv::test::writeProgram(home.filePath(QStringLiteral("bin/xdg-open")),
            "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$QV_XDG_OPEN_RECORD\"\n");

        // Without a desktop named, Qt opens folders through the first xdg-open on PATH.
        QProcessEnvironment &environment = m_quorvel.environment();
        for (const char *desktop : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID" })
            environment.remove(QString::fromLatin1(desktop));
        environment.insert(QStringLiteral("PATH"),
            home.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("QV_XDG_OPEN_RECORD"), openerRecord());
    }

    QString folder() const { return m_quorvel.tempFolder() + QStringLiteral("/Quorvel"); }
    QString log() const { return m_quorvel.logFile(); }
    QString openerRecord() const { return m_home.filePath(QStringLiteral("xdg-open.txt")); }
    QString output() const { return m_home.filePath(QStringLiteral("output.txt")); }

    pid_t start(const QString &program, const QStringList &arguments)
    {
        return startProcess(program, arguments, m_quorvel.environment(), output());
    }

    // After the crash: the one dump and the report run it started, closed by a key.
    void expectReportClosedByKey(const sEnd &crashed, int signal, const QString &picture)
    {
        ASSERT_TRUE(crashed.finished);
        EXPECT_TRUE(crashed.signalled);
        EXPECT_EQ(crashed.code, signal);
        const QStringList dumps
            = QDir(folder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
        ASSERT_EQ(dumps.size(), 1) << readAll(output()).constData();
        m_id = QFileInfo(dumps.first()).completeBaseName();
        const QByteArray argument
            = "--crashdump=" + QFile::encodeName(folder() + QLatin1Char('/') + dumps.first());

        pid_t report = -1;
        ASSERT_TRUE(waitUntil(
            [&] { return (report = findProcessWithArgument(argument)) > 0; }, kPatienceMs))
            << "no report run\n"
            << readAll(output()).constData();
        closeReport(report, picture);
    }

    // The report run `report` opens the folder and shows its box; a Return key closes it and the
    // run ends with 0, the crashed run's log copied beside the dump.
    void closeReport(pid_t report, const QString &picture)
    {
        // The folder opens before the box shows.
        ASSERT_TRUE(
            waitUntil([this] { return readAll(openerRecord()).endsWith('\n'); }, kPatienceMs));
        EXPECT_EQ(readAll(openerRecord()).trimmed(), QUrl::fromLocalFile(folder()).toEncoded());

        const quint64 box = m_display.waitForWindow(QStringLiteral("^Fatal Error$"), kPatienceMs);
        ASSERT_NE(box, 0u) << readAll(output()).constData();
        const QImage image = m_display.waitForPicture(box, &hasDrawn, kPatienceMs);
        saveArtifact(image, picture);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << "the box shows no text";

        m_display.keys(box, QStringLiteral("Return"));
        const sEnd reportEnd = waitForEnd(report, kPatienceMs);
        EXPECT_TRUE(reportEnd.finished) << "the box did not close";
        EXPECT_FALSE(reportEnd.signalled);
        EXPECT_EQ(reportEnd.code, 0) << readAll(output()).constData();

        EXPECT_EQ(readAll(folder() + QLatin1Char('/') + m_id + QStringLiteral("_log.txt")),
            readAll(log()));
    }

    XDisplay m_display;
    QTemporaryDir m_home { privateRoot() + QStringLiteral("/crash-XXXXXX") };
    QuorvelProcess m_quorvel { m_display, m_home.path() };
    QString m_id;
};

// The window, once it has drawn, is sent SIGSEGV.
TEST_F(CrashReportProcessTest, theWindowSentSigsegvIsReported)
{
    const pid_t gui = start(QStringLiteral(QV_QUORVEL_EXE), {});
    ASSERT_GT(gui, 0);
    const auto stopGui = qScopeGuard([gui] { waitForEnd(gui, 0); });
    const quint64 window = m_display.waitForWindow(QStringLiteral("Quorvel$"), kPatienceMs);
    ASSERT_NE(window, 0u) << readAll(output()).constData();
    m_display.waitForPicture(window, &hasDrawn, kPatienceMs);
    ::kill(gui, SIGSEGV);

    expectReportClosedByKey(waitForEnd(gui, kPatienceMs), SIGSEGV, QStringLiteral("box"));
    EXPECT_TRUE(readAll(log()).contains("Quorvel 3.4.4, running on "));
}

// A batch fold waiting for its layout (a pipe nobody writes) is sent SIGABRT.
TEST_F(CrashReportProcessTest, aBatchFoldSentSigabrtIsReported)
{
    const QString layout = m_home.filePath(QStringLiteral("layout.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(layout).constData(), 0600), 0);
    const pid_t fold = start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--layout=") + layout,
            QStringLiteral("--output=") + m_home.filePath(QStringLiteral("box.obj")) });
    ASSERT_GT(fold, 0);
    // A fold that never reached its layout must not stay behind, waiting for ever.
    const auto stopFold = qScopeGuard([fold] { waitForEnd(fold, 0); });
    ASSERT_TRUE(
        waitUntil([this] { return readAll(log()).contains("Reading layout..."); }, kPatienceMs))
        << readAll(output()).constData();
    ::kill(fold, SIGABRT);

    expectReportClosedByKey(waitForEnd(fold, kPatienceMs), SIGABRT, QStringLiteral("box"));

    // The crashed run's log is left as it was.
    const QByteArray crashedLog = readAll(log());
    EXPECT_TRUE(crashedLog.contains("Quorvel 3.4.4, running on ")) << crashedLog.constData();
    EXPECT_TRUE(crashedLog.endsWith("Reading layout...\n")) << crashedLog.constData();
}

// A batch fold without a display (on a build server), waiting for its layout, is sent SIGABRT:
// the report run has no display for its box either and says the same on the console, with the
// log copied beside the dump, and ends with 0.
TEST_F(CrashReportProcessTest, aBatchFoldWithoutADisplayIsReportedOnTheConsole)
{
    m_quorvel.environment().remove(QStringLiteral("DISPLAY"));
    const QString layout = m_home.filePath(QStringLiteral("layout.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(layout).constData(), 0600), 0);
    const pid_t fold = start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--layout=") + layout,
            QStringLiteral("--output=") + m_home.filePath(QStringLiteral("box.obj")) });
    ASSERT_GT(fold, 0);
    const auto stopFold = qScopeGuard([fold] { waitForEnd(fold, 0); });
    ASSERT_TRUE(
        waitUntil([this] { return readAll(log()).contains("Reading layout..."); }, kPatienceMs))
        << readAll(output()).constData();
    ::kill(fold, SIGABRT);
    const sEnd crashed = waitForEnd(fold, kPatienceMs);
    ASSERT_TRUE(crashed.finished && crashed.signalled);
    const QStringList dumps = QDir(folder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1) << readAll(output()).constData();
    m_id = QFileInfo(dumps.first()).completeBaseName();

    pid_t report = -1;
    const QByteArray argument
        = "--crashdump=" + QFile::encodeName(folder() + QLatin1Char('/') + dumps.first());
    ASSERT_TRUE(
        waitUntil([&] { return (report = findProcessWithArgument(argument)) > 0; }, kPatienceMs)
        || readAll(output()).contains("Fatal Error"))
        << readAll(output()).constData();
    if (report > 0) {
        const sEnd reportEnd = waitForEnd(report, kPatienceMs);
        EXPECT_TRUE(reportEnd.finished);
        EXPECT_FALSE(reportEnd.signalled) << readAll(output()).constData();
        EXPECT_EQ(reportEnd.code, 0) << readAll(output()).constData();
    }
    EXPECT_TRUE(QString::fromLocal8Bit(readAll(output()))
                    .contains(QStringLiteral(
                        "Fatal Error\nSomething went wrong and Quorvel has crashed.\nPlease open "
                        "the folder:\n\n%1\n\nThen send the following files to "
                        "support@quillbarrow.com:\n\n%2.dmp\n%2_log.txt\n\nSorry about that.\n")
                                  .arg(folder(), m_id)))
        << readAll(output()).constData();
    EXPECT_EQ(
        readAll(folder() + QLatin1Char('/') + m_id + QStringLiteral("_log.txt")), readAll(log()));
    EXPECT_TRUE(readAll(openerRecord()).isEmpty()) << "no desktop to open the folder on";
}

// A fault on a pool thread of the program; the report run writes down its box's texts.
TEST_F(CrashReportProcessTest, aFaultOnAPoolThreadIsReportedWithBothFilesNamed)
{
    const QString boxes = m_home.filePath(QStringLiteral("boxes.txt"));
    m_quorvel.environment().insert(
        QStringLiteral("QV_CRASH_PROBE_FAULT"), QStringLiteral("pool_segv"));
    m_quorvel.environment().insert(QStringLiteral("QV_CRASH_PROBE_BOX"), boxes);
    const pid_t probe = start(QStringLiteral(QV_CRASH_PROBE), { QStringLiteral("--fold") });
    ASSERT_GT(probe, 0);

    expectReportClosedByKey(waitForEnd(probe, kPatienceMs), SIGSEGV, QStringLiteral("box"));

    const QList<QByteArray> box = readAll(boxes).split('\n');
    ASSERT_GE(box.size(), 4) << readAll(boxes).constData();
    EXPECT_EQ(box.value(1), "Fatal Error");
    EXPECT_EQ(box.value(2), "Something went wrong and Quorvel has crashed.");
    EXPECT_EQ(QString::fromUtf8(box.mid(3).join('\n')),
        QStringLiteral("Please open the folder:\n\n%1\n\nThen send the following files to "
                       "support@quillbarrow.com:\n\n%2.dmp\n%2_log.txt\n\nSorry about that.\n")
            .arg(folder(), m_id));
    EXPECT_TRUE(readAll(log()).contains("Quorvel 3.4.4, running on "));
}

// Started by hand with a dump path, beside the batch-fold option (the report wins), the program
// only shows the report: it opens no log of its own, so the crashed run's log stays as it was.
TEST_F(CrashReportProcessTest, aStartWithADumpPathShowsTheReportAndKeepsTheLog)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    m_id = QStringLiteral("8D2A7A51-1C44-4C1E-9B0A-25D5C1E0A001");
    QFile crashedLog(log());
    ASSERT_TRUE(crashedLog.open(QIODevice::WriteOnly));
    crashedLog.write("the crashed run\n");
    crashedLog.close();
    const pid_t report = start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--crashdump=%1/%2.dmp").arg(folder(), m_id) });
    ASSERT_GT(report, 0);

    closeReport(report, QStringLiteral("box"));

    EXPECT_EQ(readAll(log()), QByteArray("the crashed run\n"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
        QStringList({ m_id + QStringLiteral("_log.txt"), QStringLiteral("application.txt") }));
}

// A desktop that cannot open the dump's folder (xdg-open ends with 3): beside the report, a box
// names the folder that could not be opened, whose path the report gives too.
TEST_F(CrashReportProcessTest, aDumpFolderTheDesktopCannotOpenIsNamed)
{
    qv::test::writeProgram(m_home.filePath(QStringLiteral("bin/xdg-open")),
        "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$QV_XDG_OPEN_RECORD\"\nexit 3\n");
    ASSERT_TRUE(QDir().mkpath(folder()));
    m_id = QStringLiteral("8D2A7A51-1C44-4C1E-9B0A-25D5C1E0A002");
    const pid_t report = start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--crashdump=%1/%2.dmp").arg(folder(), m_id) });
    ASSERT_GT(report, 0);
    const auto stopReport = qScopeGuard([report] { waitForEnd(report, 0); });

    const quint64 failure = m_display.waitForWindow(QStringLiteral("^Quorvel$"), kPatienceMs);
    ASSERT_NE(failure, 0u) << readAll(output()).constData();
    EXPECT_EQ(readAll(openerRecord()).trimmed(), QUrl::fromLocalFile(folder()).toEncoded());
    saveArtifact(m_display.waitForPicture(failure, &hasDrawn, kPatienceMs),
        QStringLiteral("folder-not-opened"));
    m_display.keys(failure, QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil(
        [&] { return m_display.findWindow(QStringLiteral("^Quorvel$")) == 0; }, kPatienceMs));
    EXPECT_TRUE(
        readAll(output()).contains("The desktop could not open " + QFile::encodeName(folder())))
        << readAll(output()).constData();

    const quint64 box = m_display.waitForWindow(QStringLiteral("^Fatal Error$"), kPatienceMs);
    ASSERT_NE(box, 0u);
    m_display.keys(box, QStringLiteral("Return"));
    const sEnd end = waitForEnd(report, kPatienceMs);
    EXPECT_TRUE(end.finished) << "the report did not close";
    EXPECT_EQ(end.code, 0) << readAll(output()).constData();
}

} // namespace
