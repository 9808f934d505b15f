// The runner of the tests that need root's rights: a test it runs again passes only where that
// run shows the test ran to its end and passed as root of namespaces of its own, whatever exit
// code in-own-namespaces gives. The table runs the sample again as a child process of this
// program, with stand-ins for the programs in-own-namespaces calls first on its PATH; the script
// takes root's branch or a plain user's as the test runs, and meets the stand-ins in both.
#include "tests/support/OwnNamespaces.h"
#include "tests/support/Patience.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include <unistd.h>

namespace {

const QString kSample = QStringLiteral("OwnNamespacesTest.runsAgainAsRootOfNamespacesOfItsOwn");
// How the sample ends in its namespaces in a child run: "failing", "skipped", or (unset) passing.
constexpr const char *kSampleEnding = "QV_TEST_SAMPLE_ENDING";

// The network interfaces this process's network namespace holds.
QStringList networkInterfaces()
{
    QFile devices(QStringLiteral("/proc/net/dev"));
    if (!devices.open(QIODevice::ReadOnly))
        return { QStringLiteral("(/proc/net/dev unreadable)") };
    QStringList names;
    // Two lines of headings, then one line an interface: "    lo: 1234 ...".
    const QList<QByteArray> lines = devices.readAll().split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            names.append(QString::fromLatin1(lines[i].left(colon).trimmed()));
    }
    return names;
}

// In the suite, the ordinary case: it runs again as root of namespaces of its own, where it
// mounts a disk and sees no network but its own loopback, and passes.
TEST(OwnNamespacesTest, runsAgainAsRootOfNamespacesOfItsOwn)
{
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    EXPECT_EQ(::geteuid(), 0u);
    EXPECT_EQ(networkInterfaces(), QStringList { QStringLiteral("lo") });
    const qv::test::SmallDisk disk(
        QDir(qv::test::privateRoot()).filePath(QStringLiteral("disk")), qint64(1) << 20);
    const QByteArray ending = qgetenv(kSampleEnding);
    if (ending == "failing")
        ADD_FAILURE() << "the sample fails in its namespaces";
    else if (ending == "skipped")
        GTEST_SKIP() << "the sample stands for a test that gives up in its namespaces";
}

// A program of the child's PATH: the body of a shell script, where @UNSHARE@ stands for the
// system's unshare.
struct StandIn
{
    const char *name;
    const char *script;
};

struct RunCase
{
    const char *what;
    std::vector<StandIn> standIns;
    const char *ending; // kSampleEnding's value in the child, or null
    bool passes;
    std::vector<const char *> said; // texts of the child's output
};
void PrintTo(const RunCase &c, std::ostream *out) { *out << c.what; }

class OwnNamespacesRunTest : public ::testing::TestWithParam<RunCase>
{
};

TEST_P(OwnNamespacesRunTest, passesOnlyWhereTheTestRanAndPassedThere)
{
    const RunCase &c = GetParam();
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    ASSERT_FALSE(unshare.isEmpty()) << "no unshare (util-linux) on PATH";
    const QTemporaryDir standIns(QDir::tempPath() + QStringLiteral("/stand-ins-XXXXXX"));
    ASSERT_TRUE(standIns.isValid());
    for (const StandIn &standIn : c.standIns) {
        QFile program(standIns.filePath(QString::fromLatin1(standIn.name)));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly)) << program.fileName().toStdString();
        program.write(QByteArray("#!/bin/sh\n")
            + QByteArray(standIn.script).replace("@UNSHARE@", QFile::encodeName(unshare)));
        program.close();
        ASSERT_TRUE(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
            | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"),
        standIns.path() + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    if (c.ending)
        environment.insert(QString::fromLatin1(kSampleEnding), QString::fromLatin1(c.ending));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + kSample });
    ASSERT_TRUE(child.waitForFinished(qv::test::kPatienceMs))
        << "the child run took over " << qv::test::kPatienceMs << " ms";
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode() == 0, c.passes) << "exit code " << child.exitCode() << ":\n"
                                               << output.toStdString();
    for (const char *text : c.said)
        EXPECT_TRUE(output.contains(QString::fromUtf8(text))) << "no \"" << text << "\" in:\n"
                                                              << output.toStdString();
}

// An unshare that runs the program it is given in the namespaces it was called in.
constexpr const char *kUnshareInPlace = "while [ \"${1#-}\" != \"$1\" ]; do shift; done\n"
                                        "exec \"$@\"\n";
// What `unshare` says where the system refuses a namespace.
constexpr const char *kUnshareRefused
    = "echo 'unshare: unshare failed: Operation not permitted' >&2\nexit 1\n";

INSTANTIATE_TEST_SUITE_P(Runs, OwnNamespacesRunTest,
    ::testing::Values(
        RunCase { "passing there", {}, nullptr, true,
            { "[ namespaces ] OwnNamespacesTest.runsAgainAsRootOfNamespacesOfItsOwn runs again as "
              "root of namespaces of its own",
                "[  PASSED  ] 1 test" } },
        RunCase { "the system refuses", { { "unshare", kUnshareRefused } }, nullptr, false,
            { "unshare: unshare failed: Operation not permitted",
                "the system refuses the namespaces "
                "OwnNamespacesTest.runsAgainAsRootOfNamespacesOfItsOwn needs" } },
        RunCase { "failing there", {}, "failing", false,
            { "the sample fails in its namespaces", "failed as root of its own namespaces" } },
        RunCase { "skipped there", {}, "skipped", false,
            { "its report gives its result there as SKIPPED" } },
        RunCase { "exit code 0 without a run", { { "unshare", "exit 0\n" } }, nullptr, false,
            { "in-own-namespaces ended with exit code 0, yet "
              "OwnNamespacesTest.runsAgainAsRootOfNamespacesOfItsOwn did not run and pass",
                "it left no report of a run of it there" } },
        RunCase { "exit code 0 after failing there",
            { { "unshare", "\"@UNSHARE@\" \"$@\"\nexit 0\n" } }, "failing", false,
            { "the sample fails in its namespaces", "its report lists failures there" } },
        // The stand-in ip keeps the script's `ip link set lo up` off the machine's own network.
        RunCase { "in the caller's namespaces",
            { { "unshare", kUnshareInPlace }, { "ip", "exit 0\n" } }, nullptr, false,
            { "not in namespaces of its own", "failed as root of its own namespaces" } }),
    qv::test::NameFromWhat());

} // namespace
