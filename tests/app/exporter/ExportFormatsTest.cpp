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

// ---- What the registry writes, read back here ----

// The OBJ text and its MTL library as a reader sees them.
struct sObjFile
{
    int positions = 0, normals = 0, uvs = 0, faces = 0;
    QStringList groups; // "g" names in order
    QStringList usedMaterials; // "usemtl" names in order
    QStringList definedMaterials; // "newmtl" names in order
    QStringList textureFiles; // files of the map statements
    QString mtllib;
    QStringList errors;
};

// The file of a texture statement: what follows the keyword and its options (the name may
// hold blanks).
QString textureFileOf(const QString &statement)
{
    QStringList parts = statement.split(' ');
    parts.removeFirst();
    const QMap<QString, int> arguments { { "-s", 3 }, { "-o", 3 }, { "-clamp", 1 }, { "-bm", 1 } };
    while (!parts.isEmpty() && arguments.contains(parts.first())) {
        const int count = arguments.value(parts.first());
        parts = parts.mid(1 + count);
    }
    return parts.join(' ');
}

sObjFile readObj(const FileMap &files, const QString &objName)
{
    sObjFile obj;
    const QString objText = QString::fromUtf8(files.value(objName));
    for (const QString &line : objText.split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.isEmpty() || parts[0].startsWith('#'))
            continue;
        if (parts[0] == "v")
            ++obj.positions;
        else if (parts[0] == "vn")
            ++obj.normals;
        else if (parts[0] == "vt")
            ++obj.uvs;
        else if (parts[0] == "g")
            obj.groups << line.mid(2);
        else if (parts[0] == "usemtl")
            obj.usedMaterials << line.mid(7);
        else if (parts[0] == "mtllib")
            obj.mtllib = line.mid(7);
        else if (parts[0] == "f") {
            ++obj.faces;
            if (parts.size() != 4)
                obj.errors << "not a triangle: " + line;
            for (int k = 1; k < parts.size(); ++k) {
                const QStringList n = parts[k].split('/');
                const int limits[] = { obj.positions, obj.uvs, obj.normals };
                for (int j = 0; j < 3; ++j) {
                    const int index = n.value(j).toInt();
                    if (index < 1 || index > limits[j])
                        obj.errors << "index out of range: " + line;
                }
            }
        } else {
            obj.errors << "unknown statement: " + line;
        }
    }
    const QString mtlText = QString::fromUtf8(files.value(obj.mtllib));
    for (const QString &line : mtlText.split('\n')) {
        if (line.startsWith("newmtl "))
            obj.definedMaterials << line.mid(7);
        else if (line.startsWith("map_Kd ") || line.startsWith("map_Ks "))
            obj.textureFiles << textureFileOf(line);
    }
    for (const QString &used : obj.usedMaterials) {
        if (!obj.definedMaterials.contains(used))
            obj.errors << "material not defined: " + used;
    }
    for (const QString &texture : obj.textureFiles) {
        if (QImage::fromData(files.value(texture), "PNG").isNull())
            obj.errors << "texture missing or not PNG: " + texture;
    }
    return obj;
}

// The count after `label` in assimp's summary ("Meshes:  6").
int assimpCount(const QString &info, const QString &label)
{
    const auto match
        = QRegularExpression("^" + label + ":\\s+(\\d+)", QRegularExpression::MultilineOption)
              .match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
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
    ASSERT_EQ(qv::test::runTool("assimp", { "info", file, "-r" }, &output), 0)
        << output.toStdString();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(files.value("box.dae")));
    const int geometries = document.elementsByTagName("geometry").size();
    EXPECT_GT(geometries, 0);
    EXPECT_EQ(assimpCount(output, "Meshes"), geometries);
    EXPECT_EQ(assimpCount(output, "Cameras"), 1);
    int triangles = 0;
    const auto lists = document.elementsByTagName("triangles");
    for (int i = 0; i < lists.size(); ++i)
        triangles += lists.at(i).toElement().attribute("count").toInt();
    EXPECT_EQ(assimpCount(output, "Faces"), triangles);
    EXPECT_EQ(assimpCount(output, "Materials"), document.elementsByTagName("material").size());
    for (const QString &name : files.keys()) {
        if (name.endsWith(".png")) {
            EXPECT_TRUE(output.contains(name)) << name.toStdString();
        }
    }
}

TEST_P(OutsideReadersTest, ObjReadsBackWhole)
{
    const auto scene = GetParam().make();
    const QString folder = QString("obj-%1").arg(GetParam().name);
    const FileMap files = exportThroughRegistry(scene.document, folder, "my box.obj");
    const auto obj = readObj(files, "my box.obj");
    EXPECT_EQ(obj.mtllib, "my box.mtl");
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    EXPECT_GT(obj.faces, 0);
    EXPECT_EQ(obj.groups.size(), obj.usedMaterials.size());
    QString info;
    ASSERT_EQ(qv::test::runTool(
                  "assimp", { "info", QDir(folderOf(folder)).filePath("my box.obj"), "-r" }, &info),
        0)
        << info.toStdString();
    EXPECT_EQ(assimpCount(info, "Meshes"), obj.groups.size());
    EXPECT_EQ(assimpCount(info, "Faces"), obj.faces);
    // Raw OBJ imports add assimp's own default material.
    EXPECT_EQ(assimpCount(info, "Materials"), obj.definedMaterials.size() + 1);
    for (const QString &material : obj.definedMaterials)
        EXPECT_TRUE(info.contains("'" + material + "' (prop)")) << material.toStdString();
    for (const QString &texture : obj.textureFiles)
        EXPECT_TRUE(info.contains("'" + texture + "'")) << texture.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenes, OutsideReadersTest,
    ::testing::Values(
        sSceneCase { "pizza", qv::test::pizzaBox }, sSceneCase { "small", qv::test::smallFixture }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
