/*
 * Takes the command line from its arguments to an exit code. Examining a list decides whether to
 * run, to show the usage or to refuse with a reason; answering prints that decision; the fold and
 * installer runners do the work of their modes. The runners and accessors read the process-wide
 * CommandLine::instance(), so a test has to initialise it with its own list first, or it would see
 * the list of the test before. The fold runner is tried both with a fake fold, which returns or
 * throws on demand, and with the built-in one. Output is checked by capturing the standard streams
 * around each call.
 */
#include "app/shell/startup/CommandLine.h"
#include "app/common/Exception.h"
#include "app/exporter/Manager.h"
#include "app/shell/batch/CommandLineFold.h"
#include "app/shell/startup/ArgsParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

const char *const kNoSource
    = "--fold parameter requires either --layout or --svg parameter to specify the source";

// Puts the program name in front, since the parser skips the first element. Without it the first
// argument given here would be lost.
void initCommandLine(const QStringList &arguments)
{
    CommandLine::instance().init(QStringList { QStringLiteral("quorvel") } + arguments);
}

// Two ways to return and two to throw. The exceptions come from different calls and are of
// different types, because runFold answers each type with its own exit code.
enum class eFoldOutcome { Clean, Problems, ExceptionInSetParams, StdExceptionInRun };

// Stands in for the real fold. The runner gets it as a shared pointer made inside the factory, and
// the test keeps no hold on it, so what it received is kept in static members that can be read
// after it is gone.
class FakeFold : public CommandLineFold
{
public:
    explicit FakeFold(eFoldOutcome outcome)
        : m_outcome(outcome)
    { }

    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override
    {
        // Recorded before the throw below, so the test can compare the parameters in the failing
        // case as well.
        receivedOptions = options;
        receivedPositionals = positionals;
        if (m_outcome == eFoldOutcome::ExceptionInSetParams)
            throw Exception(QStringLiteral("'layout' and 'output' parameters must be specified"));
    }

    bool run() override
    {
        if (m_outcome == eFoldOutcome::StdExceptionInRun)
            throw std::runtime_error("engine exploded");
        // True means the fold had problems, not that it succeeded: runFold turns it into exit code
        // 1 and false into 0.
        return m_outcome == eFoldOutcome::Problems;
    }

    // Shared by all fakes and not cleared between tests: each setParams overwrites both, so they
    // tell of the latest fold only.
    static inline QVariantMap receivedOptions;
    static inline QStringList receivedPositionals;

private:
    eFoldOutcome m_outcome;
};

struct FoldCase
{
    const char *name;
    eFoldOutcome outcome;
    int exitCode;
    // Looked for as a part of the output. An empty text is found in any output, so rows that leave
    // it empty claim nothing about standard error.
    const char *errorText; // expected on standard error, or empty
    bool usage;
};

void PrintTo(const FoldCase &c, std::ostream *out) { *out << c.name; }

class RunFoldTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(RunFoldTest, exitCodeAndMessagesFollowTheOutcome)
{
    const FoldCase &c = GetParam();
    // The mode has to be Fold here, or runFold would return -1 without calling the factory. The
    // positional "extra" is passed on to the fold by runFold; it is examine that refuses such an
    // argument.
    initCommandLine(
        { QStringLiteral("--fold"), QStringLiteral("--layout=box.json"), QStringLiteral("extra") });
    QVariantMap factoryOptions;

    // GoogleTest allows one capture of a stream at a time, and reading the text ends it. Both are
    // read before the first check, so that the message of a failed check reaches the real output.
    CaptureStdout();
    CaptureStderr();
    const int code = CommandLine::instance().runFold([&](const QVariantMap &options) {
        factoryOptions = options;
        return std::make_shared<FakeFold>(c.outcome);
    });
    const std::string out = GetCapturedStdout();
    const std::string err = GetCapturedStderr();

    EXPECT_EQ(code, c.exitCode);
    EXPECT_EQ(
        factoryOptions.value(QStringLiteral("layout")).toString(), QStringLiteral("box.json"));
    // The options reach the fold twice, first through the factory, which may choose the fold by
    // them, then through setParams; both must be the same map.
    EXPECT_EQ(FakeFold::receivedOptions, factoryOptions);
    EXPECT_EQ(FakeFold::receivedPositionals, QStringList { QStringLiteral("extra") });
    EXPECT_NE(err.find(c.errorText), std::string::npos) << err;
    EXPECT_EQ(out.find("Usage:") != std::string::npos, c.usage) << out;
}

// An application exception is reported by its message alone with code 1, the same code as a fold
// with problems. Another std::exception gives code 2 and shows the usage too.
INSTANTIATE_TEST_SUITE_P(Outcomes, RunFoldTest,
    ::testing::Values(FoldCase { "clean", eFoldOutcome::Clean, 0, "", false },
        FoldCase { "problems", eFoldOutcome::Problems, 1, "", false },
        FoldCase { "applicationException", eFoldOutcome::ExceptionInSetParams, 1,
            "'layout' and 'output' parameters must be specified\n", false },
        FoldCase {
            "otherException", eFoldOutcome::StdExceptionInRun, 2, "engine exploded\n", true }),
    [](const ::testing::TestParamInfo<FoldCase> &row) { return std::string(row.param.name); });

// Calling runFold without a factory uses the program's own fold. The missing source is named
// first; once a source is given, the message names that source together with the output. No file
// is needed, as each row stops at its parameters with code 1.
TEST(CommandLineTest, builtInFoldNeedsASourceAndNamesWhatIsMissing)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    };
    const Case cases[] = {
        { { QStringLiteral("--fold"), QStringLiteral("--output=a.obj") }, kNoSource },
        { { QStringLiteral("--fold"), QStringLiteral("--layout=a.json") },
            "'layout' and 'output' parameters must be specified\n" },
        { { QStringLiteral("--fold"), QStringLiteral("--svg=a.svg") },
            "'svg' and 'output' parameters must be specified\n" },
    };
    for (const Case &c : cases) {
        // Each row initialises the same instance anew, so the --layout of one row must not linger
        // into the --svg row after it.
        initCommandLine(c.arguments);
        CaptureStdout();
        CaptureStderr();
        EXPECT_EQ(CommandLine::instance().runFold(), 1);
        const std::string out = GetCapturedStdout();
        const std::string err = GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(out.find("Usage:"), std::string::npos);
    }
}

// ---------------------------------------------------------------------------------------------
// The command line examined before anything runs: what each mode takes, what it refuses.

struct ExamineCase
{
    const char *name;
    // Strings of their own rather than pointers, because the thickness rows below put an argument
    // together at run time.
    std::vector<std::string> arguments;
    CommandLine::eRequest kind;
    // Empty by default, so the Run and Usage rows can leave it out; the test then checks that no
    // reason was given.
    std::string reason = ""; // of a refusal
};

void PrintTo(const ExamineCase &c, std::ostream *out) { *out << c.name; }

class ExamineTest : public ::testing::TestWithParam<ExamineCase>
{
};

TEST_P(ExamineTest, takesWhatTheModeReadsAndRefusesAnyGuess)
{
    const ExamineCase &c = GetParam();
    QStringList arguments { QStringLiteral("quorvel") };
    for (const std::string &argument : c.arguments)
        arguments.append(QString::fromStdString(argument));

    // examine is static and works from the parser alone, so the process-wide instance plays no
    // part until init below.
    const CommandLine::sRequest request = CommandLine::examine(ArgsParser(arguments));

    EXPECT_EQ(request.kind, c.kind) << request.reason.toStdString();
    // The whole reason is compared, not a part of it: a change to a refusal's wording has to be
    // made in these rows too.
    EXPECT_EQ(request.reason.toStdString(), c.reason);
    // The process-wide command line holds the same answer once initialised with the list.
    CommandLine::instance().init(arguments);
    EXPECT_EQ(CommandLine::instance().request().kind, c.kind);
}

using eRequest = CommandLine::eRequest;
// Begins with the quote that closes the value: "Thickness '" + "3mm" + this gives "Thickness '3mm'
// is not a number: ...".
const char *const kNotANumber
    = "' is not a number: give the board's thickness in mm, such as --thickness=1.5.";

// The fold, its source and its output are valid in each such row, so the thickness alone decides
// the answer.
ExamineCase thicknessCase(
    const char *name, const char *thickness, eRequest kind, std::string reason)
{
    return ExamineCase { name,
        { "--fold", "--layout=a.json", "--output=a.glb", std::string("--thickness=") + thickness },
        kind, std::move(reason) };
}

// The text is quoted in the reason just as it was typed, even when empty: "Thickness '' is not a
// number".
ExamineCase notANumber(const char *name, const char *thickness)
{
    return thicknessCase(
        name, thickness, eRequest::Refusal, std::string("Thickness '") + thickness + kNotANumber);
}

// For values that do parse as numbers. The reason repeats them as typed, so "1e9" must come back
// as "1e9 mm" and not written out or rounded.
ExamineCase outsideTheRange(const char *name, const char *thickness)
{
    return thicknessCase(name, thickness, eRequest::Refusal,
        std::string("Thickness ") + thickness
            + " mm is outside the range a board takes: 0 to 100 mm.");
}

// Both ends of the range belong to it: 0 and 100 are taken, and 100.001 is refused.
ExamineCase taken(const char *name, const char *thickness)
{
    return thicknessCase(name, thickness, eRequest::Run, "");
}

// Help wins over a mistake beside it and is found after a project's name too, but not after "--".
// The parser drops that "--", so "-h" and "-- -h" leave the same positionals; telling them apart
// takes the raw argument list. A value given to --help is ignored.
INSTANTIATE_TEST_SUITE_P(Usage, ExamineTest,
    ::testing::Values(ExamineCase { "help", { "--help" }, eRequest::Usage },
        ExamineCase { "h", { "-h" }, eRequest::Usage },
        ExamineCase { "helpWithAValue", { "--help=fold" }, eRequest::Usage },
        ExamineCase { "helpInTheFold", { "--fold", "--layout=a.json", "-h" }, eRequest::Usage },
        ExamineCase { "helpBesideAMistake", { "--flod", "--help" }, eRequest::Usage },
        ExamineCase { "helpAfterAProject", { "box.quorvel3", "--help" }, eRequest::Usage },
        ExamineCase { "aProjectNamedH", { "--", "-h" }, eRequest::Run },
        // Only the words themselves ask for the usage: a longer option is a mistake.
        ExamineCase {
            "helpAndMore", { "--helpme" }, eRequest::Refusal, "Unknown option '--helpme'." },
        ExamineCase { "helpAndMoreInTheFold", { "--fold", "--layout=a.json", "--help-fold" },
            eRequest::Refusal, "Unknown option '--help-fold'." },
        ExamineCase {
            "helpInCapitals", { "--Help" }, eRequest::Refusal, "Unknown option '--Help'." },
        ExamineCase { "hWithTwoHyphens", { "--h" }, eRequest::Refusal, "Unknown option '--h'." },
        // One hyphen and more is no option of ours: the window's project, the fold's mistake.
        ExamineCase { "aProjectNamedLikeH", { "-hx" }, eRequest::Run },
        ExamineCase { "hAndMoreInTheFold", { "--fold", "--layout=a.json", "-help" },
            eRequest::Refusal,
            "Unexpected argument '-help': the fold takes options only, each written "
            "--name=value." }),
    [](const auto &row) { return std::string(row.param.name); });

// Without --fold an option of the fold is refused with a hint, while an unknown name is only
// called unknown. When two options of the fold are given, as in the last row, the reason names
// just one. Words after a project's name are not looked at as options, so "--fold" there is no
// mistake.
INSTANTIATE_TEST_SUITE_P(Window, ExamineTest,
    ::testing::Values(ExamineCase { "nothing", {}, eRequest::Run },
        ExamineCase { "aProject", { "box.quorvel3" }, eRequest::Run },
        // The first positional argument ends the options: a window start that opens the project.
        ExamineCase { "aProjectBeforeTheFold", { "box.quorvel3", "--fold" }, eRequest::Run },
        ExamineCase { "anEmptyCrashDump", { "--crashdump=" }, eRequest::Run },
        ExamineCase { "misspeltFold", { "--flod" }, eRequest::Refusal, "Unknown option '--flod'." },
        ExamineCase { "foldInCapitals", { "--Fold", "--layout=a.json" }, eRequest::Refusal,
            "Unknown option '--Fold'." },
        ExamineCase {
            "version", { "--version" }, eRequest::Refusal, "Unknown option '--version'." },
        ExamineCase { "qtsPlatformWithTwoHyphens", { "--platform=offscreen" }, eRequest::Refusal,
            "Unknown option '--platform'." },
        ExamineCase { "aFoldOptionWithoutTheFold", { "--layout=a.json", "--output=a.glb" },
            eRequest::Refusal, "The option '--layout' is the fold's: start it with --fold." }),
    [](const auto &row) { return std::string(row.param.name); });

// Each option the batch fold or another mode reads is taken beside the fold; any other name, a
// misspelling among them, is refused.
INSTANTIATE_TEST_SUITE_P(FoldOptions, ExamineTest,
    ::testing::Values(ExamineCase { "everyOptionOfTheJsonFold",
                          { "--fold", "--layout=a.json", "--output=a.glb", "--thickness=1",
                              "--side-image=s.png", "--back", "--engine=v2",
                              "--install-plugins=plan", "--uninstall-plugins", "--crashdump=" },
                          eRequest::Run },
        ExamineCase { "everyOptionOfTheSvgFold",
            { "--fold", "--svg=a.svg", "--output=a.glb", "--thickness=1",
                "--side-image=/home/me/edge.png", "--engine=v2", "--install-plugins=plan",
                "--uninstall-plugins", "--crashdump=" },
            eRequest::Run },
        // Options the fold the others choose would drop unread.
        ExamineCase { "theBackOfAnSvg", { "--fold", "--svg=a.svg", "--output=a.glb", "--back" },
            eRequest::Refusal,
            "The option '--back' is the JSON layout's: the fold of an SVG file prints its back "
            "from the back-rgb.png beside it." },
        ExamineCase { "theBackWithAValueBesideAnSvg", { "--fold", "--back=no", "--svg=a.svg" },
            eRequest::Refusal,
            "The option '--back' is the JSON layout's: the fold of an SVG file prints its back "
            "from the back-rgb.png beside it." },
        ExamineCase { "aLayoutAndAnSvg", { "--fold", "--svg=a.svg", "--layout=a.json" },
            eRequest::Refusal,
            "The options '--layout' and '--svg' each name the dieline to fold: give one of them." },
        ExamineCase { "misspeltThickness", { "--fold", "--layout=a.json", "--thicknes=3" },
            eRequest::Refusal, "Unknown option '--thicknes'." },
        ExamineCase { "layoutInCapitals", { "--fold", "--Layout=a.json" }, eRequest::Refusal,
            "Unknown option '--Layout'." },
        ExamineCase { "outputFile", { "--fold", "--output-file=a.glb" }, eRequest::Refusal,
            "Unknown option '--output-file'." },
        ExamineCase { "noName", { "--fold", "--=3" }, eRequest::Refusal, "Unknown option '--'." },
        ExamineCase { "qtsPlatform", { "--fold", "--platform=offscreen" }, eRequest::Refusal,
            "Unknown option '--platform'." },
        ExamineCase { "anEngineOfNoName", { "--fold", "--layout=a.json", "--engine=v9" },
            eRequest::Refusal, "Unknown engine 'v9': choose v4 (the default), v1, v2 or v3." },
        ExamineCase {
            "anEngineInLowerCase", { "--fold", "--layout=a.json", "--engine=v3" }, eRequest::Run },
        ExamineCase { "theLayoutAfterABlank",
            { "--fold", "--layout", "box.json", "--output=a.glb" }, eRequest::Refusal,
            "Unexpected argument 'box.json': an option takes its value after '=', as in "
            "'--layout=box.json'." },
        ExamineCase { "theOutputAfterABlank",
            { "--fold", "--layout=box.json", "--output", "a.glb" }, eRequest::Refusal,
            "Unexpected argument 'a.glb': an option takes its value after '=', as in "
            "'--output=a.glb'." },
        ExamineCase { "anExtraFileName",
            { "--fold", "--layout=box.json", "--output=a.glb", "b.json" }, eRequest::Refusal,
            "Unexpected argument 'b.json': the fold takes options only, each written "
            "--name=value." },
        ExamineCase { "aFileAfterTheBackFlag",
            { "--fold", "--layout=box.json", "--back", "b.json" }, eRequest::Refusal,
            "Unexpected argument 'b.json': the fold takes options only, each written "
            "--name=value." },
        ExamineCase { "optionsAfterTheirEnd", { "--fold", "--", "--layout=box.json" },
            eRequest::Refusal,
            "Unexpected argument '--layout=box.json': the fold takes options only, each written "
            "--name=value." },
        // The installer's and the crash report's runs are the program's own.
        ExamineCase { "aFoldOptionBesideTheInstaller", { "--install-plugins=plan", "--svg=a.svg" },
            eRequest::Refusal, "The option '--svg' is the fold's: start it with --fold." },
        ExamineCase { "aMisspellingBesideTheInstaller", { "--uninstall-plugins", "--al" },
            eRequest::Refusal, "Unknown option '--al'." },
        ExamineCase { "theFoldBesideACrashReport",
            { "--crashdump=/t/a.dmp", "--fold", "--layout=a" }, eRequest::Run },
        ExamineCase { "aMisspellingBesideACrashReport", { "--crashdump=/t/a.dmp", "--flod" },
            eRequest::Refusal, "Unknown option '--flod'." }),
    [](const auto &row) { return std::string(row.param.name); });

// A thickness is a number of millimetres within the range of the element's thickness property;
// anything else would fold at another thickness than the one meant.
INSTANTIATE_TEST_SUITE_P(Thickness, ExamineTest,
    ::testing::Values(notANumber("letters", "abc"), notANumber("withItsUnit", "3mm"),
        notANumber("inCentimetres", "0.3cm"), notANumber("decimalComma", "1,5"),
        notANumber("nan", "nan"), notANumber("infinite", "inf"), notANumber("empty", ""),
        notANumber("hexadecimal", "0x10"), outsideTheRange("negative", "-1"),
        outsideTheRange("huge", "1e9"), outsideTheRange("justAboveTheRange", "100.001"),
        outsideTheRange("belowZero", "-0.0001"), taken("zero", "0"), taken("negativeZero", "-0"),
        taken("theTop", "100"), taken("exponent", "1e1"), taken("oneAndAHalf", "1.5")),
    [](const auto &row) { return std::string(row.param.name); });

// A refusal says why on standard error and shows the usage on standard output; the usage asked
// for is shown alone.
TEST(CommandLineTest, answerPrintsTheReasonAndTheUsageWithItsExitCode)
{
    CaptureStdout();
    CaptureStderr();
    const int refused
        = CommandLine::answer({ eRequest::Refusal, QStringLiteral("Unknown option '--flod'.") });
    // Kept for the end of the test, where the usage asked for is compared with it.
    const std::string refusedOut = GetCapturedStdout();
    const std::string refusedErr = GetCapturedStderr();
    // A refusal exits with 2, which sets it apart from the 1 of a fold with problems; showing the
    // usage on request is a success and exits with 0.
    EXPECT_EQ(refused, 2);
    EXPECT_NE(refusedErr.find("Unknown option '--flod'.\n"), std::string::npos) << refusedErr;
    // rfind from position 0 can match only at the start, so this says that the output begins with
    // "Usage:"; the reason must not be printed before it.
    EXPECT_EQ(refusedOut.rfind("Usage:\n", 0), 0u) << refusedOut;

    CaptureStdout();
    CaptureStderr();
    const int usage = CommandLine::answer({ eRequest::Usage, QString() });
    const std::string usageOut = GetCapturedStdout();
    EXPECT_EQ(usage, 0);
    // Reading the text also ends the capture begun above, so it is needed even though nothing is
    // expected there.
    EXPECT_EQ(GetCapturedStderr(), "");
    // Equal texts show both that a refusal prints the full usage and that its reason goes to
    // standard error alone.
    EXPECT_EQ(usageOut, refusedOut);
}

TEST(CommandLineTest, foldRunnerRefusesOtherModes)
{
    // A valid installer command line, so the only thing wrong for runFold is the mode.
    initCommandLine({ QStringLiteral("--install-plugins=plan") });
    bool made = false;
    // The factory would return a null fold, but the mode is checked before it is called; the flag
    // proves that.
    EXPECT_EQ(CommandLine::instance().runFold([&](const QVariantMap &) {
        made = true;
        return std::shared_ptr<CommandLineFold>();
    }),
        -1);
    EXPECT_FALSE(made);
}

TEST(CommandLineTest, optionAccessorsAndInstallerWithoutPlan)
{
    // Both modes are asked for at once: the crash report wins because its path is not empty. The
    // quotes around the path are removed by the parser, so crashDumpPath() gives it bare.
    initCommandLine(
        { QStringLiteral("--install-plugins="), QStringLiteral("--crashdump=\"/t/a.dmp\"") });
    EXPECT_EQ(CommandLine::instance().mode(), CommandLine::CrashReport);
    EXPECT_EQ(CommandLine::instance().crashDumpPath(), QStringLiteral("/t/a.dmp"));
    EXPECT_TRUE(CommandLine::instance().installPlan().isEmpty());

    // The option without a value still selects the installer, which then finds no plan and returns
    // -3 with a message. The three negative or positive codes of a fold are not used for this.
    initCommandLine({ QStringLiteral("--install-plugins") });
    CaptureStderr();
    EXPECT_EQ(CommandLine::instance().runPluginsInstaller(), -3);
    EXPECT_NE(GetCapturedStderr().find("Invalid command line parameter, installer got no files."),
        std::string::npos);

    // After this init the plan comes from the new list; nothing of the empty one before is kept.
    initCommandLine({ QStringLiteral("--install-plugins=/tmp/plan") });
    EXPECT_EQ(CommandLine::instance().installPlan(), QStringLiteral("/tmp/plan"));
}

// The usage begins with the two folds' lines and names every option the folds read, the help,
// and the extensions the exporter registry writes.
TEST(CommandLineTest, usageNamesEveryOptionAndEveryOutputExtension)
{
    CaptureStdout();
    CommandLine::printUsage();
    const std::string usage = GetCapturedStdout();
    // The text is compared from its very first character, line breaks and spaces included, so a
    // change to either line of the usage has to be copied here. Only the fold of a layout lists
    // --back, in keeping with examine, which refuses it beside --svg.
    EXPECT_EQ(usage.rfind("Usage:\n"
                          "    Quorvel --fold --layout=layout.json --output=model.obj "
                          "[--thickness=N (in millimeters)] [--side-image=side.png] [--back] "
                          "[--engine=v4]\n"
                          "    Quorvel --fold --svg=file.svg --output=model.obj [--thickness=N (in "
                          "millimeters)] [--side-image=side.png] [--engine=v4]\n",
                  0),
        0u)
        << usage;
    // The names come from the fold itself, so an option added there without a line in the usage
    // fails here. The line break and two spaces ask for a line of its own: a mention in the lines
    // above is not enough.
    for (const QString &option : CommandLineFold::optionNames())
        EXPECT_NE(usage.find("\n  --" + option.toStdString()), std::string::npos) << usage;
    EXPECT_NE(usage.find("    Quorvel --help\n"), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --help, -h "), std::string::npos) << usage;
    // The same range that examine enforces for --thickness.
    EXPECT_NE(usage.find("from 0 to 100 (default 0)"), std::string::npos) << usage;
    // Suffixes come without their dot, which is added here; the space in front keeps a file name
    // such as "model.obj" from counting as the mention of an extension.
    for (const QString &suffix : app::exporter::Manager::suffixes())
        EXPECT_NE(usage.find(" ." + suffix.toStdString()), std::string::npos) << usage;
    // The usage ends with an empty line.
    EXPECT_EQ(usage.substr(usage.size() - 2), "\n\n");
}

} // namespace
