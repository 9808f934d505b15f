// The real program's batch fold exporting into a folder it may write but not search (another
// user's of mode 0722), run without privileges: the side files' names cannot be asked for, so
// the export stops at once with the system's reason and writes nothing.
#include "tests/support/Sanitizers.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

#include <sys/stat.h>

namespace {

const QString kLayout = QStringLiteral(QV_SAMPLES "/30x30 Pizza Box.json");
#ifdef QV_ADDRESS_SANITIZER
constexpr qint64 kWithinMs = 5000;
#else
constexpr qint64 kWithinMs = 1000;
#endif

struct sRun
{
    int exitCode = -1000; // -1000: still running after its time, then killed
    QString out; // standard output and error together
    qint64 elapsedMs = 0;
};

// `quorvel --fold` of the pizza box into `output`, without privileges when asked; killed when it
// runs longer than `timeoutMs`.
sRun fold(const QString &output, bool unprivileged, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList command = QStringList { QStringLiteral(QV_QUORVEL_EXE), QStringLiteral("--fold"),
        QStringLiteral("--layout=") + kLayout, QStringLiteral("--output=") + output };
    if (unprivileged)
        command = qv::test::commandWithoutPrivileges(command.front(), command.mid(1));
    QElapsedTimer clock;
    clock.start();
    process.start(command.front(), command.mid(1));
    sRun run;
    const bool ended = process.waitForFinished(timeoutMs);
    run.elapsedMs = clock.elapsed();
    if (!ended)
        process.kill();
    process.waitForFinished();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    if (ended && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

struct sFolderCase
{
    const char *what;
    const char *format; // the suffix of the export
    const char *other; // the suffix of another model already in the folder; null: none
};

void PrintTo(const sFolderCase &c, std::ostream *out) { *out << c.what; }

class UnsearchableFolderTest : public ::testing::TestWithParam<sFolderCase>
{
};

TEST_P(UnsearchableFolderTest, anExportStopsAtOnceWithTheSystemsReasonAndWritesNothing)
{
    const sFolderCase &c = GetParam();
    const QString root
        = QDir(qv::test::privateRoot()).filePath(QStringLiteral("unsearchable-") + c.what);
    const QString folder = root + QStringLiteral("/shared");
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    if (c.other) {
        const sRun other = fold(folder + QStringLiteral("/Q.") + c.other, false, 120000);
        ASSERT_EQ(other.exitCode, 0) << other.out.toStdString();
    }
    const std::map<QString, QByteArray> before = qv::test::entriesUnder(folder);
    EXPECT_EQ(before.empty(), !c.other);
    // The same export into a folder it may search, as busy as the machine is now.
    const QString searchable = root + QStringLiteral("/searchable");
    ASSERT_TRUE(QDir().mkpath(searchable));
    const sRun whole = fold(searchable + QStringLiteral("/Q.") + c.format, true, 120000);
    ASSERT_EQ(whole.exitCode, 0) << whole.out.toStdString();
    ASSERT_TRUE(qv::test::chmodAsOthersSeeIt(folder, 0722));

    const sRun run = fold(folder + QStringLiteral("/Q.") + c.format, true, 30000);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);

    std::cout << "exit " << run.exitCode << " after " << run.elapsedMs << " ms; the whole export "
              << whole.elapsedMs << " ms\n";
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QStringLiteral("Can't open the file '%1/").arg(folder), Qt::CaseSensitive))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("' for writing: Permission denied.")))
        << run.out.toStdString();
    // A search that counts on never ends. The run stops before it writes: it takes a tenth of a
    // second (half a second instrumented, whose start alone is slower), and on a busy machine
    // no longer than twice the whole export.
    EXPECT_LT(run.elapsedMs, std::max(kWithinMs, 2 * whole.elapsedMs));
    EXPECT_EQ(qv::test::entriesUnder(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnsearchableFolderTest,
    ::testing::Values(sFolderCase { "objIntoAnEmptyFolder", "obj", nullptr },
        sFolderCase { "objBesideAnotherModel", "obj", "dae" },
        sFolderCase { "daeIntoAnEmptyFolder", "dae", nullptr },
        sFolderCase { "daeBesideAnotherModel", "dae", "obj" }),
    [](const auto &row) { return std::string(row.param.what); });

} // namespace
