// A held folder keeps every other holder waiting until it is let go, as two exports in one
// process or in two need, also for a folder not made yet, which the first holder makes; holding
// writes nothing into the folder.
#include "toolbox/qt/files/FolderLock.h"

#include "toolbox/qt/files/WriteError.h"

#include "tests/support/TestFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using toolbox::qt::files::FolderLock;

struct sHolders
{
    const char *name;
    const char *first; // the folder the first holder names, below the test's folder
    const char *second;
};

void PrintTo(const sHolders &h, std::ostream *out) { *out << h.name; }

class FolderLockTest : public ::testing::TestWithParam<sHolders>
{
};

TEST_P(FolderLockTest, aSecondHolderWaitsUntilTheFirstLetsGo)
{
    const sHolders &h = GetParam();
    const QDir root(
        QDir(qv::test::privateRoot()).filePath(QStringLiteral("folder-lock/") + h.name));
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("box"))));

    auto first = std::make_unique<FolderLock>(root.filePath(QString::fromLatin1(h.first)));
    ASSERT_TRUE(first->held());
    // The first writer's files go in, its folder made by then whoever made it.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QString::fromLatin1(h.first))));
    std::atomic<bool> secondHeld { false };
    std::thread second([&] {
        const FolderLock lock(root.filePath(QString::fromLatin1(h.second)));
        secondHeld = lock.held();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondHeld) << "the second holder did not wait";
    first.reset();
    second.join();
    EXPECT_TRUE(secondHeld);
    EXPECT_EQ(QDir(root.filePath(QString::fromLatin1(h.first)))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderLockTest,
    ::testing::Values(sHolders { "sameFolder", "box", "box" },
        sHolders { "aFolderNotMadeYet", "box/new/deeper", "box/new/deeper" }),
    [](const auto &row) { return std::string(row.param.name); });

// A holder that never lets go (a stopped process) ends the wait at its bound with the reason;
// one that lets go just before it does not.
TEST(FolderLockTest, aWaitForAHolderThatNeverLetsGoEndsAtItsBound)
{
    const QDir root(QDir(qv::test::privateRoot()).filePath(QStringLiteral("folder-lock/held")));
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root.path()));
    auto first = std::make_unique<FolderLock>(root.path());
    ASSERT_TRUE(first->held());
    const auto started = std::chrono::steady_clock::now();
    try {
        const FolderLock second(root.path(), 300);
        ADD_FAILURE() << "held a folder another holder keeps";
    } catch (const toolbox::qt::files::WriteError &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Can't write to '%1': Device or resource busy.").arg(root.path()));
    }
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::seconds(5));

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        first.reset();
    });
    const FolderLock third(root.path(), 5000);
    release.join();
    EXPECT_TRUE(third.held());
}

TEST(FolderLockTest, aFolderThatCannotBeMadeIsNamedWithTheReason)
{
    const QDir root(QDir(qv::test::privateRoot()).filePath(QStringLiteral("folder-lock/file")));
    QDir(root).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(root.path()));
    QFile file(root.filePath(QStringLiteral("box")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        const FolderLock lock(root.filePath(QStringLiteral("box/new")));
        ADD_FAILURE() << "a folder under a file was held";
    } catch (const toolbox::qt::files::WriteError &e) {
        EXPECT_EQ(e.kind(), toolbox::qt::files::WriteError::CreateFolder);
        EXPECT_EQ(e.path(), root.filePath(QStringLiteral("box")));
    }
}

} // namespace
