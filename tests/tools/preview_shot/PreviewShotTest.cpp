// The preview_shot tool run as a process on the display: pictures of the asked size that
// follow the fold progress, and refused command lines.
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ToolRun
{
    int exitCode;
    QString err;
};

ToolRun shoot(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(PREVIEW_SHOT), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    return { tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()) };
}

TEST(PreviewShot, savesThePreviewOfASampleAtTheFoldProgress)
{
    QTemporaryDir folder;
    QImage pictures[2];
    for (int progress = 0; progress < 2; ++progress) {
        const QString output = folder.filePath(QStringLiteral("shot%1.png").arg(progress));
        const ToolRun run = shoot({ QStringLiteral("--sample=30x30 Pizza Box"),
            QStringLiteral("--output=") + output, QStringLiteral("--progress=%1").arg(progress),
            QStringLiteral("--yaw=40"), QStringLiteral("--size=200x150") });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        ASSERT_TRUE(pictures[progress].load(output));
        EXPECT_EQ(pictures[progress].size(), QSize(200, 150));
    }
    EXPECT_GT(qv::test::differingPixels(pictures[0], pictures[1], 0), 200 * 150 / 20);
}

// A tool that draws makes no network access: the application controller it uses starts no
// update check, whose failure would otherwise be logged a second into the run.
TEST(PreviewShot, checksForNoUpdates)
{
    QTemporaryDir folder;
    QElapsedTimer clock;
    clock.start();
    const ToolRun run = shoot({ QStringLiteral("--sample=30x30 Pizza Box"),
        QStringLiteral("--output=") + folder.filePath(QStringLiteral("shot.png")),
        QStringLiteral("--size=64x48") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("updates"), Qt::CaseInsensitive))
        << run.err.toStdString();
    RecordProperty("runMs", int(clock.elapsed()));
}

TEST(PreviewShot, refusesIncompleteOrUnknownCommandLines)
{
    for (const QStringList &arguments : { QStringList { QStringLiteral("--sample=A") },
             QStringList { QStringLiteral("--output=a.png") },
             QStringList { QStringLiteral("--sample=A"), QStringLiteral("--output=a.png"),
                 QStringLiteral("--profile=ultra") },
             QStringList { QStringLiteral("--sample=A"), QStringLiteral("--output=a.png"),
                 QStringLiteral("--size=0x10") } })
        EXPECT_EQ(shoot(arguments).exitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
}

} // namespace
