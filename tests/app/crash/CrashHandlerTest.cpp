#include "app/crash/DumpFile.h"
#include "tests/app/crash/CrashRun.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdint>

namespace {

using namespace qv::test;

// One run of the crash probe in a temporary folder of its own: the probe starts as the program
// does in batch-fold mode, commits `fault`, and its restart records its argument.
class ProbeRun
{
public:
    explicit ProbeRun(const QString &fault, const QString &dumpFolder = QString())
    {
        becomeSubreaper();
        QDir(m_root.path()).mkpath(QStringLiteral("tmp"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), tmp());
        environment.insert(QStringLiteral("QV_CRASH_PROBE_FAULT"), fault);
        environment.insert(QStringLiteral("QV_CRASH_PROBE_RECORD"), recordFile());
        if (!dumpFolder.isEmpty())
            environment.insert(QStringLiteral("QV_CRASH_PROBE_FOLDER"), dumpFolder);
        const pid_t pid = startProcess(QStringLiteral(QV_CRASH_PROBE), { QStringLiteral("--fold") },
            environment, m_root.filePath(QStringLiteral("output.txt")));
        end = waitForEnd(pid, kPatienceMs);
    }

    QString tmp() const { return m_root.filePath(QStringLiteral("tmp")); }
    QString logFolder() const { return tmp() + QStringLiteral("/Quorvel"); }
    QString recordFile() const { return m_root.filePath(QStringLiteral("restarts.txt")); }
    QByteArray output() const { return readAll(m_root.filePath(QStringLiteral("output.txt"))); }

    // The restarts' lines "<pid> <argument>", once the first has come.
    QList<QByteArray> restarts(int timeoutMs) const
    {
        waitUntil([this] { return readAll(recordFile()).endsWith('\n'); }, timeoutMs);
        QList<QByteArray> lines = readAll(recordFile()).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }

    sEnd end;

private:
    QTemporaryDir m_root;
};

// The restart's argument, after checking that the restarted program ended with 0.
QString restartArgument(const ProbeRun &run)
{
    const QList<QByteArray> restarts = run.restarts(kPatienceMs);
    if (restarts.size() != 1) {
        ADD_FAILURE() << "restarts: " << restarts.size() << "\n" << run.output().constData();
        return QString();
    }
    const QList<QByteArray> fields = restarts.first().split(' ');
    const sEnd restartEnd = waitForEnd(static_cast<pid_t>(fields.value(0).toInt()), kPatienceMs);
    EXPECT_TRUE(restartEnd.finished && !restartEnd.signalled && restartEnd.code == 0);
    return QString::fromUtf8(fields.value(1));
}

struct FaultCase
{
    const char *fault;
    int signal;
    bool poolThread;
};

void PrintTo(const FaultCase &c, std::ostream *out) { *out << c.fault; }

class CrashFaultTest : public ::testing::TestWithParam<FaultCase>
{
};

TEST_P(CrashFaultTest, writesTheDumpRestartsWithItAndEndsWithTheSignal)
{
    const FaultCase &c = GetParam();
    const ProbeRun run(QString::fromLatin1(c.fault));

    ASSERT_TRUE(run.end.finished) << "the crashed program did not end";
    EXPECT_TRUE(run.end.signalled) << run.output().constData();
    EXPECT_EQ(run.end.code, c.signal);

    const QStringList dumps
        = QDir(run.logFolder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1) << run.output().constData();
    const QString dumpPath = run.logFolder() + QLatin1Char('/') + dumps.first();
    EXPECT_EQ(restartArgument(run), QStringLiteral("--crashdump=") + dumpPath);
    EXPECT_TRUE(QFileInfo(dumps.first())
                    .completeBaseName()
                    .contains(QRegularExpression(
                        QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))));
    EXPECT_EQ(QFileInfo(dumpPath).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    const app::crash::sDump dump = app::crash::readDump(QFile::encodeName(dumpPath).toStdString());
    EXPECT_TRUE(dump.complete);
    ASSERT_TRUE(dump.crash);
    EXPECT_EQ(dump.crash->signal, c.signal);
    EXPECT_EQ(dump.crash->tid != dump.crash->pid, c.poolThread);
    if (c.poolThread) {
        EXPECT_EQ(dump.threadName, "Thread (pooled)");
    }
    EXPECT_EQ(
        QString::fromStdString(dump.logFile), run.logFolder() + QStringLiteral("/application.txt"));
    EXPECT_EQ(dump.machine, 62u);
    ASSERT_EQ(dump.registers.size(), 23u);
    ASSERT_FALSE(dump.returnAddresses.empty());
    EXPECT_EQ(dump.returnAddresses.front(), dump.registers[16]); // rip
    EXPECT_FALSE(dump.stackScan.empty());
    EXPECT_NE(dump.memoryMap.find(QV_CRASH_PROBE), std::string::npos);

    // The faulting instruction lies in the probe, except for abort(), which raises in the C
    // library; the reader places it.
    QProcess reader;
    reader.start(QStringLiteral(QV_CRASH_DUMP_READER), { dumpPath });
    ASSERT_TRUE(reader.waitForFinished(kPatienceMs));
    EXPECT_EQ(reader.exitCode(), 0);
    const QByteArray text = reader.readAllStandardOutput();
    EXPECT_TRUE(text.contains("Signal: " + QByteArray(app::crash::signalName(c.signal).c_str())))
        << text.constData();
    const QByteArray firstFrame = text.mid(text.indexOf("  #0 "), 200);
    EXPECT_EQ(firstFrame.left(firstFrame.indexOf('\n')).contains(QV_CRASH_PROBE "+0x"),
        c.signal != SIGABRT)
        << text.constData();
    EXPECT_TRUE(text.contains("Memory map:\n"));
}

INSTANTIATE_TEST_SUITE_P(Faults, CrashFaultTest,
    ::testing::Values(FaultCase { "segv", SIGSEGV, false }, FaultCase { "abort", SIGABRT, false },
        FaultCase { "ill", SIGILL, false }, FaultCase { "fpe", SIGFPE, false },
        FaultCase { "bus", SIGBUS, false }, FaultCase { "stack_overflow", SIGSEGV, false },
        FaultCase { "pool_segv", SIGSEGV, true }),
    [](const ::testing::TestParamInfo<FaultCase> &row) { return std::string(row.param.fault); });

// The scan of the stack keeps the words that point into code: a word at a mapping's last byte
// is kept, one at its end (the first byte past it, no code) is not.
TEST(CrashStackScan, keepsTheLastByteOfAMappingAndNotItsEnd)
{
    const ProbeRun run(QStringLiteral("mapping_end"));
    ASSERT_TRUE(run.end.finished && run.end.signalled) << run.output().constData();
    const QRegularExpressionMatch said
        = QRegularExpression(QStringLiteral("code ends at ([0-9a-f]+)"))
              .match(QString::fromUtf8(run.output()));
    ASSERT_TRUE(said.hasMatch()) << run.output().constData();
    const std::uint64_t end = said.captured(1).toULongLong(nullptr, 16);
    ASSERT_NE(end, 0u) << "every mapping of code is followed by another";
    const QStringList dumps
        = QDir(run.logFolder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1) << run.output().constData();
    const app::crash::sDump dump = app::crash::readDump(
        QFile::encodeName(run.logFolder() + QLatin1Char('/') + dumps.first()).toStdString());
    const auto scanned = [&dump](std::uint64_t word) {
        return std::find(dump.stackScan.cbegin(), dump.stackScan.cend(), word)
            != dump.stackScan.cend();
    };
    EXPECT_TRUE(scanned(end - 1)) << std::hex << end - 1;
    EXPECT_FALSE(scanned(end)) << std::hex << end;
}

// While another thread holds the allocator's lock (and two more wait for it), the handler still
// writes the dump and restarts: it allocates nothing. Repeated, since a handler that allocates
// only sometimes would pass once by luck.
class CrashAllocatorTest : public ::testing::TestWithParam<int>
{
};

TEST_P(CrashAllocatorTest, restartsWhileAnotherThreadHoldsTheAllocatorLock)
{
    const ProbeRun run(QStringLiteral("allocator_held"));
    ASSERT_TRUE(run.end.finished) << "the crash handler hung";
    EXPECT_TRUE(run.end.signalled);
    EXPECT_EQ(run.end.code, SIGSEGV);
    EXPECT_TRUE(restartArgument(run).startsWith(QStringLiteral("--crashdump=")));
    const QStringList dumps
        = QDir(run.logFolder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(app::crash::readDump(
        QFile::encodeName(run.logFolder() + QLatin1Char('/') + dumps.first()).toStdString())
                    .complete);
}

INSTANTIATE_TEST_SUITE_P(
    Repeated, CrashAllocatorTest, ::testing::Range(0, 5), ::testing::PrintToStringParamName());

TEST(CrashHandlerTest, twoThreadsCrashingTogetherGiveOneDumpAndOneRestart)
{
    const ProbeRun run(QStringLiteral("two_threads"));
    ASSERT_TRUE(run.end.finished);
    EXPECT_EQ(run.end.code, SIGSEGV);
    EXPECT_TRUE(restartArgument(run).startsWith(QStringLiteral("--crashdump=")));
    EXPECT_EQ(QDir(run.logFolder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files).size(), 1);
}

TEST(CrashHandlerTest, aFaultInsideTheHandlerEndsTheProcessWithoutLooping)
{
    const ProbeRun run(QStringLiteral("inside_handler"));
    ASSERT_TRUE(run.end.finished) << "the handler looped";
    EXPECT_TRUE(run.end.signalled);
    EXPECT_EQ(run.end.code, SIGSEGV);
    EXPECT_TRUE(run.restarts(0).isEmpty());
}

// The probe arms the handler for an absolute folder before the program's start-up, whose own
// call is then ignored; the folder and its parents are made by the crash.
TEST(CrashHandlerTest, anAbsoluteFolderIsTheDumpFolderAndIsMadeByTheCrash)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("not/yet/there"));
    const ProbeRun run(QStringLiteral("segv"), folder);
    ASSERT_TRUE(run.end.finished);
    const QStringList dumps = QDir(folder).entryList({ QStringLiteral("*.dmp") }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_EQ(restartArgument(run), QStringLiteral("--crashdump=%1/%2").arg(folder, dumps.first()));
    EXPECT_TRUE(
        QDir(run.logFolder()).entryList({ QStringLiteral("*.dmp") }, QDir::Files).isEmpty());
}

// A dump that cannot be written (its folder cannot be made) still restarts the program, whose
// report then names the missing file.
TEST(CrashHandlerTest, aFailedDumpStillRestarts)
{
    QTemporaryDir root;
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = root.filePath(QStringLiteral("file/dumps"));
    const ProbeRun run(QStringLiteral("segv"), folder);
    ASSERT_TRUE(run.end.finished);
    EXPECT_EQ(run.end.code, SIGSEGV);
    const QString argument = restartArgument(run);
    EXPECT_TRUE(argument.startsWith(QStringLiteral("--crashdump=") + folder + QLatin1Char('/')))
        << argument.toStdString();
    EXPECT_FALSE(QFile::exists(argument.mid(12)));
}

} // namespace
