// Files replaced as one set: none takes its place before all are complete on disk, so a failure
// of any (a full disk, here a file size limit) leaves every old file, removes nothing, and takes
// back the temporary files and the folders made for them.
#include "toolbox/qt/files/FileSet.h"

#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <unistd.h>

namespace {

using toolbox::qt::files::FileSet;
using toolbox::qt::files::WriteError;

class FileSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(m_folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(m_folder));
        qv::test::writeAll(path("box.obj"), "old model");
        qv::test::writeAll(path("box.mtl"), "old library");
        qv::test::writeAll(path("stale.png"), "old picture");
    }

    QString path(const char *name) const { return m_folder + QLatin1Char('/') + name; }
    // Every file and folder below the folder, by its relative path.
    QStringList entries() const
    {
        QStringList names;
        QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            names.append(QDir(m_folder).relativeFilePath(it.next()));
        names.sort();
        return names;
    }

    const QString m_folder = qv::test::privateRoot() + QStringLiteral("/file-set");
};

TEST_F(FileSetTest, replacesAddsAndRemovesTogetherInPathOrder)
{
    QStringList committed;
    {
        FileSet files;
        files.create(path("box.obj")).write("new model");
        files.create(path("textures/a.png")).write("picture");
        files.create(path("box.mtl")).write("new library");
        files.remove(path("stale.png"));
        EXPECT_EQ(qv::test::readAll(path("box.obj")), QByteArray("old model"));
        files.commit([&](const QString &done) { committed.append(done); });
    }
    EXPECT_EQ(
        committed, (QStringList { path("box.mtl"), path("box.obj"), path("textures/a.png") }));
    EXPECT_EQ(qv::test::readAll(path("box.obj")), QByteArray("new model"));
    EXPECT_EQ(qv::test::readAll(path("box.mtl")), QByteArray("new library"));
    EXPECT_EQ(qv::test::readAll(path("textures/a.png")), QByteArray("picture"));
    EXPECT_EQ(entries(), (QStringList { "box.mtl", "box.obj", "textures", "textures/a.png" }));
}

// The library is complete when the model fails: neither takes its place, nothing is removed.
TEST_F(FileSetTest, oneFailedFileKeepsTheWholeOldSet)
{
    QString failed;
    {
        FileSet files;
        files.create(path("box.mtl")).write("new library");
        files.create(path("textures/a.png")).write("picture");
        files.remove(path("stale.png"));
        QIODevice &model = files.create(path("box.obj"));
        const qv::test::FileSizeLimit limit(4096);
        model.write(QByteArray(10000, 'v'));
        int calls = 0;
        try {
            files.commit([&](const QString &) { ++calls; });
            ADD_FAILURE() << "the set was committed";
        } catch (const WriteError &error) {
            failed = error.path();
        }
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(failed, path("box.obj"));
    EXPECT_EQ(qv::test::readAll(path("box.obj")), QByteArray("old model"));
    EXPECT_EQ(qv::test::readAll(path("box.mtl")), QByteArray("old library"));
    EXPECT_EQ(qv::test::readAll(path("stale.png")), QByteArray("old picture"));
    EXPECT_EQ(entries(), (QStringList { "box.mtl", "box.obj", "stale.png" }));
}

// The last name of the set is taken by somebody else between its start and its commit (a
// folder nobody could hold): when the commit returns, nothing of the set is in the folder, not
// even the new file whose name was free, and every old file is as it was.
TEST_F(FileSetTest, aNameTakenAtTheEndLeavesTheFolderAsItWas)
{
    int calls = 0;
    FileSet files;
    files.create(path("box.mtl")).write("new library");
    files.create(path("box.obj")).write("new model");
    files.create(path("new.obj")).write("new model too");
    files.create(path("zz.png")).write("new picture");
    qv::test::writeAll(path("zz.png"), "their picture");
    try {
        files.commit([&](const QString &) { ++calls; });
        ADD_FAILURE() << "the set was committed";
    } catch (const WriteError &error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("Can't write the file '%1': File exists.").arg(path("zz.png")));
    }
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(qv::test::readAll(path("box.obj")), QByteArray("old model"));
    EXPECT_EQ(qv::test::readAll(path("box.mtl")), QByteArray("old library"));
    EXPECT_EQ(qv::test::readAll(path("zz.png")), QByteArray("their picture"));
    EXPECT_EQ(entries(), (QStringList { "box.mtl", "box.obj", "stale.png", "zz.png" }));
}

TEST_F(FileSetTest, namingAFileAgainStartsItOver)
{
    FileSet files;
    files.create(path("box.obj")).write("first");
    files.create(path("box.obj")).write("second");
    files.remove(path("box.mtl"));
    files.create(path("box.mtl")).write("kept after all");
    EXPECT_EQ(files.paths(), (QStringList { path("box.mtl"), path("box.obj") }));
    files.commit();
    EXPECT_EQ(qv::test::readAll(path("box.obj")), QByteArray("second"));
    EXPECT_EQ(qv::test::readAll(path("box.mtl")), QByteArray("kept after all"));
    EXPECT_TRUE(files.paths().isEmpty());
}

// Commits a set of many new files and, from a second thread, sends the process SIGTERM as soon
// as the first of them is in place. Ends with that signal.
void commitTerminatedOnTheWay(const QString &folder, int count)
{
    FileSet files;
    for (int i = 0; i < count; ++i)
        files.create(QStringLiteral("%1/%2.txt").arg(folder).arg(i, 4, 10, QLatin1Char('0')))
            .write("new");
    const QString first = folder + QStringLiteral("/0000.txt");
    std::thread terminator([first] {
        while (!QFileInfo::exists(first))
            std::this_thread::yield();
        ::kill(::getpid(), SIGTERM);
    });
    files.commit();
    // The hold was lifted at the end of the commit: the signal ends the process there.
    terminator.join();
    std::_Exit(0);
}

// A request to end the program that comes while a set takes its place waits for the last file.
TEST_F(FileSetTest, aTerminationDuringTheRenamesWaitsForTheWholeSet)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString folder = m_folder + QStringLiteral("/many");
    constexpr int kCount = 300;
    EXPECT_EXIT(commitTerminatedOnTheWay(folder, kCount), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), kCount);
}

} // namespace
