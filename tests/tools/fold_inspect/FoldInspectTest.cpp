/*
 * Runs the fold tool as a separate process on sample layouts and checks its exit code and phrases
 * of its printed report.
 */
#include <gtest/gtest.h>

#include <QProcess>

namespace {

struct ToolRun
{
    int exitCode;
    QString out;
    QString err;
};

// Waits for at most QProcess's default of 30 seconds. A timeout is recorded as a failure, but the
// function still returns what it has.
ToolRun inspect(const QString &layout)
{
    QProcess tool;
    tool.start(QStringLiteral(FOLD_INSPECT), {layout});
    EXPECT_TRUE(tool.waitForFinished());
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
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
    // Problems found in a layout belong to the report and leave the exit code at 0; a layout file
    // that cannot be found gives 1.
    ASSERT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(open.out.contains("no main outline")) << open.out.toStdString();
    EXPECT_TRUE(open.out.contains("0x4000B level 2")) << open.out.toStdString();

    const ToolRun missing = inspect(QStringLiteral(QV_TEST_DATA "/fold/no-such-layout.json"));
    EXPECT_EQ(missing.exitCode, 1);
}
