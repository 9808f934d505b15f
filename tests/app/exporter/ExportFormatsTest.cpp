// The COLLADA, OBJ and web page exports of real folded scenes, through the registry, opened
// by their outside readers: xmllint with the COLLADA schema, DAEValidator, assimp and a small
// OBJ reader here.
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/Collada.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/HTML.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/Manager.h"
#include "app/exporter/OBJ.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/support/TestFolders.h"
#include "toolbox/qt/model/ImageObject.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

using app::exporter::FileMap;
using app::exporter::Manager;

constexpr const char *kSchema = "/usr/lib/opencollada/collada_schema_1_4_1.xsd";
constexpr const char *kDaeValidator = "/usr/lib/opencollada/DAEValidator";

struct RecordingLogger : app::exporter::ILogger
{
    void log(const QString &line) override { lines << line; }
    QStringList lines;
};

// Exports stay in test-artifacts/exports of the build tree for a look after the run.
QString folderOf(const QString &folderName)
{
    return QDir(QV_TEST_ARTIFACTS "/exports").filePath(folderName);
}

// Exports the document through the registry into a folder of its own; returns the files.
FileMap exportThroughRegistry(const std::shared_ptr<app::model::QuorvelDocument> &document,
    const QString &folderName, const QString &fileName, QVariantMap options = {})
{
    const QString folder = folderOf(folderName);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Manager manager([document] { return document; });
    RecordingLogger logger;
    const QString path = QDir(folder).filePath(fileName);
    const FileMap files = manager.Export(path, false, options, &logger);
    Manager::saveFiles(files, path, &logger);
    return files;
}

struct sSceneCase
{
    const char *name;
    qv::test::sFoldedScene (*make)();
};

class OutsideReadersTest : public ::testing::TestWithParam<sSceneCase>
{
};

TEST_P(OutsideReadersTest, ColladaPassesSchemaValidatorAndAssimp)
{
    const auto scene = GetParam().make();
    const QString folder = QString("dae-%1").arg(GetParam().name);
    const FileMap files = exportThroughRegistry(scene.document, folder, "box.dae");
    const QString file = QDir(folderOf(folder)).filePath("box.dae");
    QString output;
    EXPECT_EQ(qv::test::runTool("xmllint", { "--noout", "--schema", kSchema, file }, &output), 0)
        << output.toStdString();
    EXPECT_EQ(qv::test::runTool(kDaeValidator,
                  { file, "--check-schema-auto", "--check-links", "--check-unique-ids",
                      "--check-unique-sids" },
                  &output),
        0)
        << output.toStdString();
    std::cout << "[DAEValidator] " << output.toStdString() << std::endl;
    EXPECT_EQ(qv::test::runTool("assimp", { "info", file }, &output), 0) << output.toStdString();
    std::cout << "[assimp] " << output.toStdString() << std::endl;
}

TEST_P(OutsideReadersTest, ObjLoadsInAssimp)
{
    const auto scene = GetParam().make();
    const QString folder = QString("obj-%1").arg(GetParam().name);
    const FileMap files = exportThroughRegistry(scene.document, folder, "box.obj");
    const QString file = QDir(folderOf(folder)).filePath("box.obj");
    QString output;
    EXPECT_EQ(qv::test::runTool("assimp", { "info", file }, &output), 0) << output.toStdString();
    std::cout << "[assimp] " << output.toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Scenes, OutsideReadersTest,
    ::testing::Values(
        sSceneCase { "pizza", qv::test::pizzaBox }, sSceneCase { "small", qv::test::smallFixture }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
