#include "app/crash/BreakpadLib.h"

#include "app/crash/DumpFile.h"
#include "app/crash/ExceptionHandler.h"
#include "qmlui/MsgBox.h"
#include "qmlui/openExternally.h"
#include "toolbox/logger/log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace BreakpadLib {
namespace {

// The folder that receives the dumps; empty until the handler is armed.
QString s_dumpFolder;

// What the handler's callbacks use, made when it is armed and kept until the process ends: the
// handler itself, the folder and the restart's argument and environment vectors.
struct sRestart
{
    const app::crash::ExceptionHandler *handler = nullptr;
    std::string folder;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::vector<const char *> argv;
    std::vector<const char *> envp;
};

// Published once complete; a crash while the handler is being armed finds none and only ends.
std::atomic<const sRestart *> s_restart { nullptr };

// Runs inside the crash handler: async-signal-safe calls only.
bool FilterCallback(void *)
{
    // No dump (and no restart) when the folder is not this user's own any more.
    const sRestart *restart = s_restart.load();
    return restart && app::crash::makeFolders(restart->folder.c_str());
}

// Runs inside the crash handler: async-signal-safe calls only. The argument
// "--crashdump=<folder>/<id>.dmp" was made from the same folder and id when the handler was
// armed. A failed dump still restarts the program; its report then names a missing file.
bool ShowDumpResults(const char *, const char *, void *, bool)
{
    if (const sRestart *restart = s_restart.load())
        app::crash::startDetached(restart->argv.data(), restart->envp.data());
    return true;
}

void prepareHandler()
{
    auto *restart = new sRestart;
    restart->folder = QFile::encodeName(s_dumpFolder).toStdString();
    const auto *handler = new app::crash::ExceptionHandler(restart->folder, &FilterCallback,
        &ShowDumpResults, nullptr, true, toolbox::logger::log::instance().filePath().string());
    restart->handler = handler;

    restart->arguments = { QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString(),
        "--crashdump=" + restart->folder + "/" + handler->dumpId() + ".dmp" };
    for (char **variable = environ; variable && *variable; ++variable)
        restart->environment.emplace_back(*variable);
    for (const std::string &argument : restart->arguments)
        restart->argv.push_back(argument.c_str());
    restart->argv.push_back(nullptr);
    for (const std::string &variable : restart->environment)
        restart->envp.push_back(variable.c_str());
    restart->envp.push_back(nullptr);
    s_restart = restart;
}

// The log the dump names, when it is a file directly in the dump's folder; a dump is outside
// input and must not make the report copy any other file.
QString crashedLog(const QString &dumpPath, const QDir &folder, const QString &logFileName)
{
    const QString fallback = folder.filePath(logFileName);
    std::string named;
    try {
        named = app::crash::readDump(QFile::encodeName(dumpPath).toStdString()).logFile;
    } catch (const std::exception &) {
        return fallback;
    }
    const QFileInfo log(QFile::decodeName(named.c_str()));
    const QString logFolder = QDir(log.absolutePath()).canonicalPath();
    if (named.empty() || logFolder.isEmpty() || logFolder != folder.canonicalPath())
        return fallback;
    return log.absoluteFilePath();
}

} // namespace

bool SetupHandler(const QString &name)
{
    if (!s_dumpFolder.isEmpty())
        return false;
    s_dumpFolder = QDir::toNativeSeparators(
        QDir::isRelativePath(name) ? QDir(QDir::tempPath()).absoluteFilePath(name) : name);
    prepareHandler();
    return true;
}

void ShowErrorMessage(const QString &dumpPath, const QString &applicationName,
    const QString &logFileName, const QString &supportAddress)
{
    const QFileInfo dump(dumpPath);
    const QDir folder = dump.absoluteDir();
    const QString folderPath = QDir::toNativeSeparators(folder.absolutePath());
    const QString logCopy = dump.completeBaseName() + QStringLiteral("_log.txt");

    // An existing copy is kept: a report shown again must not replace it with a newer log.
    QFile::copy(crashedLog(dumpPath, folder, logFileName), folder.filePath(logCopy));

    const QString title
        = QStringLiteral("Something went wrong and %1 has crashed.").arg(applicationName);
    const QString details
        = QStringLiteral("Please open the folder:\n\n%1\n\nThen send the following files to "
                         "%2:\n\n%3\n%4\n\nSorry about that.")
              .arg(folderPath, supportAddress, dump.fileName(), logCopy);
    // A crash of a run without a display (a batch fold on a server) is reported where it ran.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        std::fprintf(stderr, "Fatal Error\n%s\n%s\n", title.toLocal8Bit().constData(),
            details.toLocal8Bit().constData());
        return;
    }

    // The report names the folder anyway; a desktop that cannot open it says so in a box of its
    // own. Like the report, it stays English: a crash report runs before any language is loaded.
    ui::openExternally(QUrl::fromLocalFile(folder.absolutePath()),
        QStringLiteral("The folder of the crash report could not be opened. Its path:"),
        QCoreApplication::instance(), ui::failureAlert(nullptr, QStringLiteral("OK")));

    ui::MsgBox(QStringLiteral("Fatal Error"), title, details, nullptr).alert();
}

} // namespace BreakpadLib
