#include "tests/support/TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <unistd.h>

namespace {

struct sProcessRun
{
    int exitCode = -1000;
    QByteArray out;
    QByteArray err;
};

// Runs the program the way a build server would: no display and no platform chosen, unless
// the case asks for the offscreen platform.
sProcessRun runQuorvel(const QStringList &arguments, bool offscreen = false)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    sProcessRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString logFolder() { return QDir::tempPath() + QStringLiteral("/Quorvel"); }

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ProgramCase
{
    const char *name;
    std::vector<const char *> arguments;
    bool offscreen;
    int exitStatus; // as the shell sees it: -1 is 255, -3 is 253
    const char *errorText;
    bool usage;
};

void PrintTo(const ProgramCase &c, std::ostream *out) { *out << c.name; }

class ProgramProcessTest : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(ProgramProcessTest, runsTheModeAndEndsWithItsCode)
{
    const ProgramCase &c = GetParam();
    QStringList arguments;
    for (const char *argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));

    const sProcessRun run = runQuorvel(arguments, c.offscreen);

    EXPECT_EQ(run.exitCode, c.exitStatus) << run.err.constData();
    EXPECT_TRUE(run.err.contains(c.errorText)) << run.err.constData();
    EXPECT_EQ(run.out.contains("Usage:"), c.usage) << run.out.constData();
}

const char *const kNoSourceLine
    = "--fold parameter requires either --layout or --svg parameter to specify the source\n";

INSTANTIATE_TEST_SUITE_P(Modes, ProgramProcessTest,
    ::testing::Values(ProgramCase { "foldWithoutSource", { "--fold", "--output=a.obj" }, false, 1,
                          kNoSourceLine, false },
        ProgramCase { "foldBeatsInstaller", { "--install-plugins=plan", "--fold" }, false, 1,
            kNoSourceLine, false },
        ProgramCase { "foldLayout", { "--fold", "--layout=a.json", "--output=a.obj" }, false, 1,
            "Layout file 'a.json' does not exist.\n", false },
        ProgramCase { "foldSvg", { "--fold", "--svg=a.svg", "--output=a.obj" }, false, 1,
            "SVG file 'a.svg' does not exist.\n", false },
        ProgramCase { "installerWithoutPlan", { "--install-plugins=" }, false, 253,
            "Invalid command line parameter, installer got no files.", false },
        ProgramCase { "uninstall", { "--uninstall-plugins" }, false, 0, "", false }),
    [](const ::testing::TestParamInfo<ProgramCase> &row) { return std::string(row.param.name); });

TEST(ProgramLogTest, batchRunWritesTheBannerToTheApplicationLog)
{
    const sProcessRun run = runQuorvel({ QStringLiteral("--fold") });
    ASSERT_EQ(run.exitCode, 1);
    const QByteArray log = readFile(logFolder() + QStringLiteral("/application.txt"));
    EXPECT_TRUE(log.contains("Quorvel 3.4.4, running on ")) << log.constData();
    EXPECT_TRUE(run.out.contains("Quorvel 3.4.4, running on "));
    EXPECT_FALSE(QFile::exists(logFolder() + QStringLiteral("/application.txt.lock")));
}

TEST(ProgramLogTest, runBesideARunningInstanceKeepsThatInstancesLog)
{
    ASSERT_TRUE(QDir().mkpath(logFolder()));
    for (const QString &old :
        QDir(logFolder()).entryList({ QStringLiteral("application-*.txt") }, QDir::Files))
        QFile::remove(logFolder() + QLatin1Char('/') + old);
    const QString mainLog = logFolder() + QStringLiteral("/application.txt");
    {
        QFile file(mainLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("running instance line\n");
    }
    QLockFile runningInstance(mainLog + QStringLiteral(".lock"));
    ASSERT_TRUE(runningInstance.tryLock(0));

    const sProcessRun run = runQuorvel({ QStringLiteral("--fold") });
    ASSERT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(mainLog), QByteArray("running instance line\n"));
    const QStringList ownLogs
        = QDir(logFolder()).entryList({ QStringLiteral("application-*.txt") }, QDir::Files);
    ASSERT_EQ(ownLogs.size(), 1);
    EXPECT_TRUE(readFile(logFolder() + QLatin1Char('/') + ownLogs.first())
                    .contains("Quorvel 3.4.4, running on "));

    runningInstance.unlock();
    ASSERT_EQ(runQuorvel({ QStringLiteral("--fold") }).exitCode, 1);
    EXPECT_FALSE(readFile(mainLog).contains("running instance line"));
}

// ---------------------------------------------------------------------------------------------
// A window start without a display says so and ends before it writes anything.

struct DisplayCase
{
    const char *name;
    std::vector<const char *> arguments;
    std::vector<std::pair<const char *, const char *>> environment; // set; the rest removed
    const char *reason;
};

void PrintTo(const DisplayCase &c, std::ostream *out) { *out << c.name; }

class ProgramDisplayTest : public ::testing::TestWithParam<DisplayCase>
{
};

// An X display number nothing listens on, neither on its abstract nor on its file socket.
QString silentDisplay()
{
    for (int number = 7000 + int(::getpid() % 1000);; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

TEST_P(ProgramDisplayTest, windowWithoutADisplayPrintsTheUsageAndEndsWithOne)
{
    const DisplayCase &c = GetParam();
    const QString home = QDir(qv::test::privateRoot())
                             .filePath(QStringLiteral("no-display-") + QLatin1String(c.name));
    QDir(home).removeRecursively();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    for (const char *folder : { "config", "data", "tmp" }) {
        ASSERT_TRUE(QDir().mkpath(home + QLatin1Char('/') + QLatin1String(folder)));
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(folder).toUpper()),
            home + QLatin1Char('/') + QLatin1String(folder));
    }
    environment.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    for (const auto &[name, value] : c.environment) {
        environment.insert(QString::fromLatin1(name),
            QString::fromLatin1(value).replace(QStringLiteral("{silent}"), silentDisplay()));
    }
    QStringList arguments;
    for (const char *argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home);
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.constData();
    EXPECT_EQ(process.exitCode(), 1) << err.constData();
    const QString reason = QString::fromLatin1(c.reason).replace(
        QStringLiteral("{silent}"), environment.value(QStringLiteral("DISPLAY")));
    EXPECT_TRUE(QString::fromUtf8(err).contains(reason)) << reason.toStdString() << "\n"
                                                         << err.constData();
    EXPECT_TRUE(out.contains("Without a display, Quorvel folds from the command line:\nUsage:\n"
                             "    Quorvel --fold --layout=layout.json --output=model.obj "))
        << out.constData();
    // No log, no settings, no data folders, no crash dump folder: only what the test made.
    QStringList written;
    for (QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
             QDirIterator::Subdirectories);
         it.hasNext();)
        written.append(QDir(home).relativeFilePath(it.next()));
    written.sort();
    EXPECT_EQ(written, QStringList({ "config", "data", "tmp" }));
}

const char *const kNoDisplay
    = "The window needs a display, and there is none: neither $DISPLAY nor $WAYLAND_DISPLAY "
      "is set.\n";

INSTANTIATE_TEST_SUITE_P(Starts, ProgramDisplayTest,
    ::testing::Values(DisplayCase { "untitled", {}, {}, kNoDisplay },
        DisplayCase { "withAProject", { "box.quorvel3" }, {}, kNoDisplay },
        DisplayCase { "onTheXPlatform", {}, { { "QT_QPA_PLATFORM", "xcb" } }, kNoDisplay },
        DisplayCase { "onTheXPlatformInAWaylandSession", { "-platform", "xcb" },
            { { "WAYLAND_DISPLAY", "wayland-0" } },
            "The window needs a display: its platform is X, and $DISPLAY is not set.\n" },
        DisplayCase { "onAnXDisplayThatDoesNotAnswer", {}, { { "DISPLAY", "{silent}" } },
            "The window needs a display, and the display '{silent}' ($DISPLAY) does not "
            "answer.\n" }),
    [](const ::testing::TestParamInfo<DisplayCase> &row) { return std::string(row.param.name); });

} // namespace
