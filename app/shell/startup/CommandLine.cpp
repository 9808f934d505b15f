/*
 * Works out from the argument list what a start has to do, and carries out the modes that need no
 * main window. init stores the parser, the mode and the request; the run methods and the option
 * getters read that state, so init comes first. detectMode and examine depend on the parser passed
 * in alone, which lets Application choose its Qt object before init. Inside examine a refusal
 * travels as CommandLineUsageError and comes out as a request that answer logs.
 */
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

// Option names are written without their dashes, the way ArgsParser stores them.
const QString kCrashDump = QStringLiteral("crashdump");
const QString kFold = QStringLiteral("fold");
const QString kInstallPlugins = QStringLiteral("install-plugins");
const QString kUninstallPlugins = QStringLiteral("uninstall-plugins");

[[noreturn]] void refuse(const QString &reason)
{
    throw CommandLineUsageError(reason.toStdString());
}

// "--help" or "-h" anywhere before a lone "--", in any mode.
bool asksForUsage(const QStringList &arguments)
{
    // Scans the raw list because ArgsParser files "-h" under the positionals, as it does a
    // "--help" that follows a project path.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help")
            || argument.startsWith(QLatin1String("--help=")))
            return true;
    }
    return false;
}

// A misspelt option would leave its setting at the default, or start another mode, without a
// word. A fold takes the other modes' options, which lose to it as the modes' order says; a
// crash report, the program's own restart, takes every option the program knows.
void refuseOptionsOutside(CommandLine::Mode mode, const QVariantMap &options)
{
    const QStringList foldOptions = CommandLineFold::optionNames();
    QStringList known { kCrashDump, kFold, kInstallPlugins, kUninstallPlugins };
    if (mode == CommandLine::Fold || mode == CommandLine::CrashReport)
        known += foldOptions;
    // The map is sorted by name, so of several unknown options the alphabetically first is
    // reported, not the first typed.
    for (auto option = options.constBegin(); option != options.constEnd(); ++option) {
        const QString &name = option.key();
        if (known.contains(name))
            continue;
        // Reached only outside fold and crash report modes, where the fold's names are not in the
        // known list. The option is spelt correctly but lacks --fold, so the answer says that
        // instead of calling it unknown.
        if (foldOptions.contains(name))
            refuse(
                QStringLiteral("The option '--%1' is the fold's: start it with --fold.").arg(name));
        refuse(QStringLiteral("Unknown option '--%1'.").arg(name));
    }
}

// The fold reads every file from an option's value: an argument of its own would be dropped,
// and a value given after a blank rather than "=" leaves its option empty.
void refuseArgumentsOfTheFold(const ArgsParser &parser)
{
    const QStringList positionals = parser.positionals();
    if (positionals.isEmpty())
        return;
    const QString &argument = positionals.first();
    const QStringList arguments = parser.arguments();
    // The search starts at 1 to pass over the program name, and the test for at > 1 keeps that
    // name from being taken for the option before the argument.
    const int at = arguments.indexOf(argument, 1);
    const QString before = at > 1 ? arguments[at - 1] : QString();
    const QString name = before.mid(2);
    // For "--output model.obj" the text before the argument is "--output", so the hint reads
    // '--output=model.obj'. The option "back" takes no value, so a text after it gets the general
    // message below.
    if (before.startsWith(QLatin1String("--")) && !before.contains(QLatin1Char('='))
        && CommandLineFold::optionNames().contains(name) && name != QLatin1String("back")) {
        // Both texts go into one arg call, which fills the marks together. With chained calls a
        // "%2" inside the user's argument would be replaced by the option name.
        refuse(QStringLiteral("Unexpected argument '%1': an option takes its value after '=', "
                              "as in '--%2=%1'.")
                   .arg(argument, name));
    }
    refuse(QStringLiteral("Unexpected argument '%1': the fold takes options only, each written "
                          "--name=value.")
               .arg(argument));
}

} // namespace

CommandLine &CommandLine::instance()
{
    static CommandLine commandLine;
    return commandLine;
}

// Calling this again replaces the parser, the mode and the request together, so they describe the
// same argument list.
void CommandLine::init(const QStringList &arguments)
{
    m_parser = std::make_shared<const ArgsParser>(arguments);
    m_mode = detectMode(*m_parser);
    m_request = examine(*m_parser);
}

CommandLine::Mode CommandLine::detectMode(const ArgsParser &parser)
{
    const QVariantMap options = parser.options();
    // The crash dump needs a value to count, while the modes below go by presence, since a plain
    // "--fold" has an empty value. The order settles mixtures: "--fold --install-plugins=x" is a
    // fold.
    if (!options.value(kCrashDump).toString().isEmpty())
        return CrashReport;
    if (options.contains(kFold))
        return Fold;
    if (options.contains(kInstallPlugins) || options.contains(kUninstallPlugins))
        return PluginsInstaller;
    return Gui;
}

CommandLine::sRequest CommandLine::examine(const ArgsParser &parser)
{
    // Help comes before the checks, so "--fold --bogus --help" shows the usage instead of a
    // refusal.
    if (asksForUsage(parser.arguments()))
        return { eRequest::Usage, QString() };
    try {
        const Mode mode = detectMode(parser);
        // Unknown options are refused first, in whatever mode; the three checks after it apply to
        // folds alone.
        refuseOptionsOutside(mode, parser.options());
        if (mode == Fold) {
            refuseArgumentsOfTheFold(parser);
            CommandLineFold::refuseOptionsOfTheOtherFold(parser.options());
            CommandLineFold::checkOptionTexts(parser.options());
        }
    } catch (const CommandLineUsageError &refused) {
        return { eRequest::Refusal, QString::fromUtf8(refused.what()) };
    }
    return {};
}

int CommandLine::answer(const sRequest &request)
{
    // The assertion is compiled out of builds with QT_NO_DEBUG; there a Run request would print
    // the usage and return 0.
    Q_ASSERT_X(request.kind != eRequest::Run, "CommandLine::answer", "run the mode instead");
    if (request.kind == eRequest::Refusal)
        toolbox::logger::errorLine() << request.reason << "\n";
    printUsage();
    return request.kind == eRequest::Refusal ? 2 : 0;
}

QString CommandLine::optionText(const QString &name) const
{
    // An absent option, one without a value and a call before init all give an empty text. Code
    // that must tell them apart asks options().contains, as detectMode does.
    return m_parser ? m_parser->options().value(name).toString() : QString();
}

QString CommandLine::crashDumpPath() const { return optionText(kCrashDump); }

QString CommandLine::installPlan() const { return optionText(kInstallPlugins); }

int CommandLine::runCrashReport()
{
    // The log name is the one Application::init opens for GUI and fold runs; the two have to stay
    // the same.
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
    // Thrown as Exception, so runFold logs the message and returns 1 without printing the usage.
    throw Exception(QStringLiteral(
        "--fold parameter requires either --layout or --svg parameter to specify the source"));
}

int CommandLine::runFold() { return runFold(&CommandLine::makeFold); }

// Returns -1 without calling the factory when the stored mode is not a fold. The factory is a
// parameter, so a caller can supply its own fold in place of makeFold's choice.
int CommandLine::runFold(const FoldFactory &makeFold)
{
    if (m_mode != Fold || !m_parser)
        return -1;
    try {
        const std::shared_ptr<CommandLineFold> fold = makeFold(m_parser->options());
        fold->setParams(m_parser->options(), m_parser->positionals());
        return fold->run() ? 1 : 0;
    } catch (const Exception &e) {
        // This handler stands before the general one, so an Exception ends with its message and
        // code 1. Other standard exceptions also get the usage text and code 2.
        toolbox::logger::errorLine() << e.message() << "\n";
        return 1;
    } catch (const std::exception &e) {
        toolbox::logger::errorLine() << e.what() << "\n";
        printUsage();
        return 2;
    }
}

int CommandLine::runPluginsInstaller()
{
    // Uninstalling wins when both installer options are given, and the install plan is then not
    // read.
    if (m_parser && m_parser->options().contains(kUninstallPlugins))
        return ::PluginsInstaller::uninstallAll();
    // "--install-plugins" without a value still selects this mode, so the missing plan is caught
    // here.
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
                  "[--thickness=N (in millimeters)] [--side-image=side.png] [--back] "
                  "[--engine=v4]";
    infoLine() << "    Quorvel --fold --svg=file.svg --output=model.obj "
                  "[--thickness=N (in millimeters)] [--side-image=side.png] [--engine=v4]";
    infoLine() << "    Quorvel [project.quorvel3]    (the window)";
    infoLine() << "    Quorvel --help";
    infoLine() << "";
    infoLine() << "  --layout         the JSON layout to fold";
    infoLine() << "  --svg            the SVG file to fold; a file package's layout.svg brings the "
                  "package's artwork";
    infoLine() << "  --output         the model file to write; its extension picks the format: "
               << CommandLineFold::outputExtensions();
    // The first arg fills both %1 marks, so the minimum is also shown as the default. A default
    // that differs from the minimum would need a mark of its own.
    infoLine() << QStringLiteral("  --thickness      the board's thickness in mm, from %1 to %2 "
                                 "(default %1)")
                      .arg(CommandLineFold::minThicknessMm())
                      .arg(CommandLineFold::maxThicknessMm());
    infoLine() << "  --side-image     the picture of the board's cut edge: a file name of the "
                  "side-image folder, or an absolute path";
    infoLine() << "  --back           the dieline's drawing printed on the back too (JSON layouts)";
    infoLine() << "  --engine         the fold engine: v4 (the current one, the default), or one "
                  "of the earlier v1, v2 and v3";
    infoLine() << "  --help, -h       this text";
    infoLine() << "";
}
