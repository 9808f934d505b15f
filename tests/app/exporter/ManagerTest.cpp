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
#include "tests/support/TestFolders.h"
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
#include <QThread>
#include <QTranslator>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>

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
