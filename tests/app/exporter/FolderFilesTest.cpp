// Output files streamed into the target's folder: in place only once complete, and nothing
// half written left behind by a failed export or a failed write.
#include "app/exporter/FolderFiles.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/Collada.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/OBJ.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/Snapshot.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/support/TestFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

using app::exporter::FolderFiles;

using qv::test::RecordingLogger;

// Files may not grow past 64 KiB while it lives, so that writing fails as on a full disk; the
// process's own limit comes back at its end, whatever ends the test.
class SmallFileLimit
{
public:
    SmallFileLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &m_normal) != 0)
            return;
        rlimit small = m_normal;
        small.rlim_cur = 64 * 1024;
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallFileLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_normal);
    }
    SmallFileLimit(const SmallFileLimit &) = delete;
    SmallFileLimit &operator=(const SmallFileLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_normal {};
    bool m_set = false;
};

class FolderFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(folder).removeRecursively();
        aux::writeFile(pathOf("box.obj"), "old model");
    }

    QString pathOf(const QString &name) const { return QDir(folder).filePath(name); }
    // Temporary files included.
    QStringList filesInFolder() const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    const QString folder = QDir(qv::test::privateRoot()).filePath("folder files");
};

TEST_F(FolderFilesTest, FilesTakeTheirPlacesOnlyAtCommitInNameOrder)
{
    RecordingLogger logger;
    FolderFiles files(pathOf("box.obj"));
    QIODevice &obj = files.create("box.obj", 0);
    files.add("box.mtl", "newmtl a\n");
    for (int i = 0; i < 10000; ++i)
        obj.write("v 1.000000 2.000000 3.000000\n");
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "old model");
    EXPECT_FALSE(QFile::exists(pathOf("box.mtl")));
    files.commit(&logger);
    EXPECT_EQ(aux::readFile(pathOf("box.obj")).size(), 290000);
    EXPECT_EQ(aux::readFile(pathOf("box.mtl")), "newmtl a\n");
    EXPECT_EQ(filesInFolder(), (QStringList { "box.mtl", "box.obj" }));
    EXPECT_EQ(logger.lines,
        (QStringList { QString("Saving file '%1'...").arg(pathOf("box.mtl")), "  - done",
            QString("Saving file '%1'...").arg(pathOf("box.obj")), "  - done" }));
}

// The last mesh holds a NaN: the OBJ text of the meshes before it is already in the
// temporary file when the export fails.
TEST_F(FolderFilesTest, AFailedExportLeavesTheFolderAsItWas)
{
    auto scene = qv::test::handmadeScene();
    auto &element = scene.elements.back();
    auto snapshot = std::make_shared<quorvel::Snapshot>(*element.snapshot->posedSnapshot());
    auto geometry = std::make_shared<quorvel::Geometry>(*snapshot->geometries.back());
    geometry->vertices[0].position.x = std::numeric_limits<float>::quiet_NaN();
    snapshot->geometries.back() = geometry;
    element.snapshot = qv::test::snapshotOf(snapshot);
    {
        FolderFiles files(pathOf("box.obj"));
        EXPECT_THROW(
            app::exporter::OBJ().exportSceneTo(scene, pathOf("box.obj"), {}, nullptr, files),
            std::invalid_argument);
    }
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "old model");
    EXPECT_EQ(filesInFolder(), QStringList { "box.obj" });
}

// Two exports that choose side-file names in one folder at once, on two threads: the second
// reads the folder only once the first's files are in place, so it never takes a name the first
// has chosen.
TEST_F(FolderFilesTest, AnExportChoosingSideFilesWaitsForTheOneInProgressInItsFolder)
{
    const auto scene = qv::test::handmadeScene();
    RecordingLogger logger;
    FolderFiles first(pathOf("box.obj"));
    app::exporter::OBJ().exportSceneTo(scene, pathOf("box.obj"), {}, nullptr, first);
    const QStringList firstPictures = first.names().filter(".png");
    ASSERT_FALSE(firstPictures.isEmpty());
    std::atomic<bool> secondDone { false };
    std::thread second([&] {
        RecordingLogger secondLogger;
        FolderFiles files(pathOf("Box.dae"));
        app::exporter::Collada().exportSceneTo(scene, pathOf("Box.dae"), {}, nullptr, files);
        files.commit(&secondLogger);
        secondDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(secondDone) << "the second export did not wait";
    first.commit(&logger);
    second.join();
    EXPECT_TRUE(secondDone);
    // The same pictures under names in other letters: the second export found the first's
    // files and shares them instead of writing its own beside them.
    EXPECT_EQ(QDir(folder).entryList({ "*.png" }, QDir::Files), firstPictures);
}

// The folders an export makes for its files go with them when it fails; folders that were
// there before stay, empty or not.
TEST_F(FolderFilesTest, AFailedExportTakesBackTheFoldersItMade)
{
    {
        FolderFiles files(pathOf("new/box.obj"));
        files.create("box.obj", 0).write("v 1 2 3\n");
        files.create("textures/deeper/a.png", 0);
        EXPECT_TRUE(QFileInfo::exists(pathOf("new/textures/deeper")));
    }
    EXPECT_FALSE(QFileInfo::exists(pathOf("new")));

    ASSERT_TRUE(QDir(folder).mkpath("empty before"));
    {
        FolderFiles files(pathOf("box.obj"));
        files.create("empty before/b.png", 0);
    }
    EXPECT_TRUE(QFileInfo(pathOf("empty before")).isDir());
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "old model");

    RecordingLogger logger;
    {
        FolderFiles files(pathOf("new/box.obj"));
        files.add("textures/a.png", "picture");
        files.commit(&logger);
    }
    EXPECT_EQ(aux::readFile(pathOf("new/textures/a.png")), "picture");
}

TEST_F(FolderFilesTest, AFailedWriteIsReportedAndReplacesNothing)
{
    QString error;
    {
        FolderFiles files(pathOf("box.obj"));
        files.add("box.mtl", "newmtl a\n");
        QIODevice &obj = files.create("box.obj", 0);
        const SmallFileLimit limit;
        ASSERT_TRUE(limit.isSet());
        const QByteArray block(16 * 1024, 'v');
        for (int i = 0; i < 16; ++i)
            obj.write(block);
        RecordingLogger logger;
        try {
            files.commit(&logger);
        } catch (const Exception &e) {
            error = e.message();
        }
    }
    EXPECT_EQ(error, QString("Can't write the file '%1': File too large.").arg(pathOf("box.obj")));
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "old model");
    // The files are one set: the library, complete before the model failed, did not take its
    // place either.
    EXPECT_EQ(filesInFolder(), QStringList { "box.obj" });
}

// A writer that stops at the first refused write (a stream, the web page) ends the export
// with the error the completion of the files would give: the file and the system's reason.
TEST_F(FolderFilesTest, AWriteTheWriterSawFailNamesTheFileAndTheCause)
{
    QString error;
    {
        FolderFiles files(pathOf("box.obj"));
        QIODevice &obj = files.create("box.obj", 0);
        bool refused = false;
        {
            const SmallFileLimit limit;
            ASSERT_TRUE(limit.isSet());
            const QByteArray block(16 * 1024, 'v');
            for (int i = 0; i < 16 && !refused; ++i)
                refused = obj.write(block) != block.size();
        }
        ASSERT_TRUE(refused);
        try {
            files.writeFailed(obj);
        } catch (const Exception &e) {
            error = e.message();
        }
    }
    EXPECT_EQ(error, QString("Can't write the file '%1': File too large.").arg(pathOf("box.obj")));
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "old model");
    EXPECT_EQ(filesInFolder(), QStringList { "box.obj" });
}

// The GLB exporter names its file by the target path, other files come by bare name: the same
// file either way, put in place in the order of the names inside the folder.
TEST_F(FolderFilesTest, ABareNameAndTheAbsolutePathOfAFileAreOneFile)
{
    RecordingLogger logger;
    FolderFiles files(pathOf("box.obj"));
    files.add(pathOf("box.obj"), "first");
    files.add("a.png", "picture");
    files.add("box.obj", "second");
    files.add(pathOf("sub/../z.json"), "{}");
    EXPECT_EQ(files.names(), (QStringList { "a.png", "box.obj", "z.json" }));
    files.commit(&logger);
    EXPECT_EQ(aux::readFile(pathOf("box.obj")), "second");
    EXPECT_EQ(filesInFolder(), (QStringList { "a.png", "box.obj", "z.json" }));
    EXPECT_EQ(logger.lines[2], QString("Saving file '%1'...").arg(pathOf("box.obj")));
}

TEST_F(FolderFilesTest, NamesOutsideTheFolderAreRefusedBeforeAnyFileIsStarted)
{
    FolderFiles files(pathOf("box.obj"));
    for (const QString &name : { QString("../escaped.png"), QString("/tmp/elsewhere.png") })
        EXPECT_THROW(files.create(name, 0), Exception) << name.toStdString();
    EXPECT_EQ(filesInFolder(), QStringList { "box.obj" });
    EXPECT_FALSE(QFile::exists(QDir(qv::test::privateRoot()).filePath("escaped.png")));
}

// A model saved at the top of the file system: its files belong to the root folder. The
// sub-folder that is a file makes the file fail to open, after the name was taken as inside.
TEST_F(FolderFilesTest, TheRootFolderHoldsItsOwnFiles)
{
    FolderFiles files("/box.obj");
    try {
        files.create("proc/version/box.png", 0);
        ADD_FAILURE() << "a file inside a file was started";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith("Can't create the folder '/proc/version': "))
            << e.message().toStdString();
    }
}

} // namespace
