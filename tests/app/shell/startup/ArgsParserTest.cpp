/*
 * Runs argument lists through ArgsParser and checks the options, the positionals and the mode
 * CommandLine::detectMode picks from them. One table drives most of it: each row gives the
 * arguments without the program name, and the test puts a program path in front before parsing.
 * Options are read up to the first positional or a "--", and what follows is positional even if it
 * looks like an option. Two further tests cover an empty list and an option without a value.
 */
#include "app/shell/startup/ArgsParser.h"
#include "app/shell/startup/CommandLine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct ParseCase
{
    const char *name;
    std::vector<const char *> arguments; // after the program name
    // Compared as a map, so the order of the pairs does not matter, and a name may stand here once
    // even if the arguments repeat it.
    std::vector<std::pair<const char *, const char *>> options;
    std::vector<const char *> positionals;
    CommandLine::Mode mode;
};

// GoogleTest finds this by its name and signature and prints the row's name in its messages
// instead of the struct's bytes.
void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.name; }

class ArgsParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ArgsParserTest, splitsOptionsAndPositionalsAndSelectsMode)
{
    const ParseCase &c = GetParam();
    // The first element is the program's own path: it stays in arguments() but must not turn up
    // among the positionals, as the row "nothing" shows.
    QStringList arguments { QStringLiteral("/usr/bin/quorvel") };
    for (const char *argument : c.arguments)
        arguments.append(QString::fromUtf8(argument));

    const ArgsParser parser(arguments);

    QVariantMap expectedOptions;
    for (const auto &[name, value] : c.options)
        expectedOptions.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    QStringList expectedPositionals;
    for (const char *positional : c.positionals)
        expectedPositionals.append(QString::fromUtf8(positional));

    EXPECT_EQ(parser.arguments(), arguments);
    EXPECT_EQ(parser.options(), expectedOptions);
    EXPECT_EQ(parser.positionals(), expectedPositionals);
    EXPECT_EQ(CommandLine::detectMode(parser), c.mode);
}

// The name becomes part of the test's name, so it must be unique here and hold only letters,
// digits and underscores. Quotes go only as a pair around the whole value: --output="" gives an
// empty value, while a lone quote stays as it is. The value starts after the first '=', so
// --layout=a=b==c gives "a=b==c". For the mode, a crash dump with a path comes before the fold,
// and the fold before the installer.
INSTANTIATE_TEST_SUITE_P(Rules, ArgsParserTest,
    ::testing::Values(ParseCase { "nothing", {}, {}, {}, CommandLine::Gui },
        ParseCase { "project", { "box.quorvel3" }, {}, { "box.quorvel3" }, CommandLine::Gui },
        ParseCase { "emptyCrashdumpIsGui", { "--crashdump=" }, { { "crashdump", "" } }, {},
            CommandLine::Gui },
        ParseCase { "crashdumpWinsOverFold", { "--fold", "--crashdump=/tmp/a.dmp" },
            { { "fold", "" }, { "crashdump", "/tmp/a.dmp" } }, {}, CommandLine::CrashReport },
        ParseCase { "foldWinsOverInstaller", { "--install-plugins=plan", "--fold" },
            { { "install-plugins", "plan" }, { "fold", "" } }, {}, CommandLine::Fold },
        ParseCase { "install", { "--install-plugins=/tmp/plan" },
            { { "install-plugins", "/tmp/plan" } }, {}, CommandLine::PluginsInstaller },
        ParseCase { "uninstall", { "--uninstall-plugins" }, { { "uninstall-plugins", "" } }, {},
            CommandLine::PluginsInstaller },
        ParseCase { "firstPositionalEndsOptions", { "box.quorvel3", "--fold", "--layout=a.json" },
            {}, { "box.quorvel3", "--fold", "--layout=a.json" }, CommandLine::Gui },
        ParseCase { "optionsBeforePositional", { "--fold", "a.json", "--svg=b.svg" },
            { { "fold", "" } }, { "a.json", "--svg=b.svg" }, CommandLine::Fold },
        ParseCase {
            "doubleHyphenEndsOptions", { "--", "--fold" }, {}, { "--fold" }, CommandLine::Gui },
        ParseCase {
            "secondDoubleHyphenIsPositional", { "--", "--" }, {}, { "--" }, CommandLine::Gui },
        ParseCase { "valueKeepsLaterEquals", { "--layout=a=b==c" }, { { "layout", "a=b==c" } }, {},
            CommandLine::Gui },
        ParseCase { "quotesRemoved", { "--output=\"my box.obj\"" }, { { "output", "my box.obj" } },
            {}, CommandLine::Gui },
        ParseCase {
            "twoQuotesGiveEmpty", { "--output=\"\"" }, { { "output", "" } }, {}, CommandLine::Gui },
        ParseCase {
            "singleQuoteKept", { "--output=\"" }, { { "output", "\"" } }, {}, CommandLine::Gui },
        ParseCase { "unbalancedQuoteKept", { "--output=\"a.obj" }, { { "output", "\"a.obj" } }, {},
            CommandLine::Gui },
        ParseCase { "noEqualsGivesEmptyValue", { "--fold", "--back" },
            { { "fold", "" }, { "back", "" } }, {}, CommandLine::Fold },
        ParseCase { "laterDuplicateWins", { "--engine=V1", "--engine=V3", "--engine=\"2\"" },
            { { "engine", "2" } }, {}, CommandLine::Gui },
        ParseCase {
            "namesAreCaseSensitive", { "--FOLD" }, { { "FOLD", "" } }, {}, CommandLine::Gui },
        ParseCase { "singleHyphenIsPositional", { "-fold", "--fold" }, {}, { "-fold", "--fold" },
            CommandLine::Gui }),
    [](const ::testing::TestParamInfo<ParseCase> &row) { return std::string(row.param.name); });

// Not even the program name is here, so the parser must not count on a first element to skip.
TEST(ArgsParserTest, emptyListHasNothing)
{
    const ArgsParser parser { QStringList() };
    EXPECT_TRUE(parser.options().isEmpty());
    EXPECT_TRUE(parser.positionals().isEmpty());
}

// A map lookup for a missing key gives a null QVariant, so "--back" has to be stored as an empty
// value that is not null for a caller to tell it from an option not given.
TEST(ArgsParserTest, optionWithoutValueIsPresentAndNotNull)
{
    const ArgsParser parser({ QStringLiteral("quorvel"), QStringLiteral("--back") });
    ASSERT_TRUE(parser.options().contains(QStringLiteral("back")));
    EXPECT_FALSE(parser.options().value(QStringLiteral("back")).isNull());
}

} // namespace
