#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <vector>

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

} // namespace
