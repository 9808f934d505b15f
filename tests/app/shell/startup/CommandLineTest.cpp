#include "app/shell/startup/CommandLine.h"
#include "app/common/Exception.h"
#include "app/shell/batch/CommandLineFold.h"
#include "app/shell/startup/ArgsParser.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

const char *const kNoSource
    = "--fold parameter requires either --layout or --svg parameter to specify the source";

void initCommandLine(const QStringList &arguments)
{
    CommandLine::instance().init(QStringList { QStringLiteral("quorvel") } + arguments);
}

enum class eFoldOutcome { Clean, Problems, ExceptionInSetParams, StdExceptionInRun };

class FakeFold : public CommandLineFold
{
public:
    explicit FakeFold(eFoldOutcome outcome)
        : m_outcome(outcome)
    { }

    void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals) override
    {
        receivedOptions = options;
        receivedPositionals = positionals;
        if (m_outcome == eFoldOutcome::ExceptionInSetParams)
            throw Exception(QStringLiteral("'layout' and 'output' parameters must be specified"));
    }

    bool run() override
    {
        if (m_outcome == eFoldOutcome::StdExceptionInRun)
            throw std::runtime_error("engine exploded");
        return m_outcome == eFoldOutcome::Problems;
    }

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
    initCommandLine(
        { QStringLiteral("--fold"), QStringLiteral("--layout=box.json"), QStringLiteral("extra") });
    QVariantMap factoryOptions;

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
    EXPECT_EQ(FakeFold::receivedOptions, factoryOptions);
    EXPECT_EQ(FakeFold::receivedPositionals, QStringList { QStringLiteral("extra") });
    EXPECT_NE(err.find(c.errorText), std::string::npos) << err;
    EXPECT_EQ(out.find("Usage:") != std::string::npos, c.usage) << out;
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RunFoldTest,
    ::testing::Values(FoldCase { "clean", eFoldOutcome::Clean, 0, "", false },
        FoldCase { "problems", eFoldOutcome::Problems, 1, "", false },
        FoldCase { "applicationException", eFoldOutcome::ExceptionInSetParams, 1,
            "'layout' and 'output' parameters must be specified\n", false },
        FoldCase {
            "otherException", eFoldOutcome::StdExceptionInRun, 2, "engine exploded\n", true }),
    [](const ::testing::TestParamInfo<FoldCase> &row) { return std::string(row.param.name); });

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

// Each option the batch fold or another mode reads is taken; any other name, a misspelling
// among them, is refused with the usage text before a fold is made.
TEST(CommandLineTest, foldTakesTheOptionsOfItsModesAndRefusesAnyOther)
{
    struct Case
    {
        const char *option;
        bool taken;
    };
    const Case cases[] = { { "--layout=a.json", true }, { "--svg=a.svg", true },
        { "--output=a.glb", true }, { "--thickness=1", true }, { "--side-image=s.png", true },
        { "--back", true }, { "--engine=v2", true }, { "--install-plugins=plan", true },
        { "--uninstall-plugins", true }, { "--crashdump=", true }, { "--thicknes=3", false },
        { "--Layout=a.json", false }, { "--output-file=a.glb", false }, { "--=3", false },
        { "--platform=offscreen", false } };
    for (const Case &c : cases) {
        initCommandLine({ QStringLiteral("--fold"), QStringLiteral("--layout=box.json"),
            QString::fromLatin1(c.option) });
        bool made = false;
        CaptureStdout();
        CaptureStderr();
        const int code = CommandLine::instance().runFold([&](const QVariantMap &) {
            made = true;
            return std::make_shared<FakeFold>(eFoldOutcome::Clean);
        });
        const std::string out = GetCapturedStdout();
        const std::string err = GetCapturedStderr();
        EXPECT_EQ(made, c.taken) << c.option;
        EXPECT_EQ(code, c.taken ? 0 : 2) << c.option;
        EXPECT_EQ(out.find("Usage:") != std::string::npos, !c.taken) << c.option << "\n" << out;
        if (!c.taken) {
            const std::string name
                = std::string(c.option).substr(0, std::string(c.option).find('='));
            EXPECT_NE(err.find("Unknown option '" + name + "'.\n"), std::string::npos) << err;
        }
    }
}

TEST(CommandLineTest, foldRunnerRefusesOtherModes)
{
    initCommandLine({ QStringLiteral("--install-plugins=plan") });
    bool made = false;
    EXPECT_EQ(CommandLine::instance().runFold([&](const QVariantMap &) {
        made = true;
        return std::shared_ptr<CommandLineFold>();
    }),
        -1);
    EXPECT_FALSE(made);
}

TEST(CommandLineTest, optionAccessorsAndInstallerWithoutPlan)
{
    initCommandLine(
        { QStringLiteral("--install-plugins="), QStringLiteral("--crashdump=\"/t/a.dmp\"") });
    EXPECT_EQ(CommandLine::instance().mode(), CommandLine::CrashReport);
    EXPECT_EQ(CommandLine::instance().crashDumpPath(), QStringLiteral("/t/a.dmp"));
    EXPECT_TRUE(CommandLine::instance().installPlan().isEmpty());

    initCommandLine({ QStringLiteral("--install-plugins") });
    CaptureStderr();
    EXPECT_EQ(CommandLine::instance().runPluginsInstaller(), -3);
    EXPECT_NE(GetCapturedStderr().find("Invalid command line parameter, installer got no files."),
        std::string::npos);

    initCommandLine({ QStringLiteral("--install-plugins=/tmp/plan") });
    EXPECT_EQ(CommandLine::instance().installPlan(), QStringLiteral("/tmp/plan"));
}

TEST(CommandLineTest, usageIsFourLines)
{
    CaptureStdout();
    CommandLine::instance().printUsage();
    EXPECT_EQ(GetCapturedStdout(),
        "Usage:\n"
        "    Quorvel --fold --layout=layout.json --output=model.obj [--thickness=N (in "
        "millimeters)] [--side-image=side.png] [--back]\n"
        "    Quorvel --fold --svg=file.svg --output=model.obj [--thickness=N (in "
        "millimeters)] [--side-image=side.png]\n"
        "\n");
}

} // namespace
