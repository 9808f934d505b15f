// Every way the program saves a user's file: a save killed with SIGKILL at any moment leaves
// either the previous file or the complete new one, never a truncated or mixed file (at most a
// whole copy under Qt's temporary name beside it); a save whose writes fail (a full disk) says
// so and keeps the old.

#include "app/common/Exception.h"
#include "tests/app/common/SaveWays.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <random>
#include <string>

namespace {

constexpr int kSize = 4 << 20;

class SaveKillTest : public ::testing::TestWithParam<const char *>
{
};

// The file holds one of the two contents, whole.
::testing::AssertionResult isWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "missing";
    const QByteArray bytes = file.readAll();
    if (bytes.size() != kSize)
        return ::testing::AssertionFailure() << "size " << bytes.size();
    if (bytes.count(bytes.front()) != kSize || (bytes.front() != 'A' && bytes.front() != 'B'))
        return ::testing::AssertionFailure() << "mixed content";
    return ::testing::AssertionSuccess();
}

TEST_P(SaveKillTest, leavesTheOldOrTheNewFileWhole)
{
    QTemporaryDir folder(qv::test::privateRoot() + QStringLiteral("/kill-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("saved.bin"));
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(QV_SAVE_LOOP), { QString::fromLatin1(GetParam()), path });
        ASSERT_TRUE(saver.waitForStarted(qv::test::kPatienceMs));
        // Killed after a few whole saves, at a moment that falls anywhere in the next one.
        const int saves = 1 + int(random() % 3);
        int seen = 0;
        while (seen < saves && saver.waitForReadyRead(60000))
            seen += saver.readAllStandardOutput().count('\n');
        ASSERT_GE(seen, saves) << "the saver stopped saving";
        // Not a wait for anything: it moves the kill to a random point of the save under way.
        QThread::usleep(random() % 20000);
        saver.kill();
        ASSERT_TRUE(saver.waitForFinished(qv::test::kPatienceMs));
        EXPECT_TRUE(isWhole(path)) << "round " << round;
        // Qt links the finished content under a temporary name just before renaming it into
        // place: a kill between the two leaves that whole copy, never a partial file.
        for (const QString &name :
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name == QStringLiteral("saved.bin"))
                continue;
            EXPECT_TRUE(name.startsWith(QStringLiteral("saved.bin.")))
                << name.toStdString() << ", round " << round;
            EXPECT_TRUE(isWhole(folder.filePath(name))) << name.toStdString();
            QFile::remove(folder.filePath(name));
        }
    }
}

// False when the save reported a failure, as a return value or an exception.
bool saveReportingFailure(const std::string &how, const QString &path, const QByteArray &bytes)
{
    try {
        return qv::test::saveAs(how, path, bytes);
    } catch (const Exception &) {
        return false;
    } catch (const std::runtime_error &) {
        return false;
    }
}

TEST_P(SaveKillTest, aSaveWhoseWritesFailSaysSoAndKeepsTheOldFile)
{
    QTemporaryDir folder(qv::test::privateRoot() + QStringLiteral("/full-XXXXXX"));
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("saved.bin"));
    ASSERT_TRUE(saveReportingFailure(GetParam(), path, QByteArray(kSize, 'A')));
    {
        // No more than a megabyte fits on this "disk".
        qv::test::FileSizeLimit full(1 << 20);
        EXPECT_FALSE(saveReportingFailure(GetParam(), path, QByteArray(kSize, 'B')));
    }
    EXPECT_TRUE(isWhole(path));
    EXPECT_EQ(qv::test::readAll(path).front(), 'A');
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("saved.bin") });
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveKillTest,
    ::testing::Values("writeFile", "inPieces", "dieline", "translation"),
    [](const auto &row) { return std::string(row.param); });

} // namespace
