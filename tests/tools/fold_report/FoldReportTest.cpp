/*
 * Runs the fold tool as a separate process and judges it by its exit code and the text it prints.
 * After the plain reports come folded poses compared with boxes worked out by hand, and a sheet
 * with a small gap compared with a closed copy made on the spot. Tables of cases then choose the
 * engine and ask for its intermediate steps. The exit codes tell outcomes apart: 0 for a report,
 * even one that lists problems, 1 for a missing layout and 2 for a refused option.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/TestHelpers.h"
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

// Passes the layout first and the options after it. The wait is a non-fatal check, so a run that
// takes too long is reported here and the caller's check of the exit code follows.
ToolRun inspect(const QString &layout, const QStringList &options = {})
{
    QProcess tool;
    tool.start(QStringLiteral(FOLD_INSPECT), QStringList { layout } + options);
    EXPECT_TRUE(tool.waitForFinished(qv::test::kPatienceMs));
    return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
        QString::fromUtf8(tool.readAllStandardError()) };
}

} // namespace

TEST(FoldInspect, printsGraphLoopsAndProblemsOfALayout)
{
    const ToolRun run = inspect(QStringLiteral(QV_TEST_DATA "/fold/rectangle-window.json"));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("outline depth 0")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("face: ")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("0x0 level 0 Points tree")) << run.out.toStdString();
}

TEST(FoldInspect, reportsAMissingOutlineAndRefusesBadLayouts)
{
    const ToolRun open = inspect(QStringLiteral(QV_TEST_DATA "/fold/open-outline.json"));
    ASSERT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(open.out.contains("no main outline")) << open.out.toStdString();
    EXPECT_TRUE(open.out.contains("0x4000B level 2")) << open.out.toStdString();

    const ToolRun missing = inspect(QStringLiteral(QV_TEST_DATA "/fold/no-such-layout.json"));
    EXPECT_EQ(missing.exitCode, 1);
}

// The rectangle with one 90-degree crease: two 100 x 100 pt panels joined along x = 110. The
// engine keeps the base panel where the folded model puts it: centred on x = y = 0, the lowest
// point at z = 0. Folded, the base panel lies on top (z = 100) and the other hangs from the
// crease; at 45 degrees its free edge is 100 cos 45 out and 100 sin 45 down.
TEST(FoldInspect, foldsAndPosesTheRectangleWithOneCrease)
{
    // About 70.71, the reach of the 100 pt panel along x and along z when it hangs at 45 degrees.
    const double c = 100 * std::cos(M_PI / 4);
    struct Pose
    {
        const char *progress;
        double box[6];
    };
    // Each box is the lowest x, y, z followed by the highest x, y, z. At 0 the sheet is flat, with
    // x from -50 to 150 and z at 100. At 0.5 the highest x is 50 + 70.71 = 120.71 and the lowest z
    // is 100 - 70.71 = 29.29. At 1 the panel hangs straight down, so x ends at 50 and z starts at
    // 0.
    const Pose poses[] = {
        { "0", { -50, -50, 100, 150, 50, 100 } },
        { "0.5", { -50, -50, 100 - c, 50 + c, 50, 100 } },
        { "1", { -50, -50, 0, 50, 50, 100 } },
    };
    QStringList options;
    for (const Pose &pose : poses)
        options << QStringLiteral("--progress=") + QString::fromLatin1(pose.progress);

    for (double thickness : { 0.0, 2.0 }) {
        SCOPED_TRACE(thickness);
        // The << below appends to options itself, so the second run gets --thickness=0 and then
        // --thickness=2, and the expected snapshot line relies on the later one.
        const ToolRun run = inspect(QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json"),
            options << QStringLiteral("--thickness=%1").arg(thickness));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("snapshot (thickness %1 pt): %2 geometries")
                                         .arg(thickness)
                                         .arg(thickness > 0 ? 3 : 2)))
            << run.out.toStdString();
        // Matches problem codes of the form 0x4 and four more hex digits. Lines with code 0x0 may
        // stand in the report without failing this.
        EXPECT_FALSE(run.out.contains(QRegularExpression("0x4[0-9A-F]{4} level")))
            << "no problem: " << run.out.toStdString();

        // Half the thickness widens the box on each side of every board face.
        const double half = thickness / 2;
        for (const Pose &pose : poses) {
            // Captures the six numbers in the order of Pose::box. The colon right after the
            // progress keeps 0 from matching the line for 0.5.
            const QRegularExpression line(
                QStringLiteral("progress %1: box \\(([^,]+), ([^,]+), ([^)]+)\\) - \\(([^,]+), "
                               "([^,]+), ([^)]+)\\)")
                    .arg(QString::fromLatin1(pose.progress)));
            const auto match = line.match(run.out);
            ASSERT_TRUE(match.hasMatch()) << pose.progress << run.out.toStdString();
            for (int i = 0; i < 6; ++i) {
                const double found = match.captured(i + 1).toDouble();
                // The tolerance is 0.01 at thickness 0 and 1.01 at thickness 2, so the flat
                // expected boxes serve for both.
                EXPECT_NEAR(found, pose.box[i], half + 0.01) << pose.progress << " value " << i;
            }
        }
    }
}

namespace {

// The posed boxes and the snapshot's counts of a run, one line each.
QStringList foldedShape(const QString &report)
{
    // Keeps the report's order: callers rely on the snapshot line being first and the boxes
    // following in the order of the progress options.
    QStringList lines;
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("snapshot")) || line.contains(QLatin1String(": box (")))
            lines.append(line);
    }
    return lines;
}

} // namespace

// The 150 x 100 pt sheet creased at x = 100 whose right edge stops at (150.05, 99.96), 0.064 pt
// beside the top edge's start: the two ends are joined, and the sheet folds as the closed one
// does, up to the 0.05 pt the right edge leans out.
TEST(FoldInspect, nearMissCornerFoldsLikeTheClosedSheet)
{
    const QString nearMiss = QStringLiteral(QV_TEST_DATA "/fold/near-miss-sheet.json");
    QFile file(nearMiss);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString closedText = QString::fromUtf8(file.readAll());
    // These counts guard the replacement below. If the fixture's numbers are edited, the test
    // stops here instead of comparing with a sheet that was not closed as intended.
    ASSERT_EQ(closedText.count(QStringLiteral("150.05")), 2); // end and its control point
    ASSERT_EQ(closedText.count(QStringLiteral("99.96")), 2);
    closedText.replace(QStringLiteral("150.05"), QStringLiteral("150"))
        .replace(QStringLiteral("99.96"), QStringLiteral("100"));
    // The folder and the copy in it are removed when this object goes out of scope, so it has to
    // outlive the tool's run on that copy.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString closed = folder.filePath(QStringLiteral("closed-sheet.json"));
    QFile out(closed);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(closedText.toUtf8());
    // Closing writes out what QFile still buffers; the tool opens the file from another process
    // and could otherwise read a shortened one.
    out.close();

    const QStringList progress { QStringLiteral("--progress=0"), QStringLiteral("--progress=1") };
    const ToolRun repaired = inspect(nearMiss, progress);
    const ToolRun reference = inspect(closed, progress);
    ASSERT_EQ(repaired.exitCode, 0) << repaired.err.toStdString();
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();

    // One finding, listed by the loop stages and again among the engine's problems.
    EXPECT_EQ(repaired.out.count(QStringLiteral("0x40009 level 1 Hanging element fixed")), 2)
        << repaired.out.toStdString();
    // The same total as for the hanging element alone, so no other problem with a 0x4 code is
    // reported.
    EXPECT_EQ(repaired.out.count(QRegularExpression("0x4[0-9A-F]{4} level")), 2)
        << repaired.out.toStdString();
    EXPECT_FALSE(reference.out.contains(QRegularExpression("0x4[0-9A-F]{4} level")))
        << reference.out.toStdString();

    const QStringList shape = foldedShape(repaired.out);
    const QStringList expected = foldedShape(reference.out);
    // One snapshot line and one box line for each of the two progress values.
    ASSERT_EQ(shape.size(), 3) << repaired.out.toStdString();
    ASSERT_EQ(expected.size(), 3) << reference.out.toStdString();
    // The repaired right panel has one more corner; the bones and channels are the same.
    const QRegularExpression counts(QStringLiteral("\\d+ geometries, \\d+ bones, \\d+ channels"));
    EXPECT_EQ(counts.match(shape[0]).captured(), counts.match(expected[0]).captured());
    const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (int i = 1; i < 3; ++i) {
        QStringList found, wanted;
        for (auto it = number.globalMatch(shape[i]); it.hasNext();)
            found.append(it.next().captured());
        for (auto it = number.globalMatch(expected[i]); it.hasNext();)
            wanted.append(it.next().captured());
        // Has to stop the test on a difference, since the loop below uses found's index in wanted.
        ASSERT_EQ(found.size(), wanted.size()) << shape[i].toStdString();
        for (int k = 0; k < found.size(); ++k)
            EXPECT_NEAR(found[k].toDouble(), wanted[k].toDouble(), 0.06) << shape[i].toStdString();
    }
}

// One engine choice with two pieces of text its report must contain. Both are searched for
// anywhere in the output, so a piece may be just the beginning of a line.
struct EngineCase
{
    const char *option;
    const char *snapshot; // the snapshot line's start
    const char *problem; // a line the engine's problems print
};

void PrintTo(const EngineCase &c, std::ostream *out) { *out << c.option; }

class FoldInspectEngineTest : public ::testing::TestWithParam<EngineCase>
{
};

TEST_P(FoldInspectEngineTest, foldsWithTheChosenEngine)
{
    const EngineCase &c = GetParam();
    const ToolRun run = inspect(QStringLiteral(QV_TEST_DATA "/fold/two-shapes.json"),
        { QString::fromLatin1(c.option), QStringLiteral("--thickness=2") });
    // The first three engines report a level 2 problem for this layout, and the exit code must
    // still be 0.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.snapshot))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.problem))) << run.out.toStdString();
}

// The capital in V2 checks that the engine's name is accepted in either case. For v4 the snapshot
// text stops before the counts, so they are not pinned down here.
INSTANTIATE_TEST_SUITE_P(Engines, FoldInspectEngineTest,
    ::testing::Values(
        EngineCase { "--engine=v1", "snapshot (thickness 2 pt): 3 geometries, 0 bones",
            "0x30006 level 2 Outside hole or cut" },
        EngineCase { "--engine=V2", "snapshot (thickness 2 pt): 3 geometries, 0 bones",
            "0x30006 level 2 Outside hole or cut" },
        EngineCase { "--engine=v3", "snapshot (thickness 2 pt): 3 geometries, 0 bones",
            "0x30006 level 2 Outside hole or cut" },
        EngineCase { "--engine=v4", "snapshot (thickness 2 pt):", "0x0 level 0 Bounds" }),
    qv::test::NameFromIndexAnd<&EngineCase::option>());

TEST(FoldInspect, refusesAnUnknownEngine)
{
    const ToolRun run = inspect(
        QStringLiteral(QV_TEST_DATA "/fold/two-shapes.json"), { QStringLiteral("--engine=v5") });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown engine v5"))) << run.err.toStdString();
}

// An engine option, a file name below the fold test data and the pieces of text that --steps must
// print for them.
struct StepsCase
{
    const char *engine;
    const char *layout;
    QStringList lines; // lines the report must hold
};

void PrintTo(const StepsCase &c, std::ostream *out) { *out << c.engine << ' ' << c.layout; }

class FoldInspectStepsTest : public ::testing::TestWithParam<StepsCase>
{
};

TEST_P(FoldInspectStepsTest, printsTheEarlierEnginesStepsUpToTheOutline)
{
    const StepsCase &c = GetParam();
    const ToolRun run
        = inspect(QStringLiteral(QV_TEST_DATA "/fold/") + QString::fromLatin1(c.layout),
            { QString::fromLatin1(c.engine), QStringLiteral("--steps") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const QString &line : c.lines)
        EXPECT_TRUE(run.out.contains(line)) << line.toStdString() << '\n' << run.out.toStdString();
}

// A closing line break in a piece pins the whole number, so "cut edges: 8" cannot match 80. In the
// first case the window's area is negative, opposite in sign to the outline's, and the 4 + 4 edges
// of both loops make up the 8 outline vertices. two-shapes has two loops but just 4 outline
// vertices, along with the outside hole problem. The extra parentheses around the name generator
// keep the comma between its template arguments from splitting the macro's arguments.
INSTANTIATE_TEST_SUITE_P(Engines, FoldInspectStepsTest,
    ::testing::Values(
        StepsCase { "--engine=v2", "rectangle-window.json",
            { "cut edges: 8\n", "crease edges: 0\n", "loop 0: 4 edges, signed area 30000\n",
                "loop 1: 4 edges, signed area -4000\n", "outline vertices: 8\n",
                "  0 (10, 160) uv (0.0454545, 0.0588235)\n", "outline edges: 8\n  3-0\n",
                "0x40006 level 1 No crease lines found" } },
        StepsCase { "--engine=v3", "rectangle-crease.json",
            { "crease edges: 1\n", "loops: 1\n", "problems: 0\n" } },
        StepsCase { "--engine=v3", "two-shapes.json",
            { "loops: 2\n", "outline vertices: 4\n", "0x30006 level 2 Outside hole or cut" } },
        StepsCase { "--engine=v2", "open-outline.json",
            { "loop 0: 6 edges, signed area 0\n", "0x40013 level 2 Path is not closed" } }),
    (qv::test::NameFromIndexAnd<&StepsCase::engine, &StepsCase::layout>()));

TEST(FoldInspect, stepsOnlyForTheEnginesThatHaveThem)
{
    // No engine is named here, and --steps is then refused as a bad command line, with the same
    // exit code as an unknown engine.
    const ToolRun run = inspect(
        QStringLiteral(QV_TEST_DATA "/fold/two-shapes.json"), { QStringLiteral("--steps") });
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("--steps needs"))) << run.err.toStdString();
}
