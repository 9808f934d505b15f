/*
 * Starts the program under test as a child process and gives back its exit code and output. The
 * public runs build their command line with foldCommand and their environment with
 * foldEnvironment, then meet in runCommand, which blocks until the child ends.
 */
#include "tests/app/shell/batch/FoldProcess.h"

#include "tests/support/Sanitizers.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace qv::test {

namespace {

sFoldRun runCommand(const QStringList &command, const QString &workingFolder,
    const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // One stream keeps the error statement in its place among the information lines.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workingFolder);
    process.start(command.front(), command.mid(1));
    sFoldRun result;
    // A failed start, a timeout and a crash all return the default result, whose -1000 lies
    // outside the 0 to 255 of a real exit; the output is dropped. A child still running is killed
    // by the destructor of QProcess.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

QStringList foldCommand(const QStringList &arguments)
{
    return QStringList { QStringLiteral(QV_QUORVEL_EXE), QStringLiteral("--fold") } + arguments;
}

} // namespace

QString freshFoldFolder(const QString &relative)
{
    // An absolute `relative` would come back from filePath unchanged, and the next step deletes
    // that folder whole.
    const QString folder = QDir(privateRoot()).filePath(relative);
    QDir(folder).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    return folder;
}

QProcessEnvironment foldEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    return environment;
}

sFoldRun runFold(const QStringList &arguments, const QString &workingFolder, qint64 addressSpace)
{
    QProcessEnvironment environment = foldEnvironment();
#ifdef QV_ADDRESS_SANITIZER
    if (addressSpace > 0) {
        // Bytes to whole megabytes: 2147483648 >> 20 is 2048.
        const qint64 megabytes = addressSpace >> 20;
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        // The options are a list parted by colons, so those already set are kept.
        if (!options.isEmpty())
            options += QLatin1Char(':');
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
            options
                + QStringLiteral("hard_rss_limit_mb=%1:max_allocation_size_mb=%1").arg(megabytes));
        // Zero skips the prlimit wrapper below.
        addressSpace = 0;
    }
#endif
    QStringList command = foldCommand(arguments);
    // The "--" ends prlimit's own options; what follows is the command it runs.
    if (addressSpace > 0)
        command = QStringList { QStringLiteral("prlimit"),
            QStringLiteral("--as=%1").arg(addressSpace), QStringLiteral("--") }
            + command;
    return runCommand(command, workingFolder, environment);
}

sFoldRun runFoldWithoutRights(const QStringList &arguments, const QString &workingFolder)
{
    const QStringList command = foldCommand(arguments);
    return runCommand(commandWithoutPrivileges(command.front(), command.mid(1)), workingFolder,
        foldEnvironment());
}

} // namespace qv::test
