#include "app/shell/startup/CommandLine.h"

#include "app/common/Exception.h"
#include "app/crash/BreakpadLib.h"
#include "app/installer/PluginsInstaller.h"
#include "app/shell/batch/CommandLineFold.h"
#include "app/shell/batch/CommandLineFoldJSON.h"
#include "app/shell/batch/CommandLineFoldSVG.h"
#include "app/shell/startup/ArgsParser.h"
#include "toolbox/logger/logstream.h"

#include <exception>

namespace {

const QString kCrashDump = QStringLiteral("crashdump");
const QString kFold = QStringLiteral("fold");
const QString kInstallPlugins = QStringLiteral("install-plugins");
const QString kUninstallPlugins = QStringLiteral("uninstall-plugins");

// A misspelt option would leave its setting at the default without a word. The other modes'
// options are known names: given beside "fold" they lose to it, as the modes' order says.
void refuseUnknownOptions(const QVariantMap &options)
{
    const QStringList known = CommandLineFold::optionNames()
        + QStringList { kCrashDump, kFold, kInstallPlugins, kUninstallPlugins };
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        if (!known.contains(option.key())) {
            throw CommandLineUsageError(
                QStringLiteral("Unknown option '--%1'.").arg(option.key()).toStdString());
        }
    }
}

} // namespace

CommandLine &CommandLine::instance()
{
    static CommandLine commandLine;
    return commandLine;
}

void CommandLine::init(const QStringList &arguments)
{
    m_parser = std::make_shared<const ArgsParser>(arguments);
    m_mode = detectMode(*m_parser);
}

CommandLine::Mode CommandLine::detectMode(const ArgsParser &parser)
{
    const QVariantMap options = parser.options();
    if (!options.value(kCrashDump).toString().isEmpty())
        return CrashReport;
    if (options.contains(kFold))
        return Fold;
    if (options.contains(kInstallPlugins) || options.contains(kUninstallPlugins))
        return PluginsInstaller;
    return Gui;
}

QString CommandLine::optionText(const QString &name) const
{
    return m_parser ? m_parser->options().value(name).toString() : QString();
}

QString CommandLine::crashDumpPath() const { return optionText(kCrashDump); }

QString CommandLine::installPlan() const { return optionText(kInstallPlugins); }

int CommandLine::runCrashReport()
{
    BreakpadLib::ShowErrorMessage(crashDumpPath(), QStringLiteral("Quorvel"),
        QStringLiteral("application.txt"), QString::fromLatin1(kSupportAddress));
    return 0;
}

std::shared_ptr<CommandLineFold> CommandLine::makeFold(const QVariantMap &options)
{
    if (options.contains(QStringLiteral("layout")))
        return std::make_shared<CommandLineFoldJSON>();
    if (options.contains(QStringLiteral("svg")))
        return std::make_shared<CommandLineFoldSVG>();
    throw Exception(QStringLiteral(
        "--fold parameter requires either --layout or --svg parameter to specify the source"));
}

int CommandLine::runFold() { return runFold(&CommandLine::makeFold); }

int CommandLine::runFold(const FoldFactory &makeFold)
{
    if (m_mode != Fold || !m_parser)
        return -1;
    try {
        refuseUnknownOptions(m_parser->options());
        const std::shared_ptr<CommandLineFold> fold = makeFold(m_parser->options());
        fold->setParams(m_parser->options(), m_parser->positionals());
        return fold->run() ? 1 : 0;
    } catch (const Exception &e) {
        toolbox::logger::errorLine() << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        // CommandLineUsageError among them: the program was called in a way it cannot take.
        toolbox::logger::errorLine() << e.what() << "\n";
        printUsage();
        return 2;
    }
}

int CommandLine::runPluginsInstaller()
{
    if (m_parser && m_parser->options().contains(kUninstallPlugins))
        return ::PluginsInstaller::uninstallAll();
    if (installPlan().isEmpty()) {
        toolbox::logger::errorLine() << "Invalid command line parameter, installer got no files.";
        return -3;
    }
    return ::PluginsInstaller::readPlan(installPlan());
}

void CommandLine::printUsage()
{
    using toolbox::logger::infoLine;
    infoLine() << "Usage:";
    infoLine() << "    Quorvel --fold --layout=layout.json --output=model.obj "
                  "[--thickness=N (in millimeters)] [--side-image=side.png] [--back]";
    infoLine() << "    Quorvel --fold --svg=file.svg --output=model.obj "
                  "[--thickness=N (in millimeters)] [--side-image=side.png]";
    infoLine() << "";
}
