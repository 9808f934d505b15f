#include <gtest/gtest.h>

#include <cmath>

#include <QProcess>
#include <QRegularExpression>

namespace {

struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

ToolRun inspect(const QString &layout, const QStringList &options = {})
{
    QProcess tool;
    tool.start(QStringLiteral(FOLD_INSPECT), QStringList { layout } + options);
    EXPECT_TRUE(tool.waitForFinished());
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
    const double c = 100 * std::cos(M_PI / 4);
    struct Pose
    {
        const char *progress;
        double box[6];
    };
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
        const ToolRun run = inspect(QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json"),
            options << QStringLiteral("--thickness=%1").arg(thickness));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("snapshot (thickness %1 pt): %2 geometries")
                                         .arg(thickness)
                                         .arg(thickness > 0 ? 3 : 2)))
            << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QRegularExpression("0x4[0-9A-F]{4} level")))
            << "no problem: " << run.out.toStdString();

        // Half the thickness widens the box on each side of every board face.
        const double half = thickness / 2;
        for (const Pose &pose : poses) {
            const QRegularExpression line(
                QStringLiteral("progress %1: box \\(([^,]+), ([^,]+), ([^)]+)\\) - \\(([^,]+), "
                               "([^,]+), ([^)]+)\\)")
                    .arg(QString::fromLatin1(pose.progress)));
            const auto match = line.match(run.out);
            ASSERT_TRUE(match.hasMatch()) << pose.progress << run.out.toStdString();
            for (int i = 0; i < 6; ++i) {
                const double found = match.captured(i + 1).toDouble();
                EXPECT_NEAR(found, pose.box[i], half + 0.01) << pose.progress << " value " << i;
            }
        }
    }
}
