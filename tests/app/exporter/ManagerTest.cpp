#include "app/exporter/Manager.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/ExportFunctions.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/translate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QTranslator>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <dirent.h>
#include <sys/stat.h>

namespace {

using app::exporter::Manager;

using qv::test::RecordingLogger;

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = qv::test::foldedTuckEndBox(0.0);
        manager = std::make_unique<Manager>(
            [this] { return scene.document; }, [this] { return selected; });
    }

    // Runs process() and spins the event loop until ondone; returns the lines and the result.
    std::pair<QStringList, QString> runJob(
        const QString &path, bool animated, const std::function<void()> &afterStart = {})
    {
        QStringList lines;
        QString result;
        bool done = false;
        const auto gui = QThread::currentThread();
        manager->process(
            path, animated, {},
            [&](const QString &line) {
                EXPECT_EQ(QThread::currentThread(), gui);
                lines << line;
            },
            [&](const QString &error) {
                EXPECT_EQ(QThread::currentThread(), gui);
                result = error;
                done = true;
            });
        if (afterStart)
            afterStart();
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(done);
        return { lines, result };
    }

    qv::test::sFoldedScene scene;
    std::shared_ptr<app::model::QuorvelElement> selected;
    std::unique_ptr<Manager> manager;
};

TEST_F(ManagerTest, FiltersListTheImplementedFormats)
{
    EXPECT_EQ(manager->filters(),
        (QVariantList { QStringList { "3D HTML", "html" }, QStringList { "3D PDF", "pdf" },
            QStringList { "Collada", "dae" }, QStringList { "GLB", "glb" },
            QStringList { "U3D", "u3d" }, QStringList { "Wavefront OBJ", "obj" } }));
    EXPECT_EQ(manager->animatedFilters(),
        (QVariantList { QStringList { "3D HTML", "html" }, QStringList { "GLB", "glb" } }));
}

// The application quits while an export runs: the GUI thread delivers nothing more, and at
// exit it waits for the thread pool. The export ends without it and reports nothing.
TEST_F(ManagerTest, aJobRunningWhenTheApplicationQuitsEndsWithoutTheGuiThread)
{
    const QString path = QDir(qv::test::privateRoot()).filePath("quitting/box.obj");
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    int delivered = 0;
    bool done = false;
    manager->process(
        path, false, {}, [&](const QString &) { ++delivered; },
        [&](const QString &) { done = true; });
    // As QCoreApplication::exec does once its loop has ended.
    ASSERT_TRUE(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"));
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(60000))
        << "the export waits for the GUI thread";
    EXPECT_TRUE(QFileInfo(path).size() > 0) << "the export went on to its end";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(done);
}

TEST_F(ManagerTest, JobDeliversLinesInOrderAndWritesTheFile)
{
    const QString path = QDir(qv::test::privateRoot()).filePath("new folder/box.GLB");
    QFile::remove(path);
    // The user deletes the element while the job runs: the job works on what was captured.
    auto [lines, error] = runJob(path, false, [&] {
        scene.document->model()->elementsList()->erase(0);
        scene.element.reset();
    });
    EXPECT_EQ(error, "");
    EXPECT_EQ(lines,
        (QStringList { "Exporting scene...", "Creating GLB exporter", "Exporting to GLB",
            "Saving output", QString("Saving file '%1'...").arg(path), "  - done",
            "Export finished" }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("glTF"));
}

TEST_F(ManagerTest, JobFailuresReachOndone)
{
    struct Case
    {
        QString file;
        bool animated;
        bool select;
        QString message;
        int lineCount;
    };
    const Case cases[] = {
        { "box", false, false, "Unable to find exporter to '' format", 1 },
        { "box.xyz", false, false, "Unable to find exporter to 'xyz' format", 1 },
        { "box.dae", true, false, "This exporter does not support animation", 1 },
        { "box.PDF", true, false, "This exporter does not support animation", 1 },
        { "box.glb", true, false, "Nothing is selected", 3 },
    };
    for (const auto &c : cases) {
        selected = c.select ? scene.element : nullptr;
        const QString path = QDir(qv::test::privateRoot()).filePath(c.file);
        auto [lines, error] = runJob(path, c.animated);
        EXPECT_EQ(error, QString("Error exporting '%1':\n%2").arg(path, c.message))
            << c.file.toStdString();
        EXPECT_EQ(lines.size(), c.lineCount) << c.file.toStdString();
        EXPECT_EQ(lines.value(0), "Exporting scene...");
    }
    selected = scene.element;
    auto [lines, error] = runJob(QDir(qv::test::privateRoot()).filePath("anim.glb"), true);
    EXPECT_EQ(error, "");
}

TEST_F(ManagerTest, SynchronousExportAndSaveFailures)
{
    RecordingLogger logger;
    const QString path = QDir(qv::test::privateRoot()).filePath("sync.glb");
    const auto files = manager->Export(path, false, {}, &logger);
    EXPECT_EQ(files.keys(), QStringList { path });
    // Nothing is written yet, so nothing says the export finished.
    EXPECT_EQ(logger.lines, (QStringList { "Creating GLB exporter", "Exporting to GLB" }));
    // A folder in the way of the file.
    const QString blocked = QDir(qv::test::privateRoot()).filePath("blocked.glb");
    QDir().mkpath(blocked);
    try {
        Manager::saveFiles({ { blocked, "x" } }, blocked, &logger);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(),
            QString("Can't open the file '%1' for writing: Filename refers to a directory.")
                .arg(blocked));
    }
}

struct sFailedExport
{
    const char *suffix;
    const char *language; // the built-in translation, "" for none
};

void PrintTo(const sFailedExport &c, std::ostream *out) { *out << c.suffix << ' ' << c.language; }

// Each format's export whose folder cannot be made, as root meets it too: a file stands where
// the folder would be. Its log never says the export finished, and its end names the failure
// and its reason in the program's language.
class FailedExportTest : public ManagerTest, public ::testing::WithParamInterface<sFailedExport>
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        if (*GetParam().language) {
            m_translator.reset(translation::makeTranslator(
                translation::parse(aux::readFile(QStringLiteral(QV_SOURCE_DIR "/resources/lang/")
                    + QString::fromUtf8(GetParam().language)))));
            QCoreApplication::installTranslator(m_translator.get());
        }
    }

    void TearDown() override
    {
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
    }

    std::unique_ptr<QTranslator> m_translator;
};

TEST_P(FailedExportTest, saysItFailedAndNeverThatItFinished)
{
    const QString blocker = QDir(qv::test::privateRoot()).filePath("blocker");
    aux::writeFile(blocker, "a file, not a folder");
    const QString path = blocker + QStringLiteral("/box.") + QString::fromLatin1(GetParam().suffix);
    auto [lines, error] = runJob(path, false);

    const QString reason = translate("Files", "Can't create the folder '%1': %2.")
                               .arg(blocker, translate("Files", "it is a file, not a folder"));
    EXPECT_EQ(error, translate("Export", "Error exporting '%1':\n%2").arg(path, reason));
    if (*GetParam().language) {
        EXPECT_FALSE(error.contains(QStringLiteral("Can't"))) << error.toStdString();
    }
    const QString finished = translate("Export", "Export finished");
    for (const QString &line : lines) {
        for (const QString &success : { finished, QStringLiteral("finished"),
                 QStringLiteral("завершён"), translate("Export", "done") }) {
            EXPECT_FALSE(line.contains(success, Qt::CaseInsensitive))
                << "a failed export says \"" << line.toStdString() << "\"";
        }
    }
    EXPECT_EQ(aux::readFile(blocker), QByteArray("a file, not a folder"));
}

INSTANTIATE_TEST_SUITE_P(Formats, FailedExportTest,
    ::testing::Values(sFailedExport { "dae", "" }, sFailedExport { "glb", "" },
        sFailedExport { "html", "" }, sFailedExport { "obj", "" }, sFailedExport { "u3d", "" },
        sFailedExport { "pdf", "" }, sFailedExport { "dae", "Русский.ts" },
        sFailedExport { "glb", "Русский.ts" }, sFailedExport { "html", "Русский.ts" },
        sFailedExport { "obj", "Русский.ts" }, sFailedExport { "u3d", "Русский.ts" },
        sFailedExport { "pdf", "Русский.ts" }),
    [](const auto &row) {
        return std::string(row.param.suffix) + (*row.param.language ? "_ru" : "_en");
    });

// ---- Folders that cannot be listed, names at the file system's limit ----

// Every file below `folder` by its relative path, with its bytes.
std::map<QString, QByteArray> contentsOf(const QString &folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        files[name] = aux::readFile(dir.filePath(name));
    return files;
}

struct sDropBox
{
    const char *ours; // the suffix of this export's model
    const char *other; // the suffix of the other model in the folder
};

void PrintTo(const sDropBox &c, std::ostream *out) { *out << c.ours << " beside " << c.other; }

class DropBoxTest : public ManagerTest, public ::testing::WithParamInterface<sDropBox>
{
};

// A folder the user may write into but not list (a drop box, mode -wx): the export can neither
// see its files nor hold it, so it takes no name a file has. Here another model of the same
// boards (whose pictures have the names this export's would take) and the user's own files hold
// every name the export's side files would take in a folder of their own: all of them stay byte for
// byte, and the export still succeeds under other names.
TEST_P(DropBoxTest, anExportIntoAFolderItCannotListReplacesNothing)
{
    const QString root = QDir(qv::test::privateRoot())
                             .filePath(QStringLiteral("drop-box-%1").arg(GetParam().ours));
    QDir(root).removeRecursively();
    const QString alone = root + QStringLiteral("/alone");
    const QString dropBox = root + QStringLiteral("/drop box");
    ASSERT_TRUE(QDir().mkpath(alone) && QDir().mkpath(dropBox));
    const QString model = QStringLiteral("Q.") + QString::fromLatin1(GetParam().ours);
    scene = qv::test::smallFixture();
    RecordingLogger logger;
    manager->ExportToFiles(QDir(alone).filePath(model), false, {}, &logger);
    const std::map<QString, QByteArray> ownFiles = contentsOf(alone);
    ASSERT_GT(ownFiles.size(), 2u) << "the export writes side files";

    const qv::test::sFoldedScene otherScene = qv::test::smallFixture();
    Manager other([&otherScene] { return otherScene.document; }, [] { return nullptr; });
    other.ExportToFiles(
        QDir(dropBox).filePath(QStringLiteral("Q.") + GetParam().other), false, {}, &logger);
    for (const auto &[name, bytes] : ownFiles) {
        if (name != model && !QFileInfo::exists(QDir(dropBox).filePath(name)))
            qv::test::writeAll(QDir(dropBox).filePath(name), "the user's " + name.toUtf8());
    }
    const std::map<QString, QByteArray> before = contentsOf(dropBox);

    ASSERT_EQ(::chmod(QFile::encodeName(dropBox).constData(), 0333), 0);
    QString failure = QStringLiteral("not run");
    qv::test::runWithoutPrivileges([&] {
        DIR *listing = ::opendir(QFile::encodeName(dropBox).constData());
        EXPECT_EQ(listing, nullptr) << "the folder can be listed";
        if (listing)
            ::closedir(listing);
        try {
            manager->ExportToFiles(QDir(dropBox).filePath(model), false, {}, &logger);
            failure.clear();
        } catch (const Exception &e) {
            failure = e.message();
        }
    });
    ASSERT_EQ(::chmod(QFile::encodeName(dropBox).constData(), 0700), 0);

    EXPECT_EQ(failure, QString());
    const std::map<QString, QByteArray> after = contentsOf(dropBox);
    for (const auto &[name, bytes] : before) {
        ASSERT_EQ(after.count(name), 1u) << name.toStdString();
        EXPECT_EQ(after.at(name), bytes) << name.toStdString() << " was replaced";
    }
    EXPECT_EQ(after.size(), before.size() + ownFiles.size()) << "every file has a name of its own";
    ASSERT_EQ(after.count(model), 1u);
    // The model names the side files it was written with, under their new names.
    if (model.endsWith(QLatin1String(".obj"))) {
        EXPECT_TRUE(after.at(model).contains("mtllib Q_1.mtl"));
        EXPECT_TRUE(after.count(QStringLiteral("Q_1.mtl")));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DropBoxTest,
    ::testing::Values(sDropBox { "obj", "dae" }, sDropBox { "dae", "obj" }),
    [](const auto &row) { return std::string(row.param.ours) + "_beside_" + row.param.other; });

class LongExportNameTest : public ManagerTest,
                           public ::testing::WithParamInterface<std::tuple<const char *, int, bool>>
{
};

// Each format exported twice under a name as long as the file system allows, or nearly, in
// Latin and Cyrillic, from boards with pictures: side files whose names would be longer are cut
// short, the second export replaces the first file for file, and no temporary file stays.
TEST_P(LongExportNameTest, isExportedTwice)
{
    const auto [suffix, bytes, cyrillic] = GetParam();
    scene = qv::test::smallFixture();
    const QString folder = QDir(qv::test::privateRoot()).filePath(QStringLiteral("long-names"));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name
        = qv::test::nameOfBytes(bytes, QStringLiteral(".") + QString::fromLatin1(suffix), cyrillic);
    RecordingLogger logger;
    QStringList written;
    for (int round = 0; round < 2; ++round) {
        try {
            manager->ExportToFiles(QDir(folder).filePath(name), false, {}, &logger);
        } catch (const Exception &e) {
            FAIL() << "export " << round + 1 << ": " << e.message().toStdString();
        }
        const QStringList names
            = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_TRUE(names.contains(name));
        for (const QString &file : names)
            EXPECT_LE(file.toUtf8().size(), 255) << file.toStdString();
        // The second export replaces the first set, file for file, and leaves nothing else.
        if (round == 0)
            written = names;
        else
            EXPECT_EQ(names, written);
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongExportNameTest,
    ::testing::Combine(::testing::Values("dae", "glb", "html", "obj", "u3d", "pdf"),
        ::testing::Range(240, 256), ::testing::Bool()),
    [](const auto &row) {
        return std::string(std::get<0>(row.param)) + "_" + std::to_string(std::get<1>(row.param))
            + (std::get<2>(row.param) ? "_cyrillic" : "_latin");
    });

// The exported camera's view: as glm's lookAt wherever that is defined, and finite for a
// camera standing on its target.
TEST(OrbitView, MatchesLookAtAndStaysFiniteAtDistanceZero)
{
    const glm::vec3 target(1, 2, 3);
    for (const float distance : { 50.0f, 0.5f, 0.0f }) {
        const glm::mat4 view = app::exporter::orbitViewMatrix(target, 0.4f, 0.3f, distance);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_TRUE(std::isfinite(view[c][r])) << distance;
        if (distance > 0.0f) {
            const float psi = 0.4f - glm::pi<float>();
            const glm::vec3 d(
                std::cos(0.3f) * std::cos(psi), std::cos(0.3f) * std::sin(psi), std::sin(0.3f));
            const glm::vec3 up(
                -std::sin(0.3f) * std::cos(psi), -std::sin(0.3f) * std::sin(psi), std::cos(0.3f));
            const glm::mat4 expected = glm::lookAtRH(target + distance * d, target, up);
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    EXPECT_NEAR(view[c][r], expected[c][r], 1e-4f) << distance;
        }
    }
}

TEST_F(ManagerTest, SharedFunctions)
{
    EXPECT_EQ(app::exporter::sideName(0), "Front");
    EXPECT_EQ(app::exporter::sideName(2), "Side");
    EXPECT_EQ(app::exporter::sideName(7), "");
    EXPECT_TRUE(app::exporter::isSideMaterial(2));
    EXPECT_FALSE(app::exporter::isSideMaterial(0));
    const auto &element = *scene.element;
    EXPECT_EQ(app::exporter::materialForSide(element, 0), element.materialFront());
    const auto back = app::exporter::materialForSide(element, 1);
    EXPECT_EQ(back, app::exporter::defaultMaterial());
    EXPECT_EQ(back->get_rgbTint(), QColor(Qt::white));
    EXPECT_EQ(app::exporter::materialForSide(element, 5), nullptr);
    EXPECT_FLOAT_EQ(app::exporter::materialImageAspect(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(app::exporter::materialImageAspect(element.materialFront()), 1.0f);
    try {
        app::exporter::elementSnapshot(scene.document, nullptr);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), "No element is provided");
    }
}

} // namespace
