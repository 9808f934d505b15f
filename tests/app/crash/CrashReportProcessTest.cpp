// The whole path of a crash, with the program as a process on the display: the crashed run
// writes its dump and restarts itself; the restarted run copies the log, opens the folder
// (through xdg-open, here a recording stand-in first on PATH) and shows the "Fatal Error" box,
// which a Return key from xdotool closes; then it ends with 0.

#include "tests/app/crash/CrashRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/stat.h>

namespace {

using namespace qv::test;

constexpr int kTimeoutMs = 60000;

QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(kTimeoutMs))
        return QByteArray();
    return process.readAllStandardOutput().trimmed();
}

class CrashReportProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        becomeSubreaper();
        QDir root(m_root.path());
        root.mkpath(QStringLiteral("tmp"));
        root.mkpath(QStringLiteral("bin"));
        const QString opener = root.filePath(QStringLiteral("bin/xdg-open"));
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$QV_XDG_OPEN_RECORD\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char *desktop : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID" })
            m_environment.remove(QString::fromLatin1(desktop));
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("TMPDIR"), tmp());
        m_environment.insert(QStringLiteral("PATH"),
            root.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                + m_environment.value(QStringLiteral("PATH")));
        m_environment.insert(QStringLiteral("QV_XDG_OPEN_RECORD"), openerRecord());
    }

    QString tmp() const { return m_root.filePath(QStringLiteral("tmp")); }
    QString folder() const { return tmp() + QStringLiteral("/Quorvel"); }
    QString log() const { return folder() + QStringLiteral("/application.txt"); }
    QString openerRecord() const { return m_root.filePath(QStringLiteral("xdg-open.txt")); }
    QString output() const { return m_root.filePath(QStringLiteral("output.txt")); }

    // After the crash: the one dump, the report run it started, its box closed by a key.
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
        ASSERT_TRUE(
            waitUntil([&] { return (report = findProcessWithArgument(argument)) > 0; }, kTimeoutMs))
            << "no report run\n"
            << readAll(output()).constData();
        closeReport(report, picture);
    }

    // The report run `report` opens the folder, shows its box; a Return key closes it and the
    // run ends with 0, the crashed run's log copied beside the dump.
    void closeReport(pid_t report, const QString &picture)
    {
        // The folder opens before the box shows.
        ASSERT_TRUE(
            waitUntil([this] { return readAll(openerRecord()).endsWith('\n'); }, kTimeoutMs));
        EXPECT_EQ(readAll(openerRecord()).trimmed(), QUrl::fromLocalFile(folder()).toEncoded());

        QByteArray window;
        ASSERT_TRUE(waitUntil(
            [&] {
                window = runTool(QStringLiteral("xdotool"),
                    { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--pid"), QString::number(report), QStringLiteral("--name"),
                        QStringLiteral("^Fatal Error$") })
                             .split('\n')
                             .value(0);
                return !window.isEmpty();
            },
            kTimeoutMs))
            << readAll(output()).constData();

        keepPicture(window, picture);

        // Tests running beside this one on the display may take the input focus between the
        // two calls; the key then went elsewhere and is pressed again.
        sEnd reportEnd;
        for (int attempt = 0; attempt < 10 && !reportEnd.finished; ++attempt) {
            runTool(QStringLiteral("xdotool"),
                { QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                    QString::fromLatin1(window) });
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Return") });
            reportEnd = waitForEnd(report, 3000, false);
        }
        if (!reportEnd.finished)
            waitForEnd(report, 0);
        EXPECT_TRUE(reportEnd.finished) << "the box did not close";
        EXPECT_FALSE(reportEnd.signalled);
        EXPECT_EQ(reportEnd.code, 0);

        EXPECT_EQ(readAll(folder() + QLatin1Char('/') + m_id + QStringLiteral("_log.txt")),
            readAll(log()));
    }

    // The box as drawn, kept in the test pictures and checked for drawn text and icon.
    void keepPicture(const QByteArray &window, const QString &name)
    {
        const QString artifacts = QStringLiteral(QV_TEST_ARTIFACTS);
        QDir().mkpath(artifacts);
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(static_cast<WId>(window.toULongLong()))
                                 .toImage();
        ASSERT_FALSE(image.isNull());
        image.save(artifacts + QLatin1Char('/') + name);
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 8) << "the box looks empty: " << name.toStdString();
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QString m_id;
};

// A batch fold waiting for its layout (a pipe nobody writes) is sent SIGABRT.
TEST_F(CrashReportProcessTest, aBatchFoldSentSigabrtIsReported)
{
    const QString layout = m_root.filePath(QStringLiteral("layout.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(layout).constData(), 0600), 0);
    const pid_t fold = startProcess(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--layout=") + layout,
            QStringLiteral("--output=") + m_root.filePath(QStringLiteral("box.obj")) },
        m_environment, output());
    ASSERT_GT(fold, 0);
    // A fold that never reached its layout must not stay behind, waiting for ever.
    const auto stopFold = qScopeGuard([fold] { waitForEnd(fold, 0); });
    ASSERT_TRUE(
        waitUntil([this] { return readAll(log()).contains("Reading layout..."); }, kTimeoutMs))
        << readAll(output()).constData();
    ::kill(fold, SIGABRT);

    expectReportClosedByKey(
        waitForEnd(fold, kTimeoutMs), SIGABRT, QStringLiteral("crash_report_batch_fold.png"));

    // The crashed run's log is left as it was.
    const QByteArray crashedLog = readAll(log());
    EXPECT_TRUE(crashedLog.contains("Quorvel 3.4.4, running on ")) << crashedLog.constData();
    EXPECT_TRUE(crashedLog.endsWith("Reading layout...\n")) << crashedLog.constData();
}

// A fault on a pool thread of the program; the report run writes down its box's texts.
TEST_F(CrashReportProcessTest, aFaultOnAPoolThreadIsReportedWithBothFilesNamed)
{
    const QString boxes = m_root.filePath(QStringLiteral("boxes.txt"));
    m_environment.insert(QStringLiteral("QV_CRASH_PROBE_FAULT"), QStringLiteral("pool_segv"));
    m_environment.insert(QStringLiteral("QV_CRASH_PROBE_BOX"), boxes);
    const pid_t probe = startProcess(
        QStringLiteral(QV_CRASH_PROBE), { QStringLiteral("--fold") }, m_environment, output());
    ASSERT_GT(probe, 0);

    expectReportClosedByKey(
        waitForEnd(probe, kTimeoutMs), SIGSEGV, QStringLiteral("crash_report_pool_thread.png"));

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
    const pid_t report = startProcess(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--crashdump=%1/%2.dmp").arg(folder(), m_id) },
        m_environment, output());
    ASSERT_GT(report, 0);

    closeReport(report, QStringLiteral("crash_report_started_by_hand.png"));

    EXPECT_EQ(readAll(log()), QByteArray("the crashed run\n"));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
        QStringList({ m_id + QStringLiteral("_log.txt"), QStringLiteral("application.txt") }));
}

} // namespace
