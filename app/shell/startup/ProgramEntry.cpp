#include "app/shell/startup/ProgramEntry.h"

#include "app/common/Exception.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/Application.h"
#include "app/shell/startup/ArgsParser.h"
#include "app/shell/startup/CommandLine.h"
#include "app/shell/startup/WindowDisplay.h"
#include "app/shell/window/MainWindow.h"
#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <thread>

namespace {

toolbox::error::location entryLocation()
{
    return toolbox::error::location("int main(int, char **)", std::this_thread::get_id());
}

// Reporting runs the error handlers, which may fail themselves; nothing may leave the entry.
void reportSafely(const std::function<void()> &report)
{
    try {
        report();
    } catch (...) {
        std::fputs("Failed to report an error that reached the program entry\n", stderr);
    }
}

// The window with the project named first on the command line, until the user quits.
int runGui()
{
    const QStringList positionals = CommandLine::instance().arguments()->positionals();
    const QString path
        = positionals.isEmpty() ? QString() : QFileInfo(positionals.first()).absoluteFilePath();
    const std::shared_ptr<MainWindow> window = app::mainWindow();
    window->setup();
    window->show();
    // A project that cannot be read has been reported; the window stays with a new one.
    if (!path.isEmpty())
        AppController::instance()->openFile(path);
    return QApplication::exec();
}

// Why the window of a GUI start would have no display, before Qt would abort on it.
std::optional<QString> missingDisplay(int argc, char **argv)
{
    const QStringList arguments = ArgsParser::fromMain(argc, argv);
    if (CommandLine::detectMode(ArgsParser(arguments)) != CommandLine::Gui)
        return std::nullopt;
    return WindowDisplay::missing(arguments, QProcessEnvironment::systemEnvironment());
}

} // namespace

int runGuarded(const std::function<int()> &body)
{
    using toolbox::error::event;
    try {
        return body();
    } catch (const SecondInstanceException &e) {
        // The start-up has told the user when the running instance did not answer.
        return e.code;
    } catch (const toolbox::error::exception &e) {
        reportSafely(
            [&] { toolbox::error::report(e.what(), e.what(), entryLocation(), event::kFatal); });
    } catch (const Exception &e) {
        reportSafely([&] {
            const std::string message = e.message().toStdString();
            toolbox::error::report(message, message, entryLocation(), event::kFatal);
        });
    } catch (const std::exception &e) {
        reportSafely([&] { toolbox::error::reportException(e, entryLocation()); });
    } catch (...) {
        reportSafely([] {
            toolbox::error::report("Unknown fatal error", "An uncaught exception", entryLocation(),
                event::kError | event::kFatal);
        });
    }
    return -1;
}

int runProgram(int &argc, char **argv)
{
    return runGuarded([&argc, argv] {
        // Before anything is read, written or shown: a mistyped command line runs nothing.
        const CommandLine::sRequest asked
            = CommandLine::examine(ArgsParser(ArgsParser::fromMain(argc, argv)));
        if (asked.kind != CommandLine::eRequest::Run)
            return CommandLine::answer(asked);
        if (const std::optional<QString> missing = missingDisplay(argc, argv)) {
            toolbox::logger::errorLine() << *missing;
            toolbox::logger::infoLine()
                << "Without a display, Quorvel folds from the command line:";
            CommandLine::instance().printUsage();
            return 1;
        }
        // Held until the mode has finished; dropping it shuts the application down.
        const std::shared_ptr<Application> application = bootstrapApplication(argc, argv);
        CommandLine &commandLine = CommandLine::instance();
        // The window's Qt took its own arguments ("-platform offscreen", ...) away; the start-up
        // examined what they had hidden and stopped before the log and the hand-over.
        if (commandLine.request().kind != CommandLine::eRequest::Run)
            return CommandLine::answer(commandLine.request());
        switch (commandLine.mode()) {
        case CommandLine::None:
            throw toolbox::error::exception("Unknown application mode", true);
        case CommandLine::CrashReport:
            return commandLine.runCrashReport();
        case CommandLine::Fold:
            return commandLine.runFold();
        case CommandLine::Gui:
            return runGui();
        case CommandLine::PluginsInstaller:
            return commandLine.runPluginsInstaller();
        }
        return -1;
    });
}
