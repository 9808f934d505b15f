// Each of the fifteen builds in the stand-in host as Illustrator loads it: it starts on its own
// host major version only, names itself by its label in its log and its handshake, and asks
// for the suites of its host's SDK.

#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/plugin/FakeIllustrator.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <gtest/gtest.h>

#include <QSettings>

#include <map>

using namespace qv::test;
using app::dieline::eDirection;

namespace {

struct BuildCase
{
    const char *label;
    int major;
    const char *handshakeName;
    int imported; // suites of the build's own table
    int artSuite; // the versions it asks for
    int documentSuite;
    int artSetGeneratorSuite; // 0: not asked for
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// row; without it the row would show as raw bytes.
void PrintTo(const BuildCase &c, std::ostream *out) { *out << c.label; }

class PluginBuildTest : public ::testing::TestWithParam<BuildCase>
{
};

// The suites asked for, by name, from the "suites" answer; the base's own three are left out.
std::map<std::string, int> importedSuites(const QByteArray &line)
{
    // Suite names contain blanks themselves, so each entry is cut at its last one: "AI Art Suite
    // 1021" becomes the name "AI Art Suite" with version 1021.
    std::map<std::string, int> suites;
    for (const QByteArray &entry : line.split(';')) {
        const int blank = entry.lastIndexOf(' ');
        const std::string name = entry.left(blank).toStdString();
        if (name != "SP Plugins Suite" && name != "AI Notifier Suite" && name != "AI Context Suite")
            suites[name] = entry.mid(blank + 1).toInt();
    }
    return suites;
}

// Runs the same plug-in file in two hosts, one after the other. The first has the wrong version
// and must end by itself with an error; the second must start, connect to the provider, list its
// suites on request and quit cleanly.
TEST_P(PluginBuildTest, startsOnItsOwnHostOnlyAndNamesItselfByItsLabel)
{
    const BuildCase &row = GetParam();
    const QString label = QString::fromLatin1(row.label);
    const QString plugin = pluginBuild(label);

    // Another major version: refused, the message naming both.
    toolbox::qt::files::SettingsFile::open()->sync();
    {
        // The refused host is one major version newer, so for the 2025 row (29) it reports 30.0.0,
        // a version another build accepts. The block ends this process before the matching host
        // starts.
        FakeIllustrator refused(QStringLiteral("%1.0.0").arg(row.major + 1), {}, plugin);
        ASSERT_TRUE(refused.waitForExit(qv::test::kPatienceMs));
        EXPECT_EQ(refused.exitCode(), 1);
        // The number is the error code's four characters packed into 32 bits: '!VER' is
        // 0x21564552, or 559301970.
        EXPECT_TRUE(refused.lines().contains("startup 559301970 '!VER'"));
    }
    // The count runs over the whole log of this label, so 1 means the refusal stands there exactly
    // once.
    EXPECT_EQ(pluginLogLinesWith(QStringLiteral("Unsupported illustrator version: %1, this plugin "
                                                "needs version %2 (error code '!VER')")
                                     .arg(row.major + 1)
                                     .arg(row.major),
                  label),
        1)
        << pluginLogText(label).toStdString();

    // Its own: started, linked to Quorvel under its upper-case label.
    auto provider = startProvider();
    // The host is another process and cannot see values still held in memory here, so the settings
    // are written to their file before it starts.
    toolbox::qt::files::SettingsFile::open()->sync();
    FakeIllustrator host(QStringLiteral("%1.2.0").arg(row.major), {}, plugin);
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs))
        << host.lines().join('\n').toStdString();
    // The connection arrives some time after the start-up line, so it is waited for. The check is
    // an ASSERT because the next step indexes the first connection.
    ASSERT_TRUE(waitUntil([&] { return provider->connections(eDirection::Pull).size() == 1; },
        qv::test::kPatienceMs));
    const QVariantMap info = provider->connections(eDirection::Pull)[0].toMap();
    EXPECT_EQ(info.value("name").toString(), QString::fromLatin1(row.handshakeName));
    // Only the beginning is compared, for the 2026 row "Illustrator 2026 64 bit", then "Version
    // 30.2.0" on its own line; whatever follows is left open.
    EXPECT_TRUE(info.value("details").toString().startsWith(QString::fromLatin1(row.handshakeName)
        + QStringLiteral(" 64 bit\nVersion %1.2.0\n").arg(row.major)));
    EXPECT_EQ(
        pluginLogLinesWith(QStringLiteral("INFORMATION: Quorvel Plugin version 3.4.4, running "
                                          "on Illustrator ")
                + label + QStringLiteral(" (Intel processor)"),
            label),
        1);

    host.command("suites");
    ASSERT_TRUE(host.waitForLines(2, qv::test::kPatienceMs));
    const auto suites = importedSuites(host.lines()[1]);
    EXPECT_EQ(int(suites.size()), row.imported);
    // at() throws for a suite that was not asked for, which GoogleTest reports as a failure of
    // this row.
    EXPECT_EQ(suites.at("AI Art Suite"), row.artSuite);
    EXPECT_EQ(suites.at("AI Document Suite"), row.documentSuite);
    // Unlike the two versions above, this one is the same for every row and so has no column.
    EXPECT_EQ(suites.at("AI Layer Suite"), 1013);
    // The generator and assertion suites are expected together or not at all. This matches the
    // table, where rows with a generator version import 40 suites and rows with 0 import 38.
    if (row.artSetGeneratorSuite) {
        EXPECT_EQ(suites.at("AI Art Set Generator Suite"), row.artSetGeneratorSuite);
        EXPECT_EQ(suites.at("AI Assertion Suite"), 1001);
    } else {
        EXPECT_EQ(suites.count("AI Art Set Generator Suite"), 0u);
        EXPECT_EQ(suites.count("AI Assertion Suite"), 0u);
    }
    host.command("quit");
    ASSERT_TRUE(host.waitForExit(qv::test::kPatienceMs));
    EXPECT_EQ(host.exitCode(), 0);
}

// The rows cover the major versions 30 down to 16 without a gap, each once.
INSTANTIATE_TEST_SUITE_P(Builds, PluginBuildTest,
    ::testing::Values(BuildCase { "2026", 30, "Illustrator 2026", 40, 1021, 1021, 1003 },
        BuildCase { "2025", 29, "Illustrator 2025", 40, 1021, 1021, 1003 },
        BuildCase { "2024", 28, "Illustrator 2024", 40, 1021, 1021, 1003 },
        BuildCase { "2023", 27, "Illustrator 2023", 40, 1021, 1021, 1003 },
        BuildCase { "2022", 26, "Illustrator 2022", 40, 1021, 1019, 1003 },
        BuildCase { "2021", 25, "Illustrator 2021", 40, 1021, 1019, 1003 },
        BuildCase { "2020", 24, "Illustrator 2020", 40, 1021, 1019, 1003 },
        BuildCase { "2019", 23, "Illustrator 2019", 40, 1020, 1016, 1002 },
        BuildCase { "2018", 22, "Illustrator 2018", 40, 1020, 1016, 1001 },
        BuildCase { "2017", 21, "Illustrator 2017", 38, 1019, 1016, 0 },
        BuildCase { "2015.3", 20, "Illustrator 2015.3", 38, 1018, 1016, 0 },
        BuildCase { "2015", 19, "Illustrator 2015", 38, 1017, 1016, 0 },
        BuildCase { "2014", 18, "Illustrator 2014", 38, 1017, 1014, 0 },
        BuildCase { "cc", 17, "Illustrator CC", 38, 1017, 1014, 0 },
        BuildCase { "cs6", 16, "Illustrator CS6", 38, 1016, 1013, 0 }),
    [](const ::testing::TestParamInfo<BuildCase> &row) {
        // GoogleTest allows only letters, digits and underscores in these names, so "2015.3"
        // becomes "2015_3".
        std::string name = row.param.label;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

} // namespace
