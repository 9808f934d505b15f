// The COLLADA, OBJ and web page exports of real folded scenes, through the registry, opened
// by their outside readers: xmllint with the COLLADA schema, DAEValidator, assimp and a small
// OBJ reader here.
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/exporter/Collada.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/GLB.h"
#include "app/exporter/HTML.h"
#include "app/exporter/Manager.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/OBJ.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "fold/engine/Snapshot.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/exporter/MeshChecks.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/ImageObject.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <cmath>
#include <iostream>
#include <limits>
#include <random>

namespace {

using app::exporter::FileMap;
using app::exporter::Manager;

// Both paths are absolute, so the schema and the validator have to be installed exactly there.
// `xmllint` and `assimp` are named without a path further down.
constexpr const char *kSchema = "/usr/lib/opencollada/collada_schema_1_4_1.xsd";
constexpr const char *kDaeValidator = "/usr/lib/opencollada/DAEValidator";

using qv::test::RecordingLogger;

// Exports stay in test-artifacts/exports of the build tree for a look after the run.
QString folderOf(const QString &folderName)
{
    // The macro is joined to the literal at compile time, so it has to expand to a string literal
    // and not to a `QString` or a pointer.
    return QDir(QV_TEST_ARTIFACTS "/exports").filePath(folderName);
}

// Exports the document through the registry into a folder of its own, as the app does;
// returns what the folder then holds, by file name.
FileMap exportThroughRegistry(const std::shared_ptr<app::model::QuorvelDocument> &document,
    const QString &folderName, const QString &fileName, QVariantMap options = {})
{
    // The folder is emptied before the export because the result is a listing of the folder: a
    // file left by an earlier run under another name would otherwise be returned as if this export
    // had written it.
    const QString folder = folderOf(folderName);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // The manager is given a callback instead of the document. The lambda holds a copy of the
    // shared pointer, so the document lives at least as long as the manager.
    Manager manager([document] { return document; });
    RecordingLogger logger;
    manager.ExportToFiles(QDir(folder).filePath(fileName), false, options, &logger);
    FileMap files;
    // Only files directly in the folder are read. A file written into a subfolder would be missing
    // from the map, and the readers below would report it as a missing library or texture.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files.insert(name, aux::readFile(QDir(folder).filePath(name)));
    return files;
}

// ---- What the registry writes, read back here ----

// The OBJ text and its MTL library as a reader sees them.
struct sObjFile
{
    // These counts grow while the text is read from top to bottom, so at any face they hold the
    // number of elements declared so far and serve as the upper limits of its indices.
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
    // The split keeps empty parts, so two blanks in a row inside a file name come back unchanged
    // when the rest is joined again.
    QStringList parts = statement.split(' ');
    parts.removeFirst();
    // Each option maps to its number of arguments. An option missing here ends the loop and stays
    // in front of the file name, so the lookup in `readObj` then fails and reports the statement.
    const QMap<QString, int> arguments { { "-s", 3 }, { "-o", 3 }, { "-clamp", 1 }, { "-bm", 1 } };
    while (!parts.isEmpty() && arguments.contains(parts.first())) {
        const int count = arguments.value(parts.first());
        // Drops the option with its arguments. For "map_Kd -s 2 1 1 box.png" the keyword is
        // already gone, "-s" takes 3, and `mid(4)` leaves "box.png". A statement that is cut short
        // leaves an empty list, which ends the loop.
        parts = parts.mid(1 + count);
    }
    return parts.join(' ');
}

// Reads in two passes, the OBJ first because its `mtllib` names the second text, and checks the
// cross references last, when both are known. Problems are collected in `errors` instead of
// failing here, so a caller can show them all at once.
sObjFile readObj(const FileMap &files, const QString &objName)
{
    sObjFile obj;
    const QString objText = QString::fromUtf8(files.value(objName));
    for (const QString &line : objText.split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        // Blank lines and comments are dropped before the keyword is compared. The check for
        // emptiness has to come first, since `parts[0]` does not exist on a blank line.
        if (parts.isEmpty() || parts[0].startsWith('#'))
            continue;
        // Names are later taken from the raw line with `mid` and not from `parts`, so a name keeps
        // its blanks: "usemtl " is 7 characters long and "g " is 2.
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
            // A triangle splits into four parts, the keyword and three corners. Other polygons are
            // reported, because the tests compare the number of faces with assimp's.
            ++obj.faces;
            if (parts.size() != 4)
                obj.errors << "not a triangle: " + line;
            // A corner is written "position/uv/normal", so `limits` has to keep that order and not
            // the order in which the counters are declared.
            for (int k = 1; k < parts.size(); ++k) {
                const QStringList n = parts[k].split('/');
                const int limits[] = { obj.positions, obj.uvs, obj.normals };
                for (int j = 0; j < 3; ++j) {
                    // A corner without one of its numbers, such as "3//3", gives an empty or
                    // absent text here, which converts to 0 and fails the lower bound. Relative
                    // negative indices are reported by the same test, as is a reference to a
                    // vertex that follows later in the text.
                    const int index = n.value(j).toInt();
                    if (index < 1 || index > limits[j])
                        obj.errors << "index out of range: " + line;
                }
            }
        } else {
            // Statements the list above does not know are errors. This is how a line break that
            // slips out of a name is noticed: the rest of the name would start a line of its own.
            obj.errors << "unknown statement: " + line;
        }
    }
    // If the OBJ named no library, or one that was not exported, this text is empty. No material
    // is then defined and each `usemtl` ends up in `errors`.
    const QString mtlText = QString::fromUtf8(files.value(obj.mtllib));
    for (const QString &line : mtlText.split('\n')) {
        if (line.startsWith("newmtl "))
            obj.definedMaterials << line.mid(7);
        else if (line.startsWith("map_Kd ") || line.startsWith("map_Ks "))
            obj.textureFiles << textureFileOf(line);
    }
    // Checked after the whole library is read, so the order of the definitions does not matter.
    for (const QString &used : obj.usedMaterials) {
        if (!obj.definedMaterials.contains(used))
            obj.errors << "material not defined: " + used;
    }
    // A name that is not in the map yields empty bytes, which decode to a null image just as
    // broken data does, so one test covers both cases.
    for (const QString &texture : obj.textureFiles) {
        if (QImage::fromData(files.value(texture), "PNG").isNull())
            obj.errors << "texture missing or not PNG: " + texture;
    }
    return obj;
}

// The count after `label` in assimp's summary ("Meshes:  6").
int assimpCount(const QString &info, const QString &label)
{
    // The multiline option lets "^" match at each line start, so the label has to open a line. It
    // goes into the pattern unescaped and must therefore hold no characters that are special
    // there.
    const auto match
        = QRegularExpression("^" + label + ":\\s+(\\d+)", QRegularExpression::MultilineOption)
              .match(info);
    // -1 can never equal a real count, so a summary that lacks the label fails the comparison even
    // where 0 would be expected.
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class OutsideReadersTest : public ::testing::TestWithParam<qv::test::sSceneCase>
{
};

// The file on disk is checked by three independent programs, and assimp's totals are then compared
// with totals counted in the XML, so the expected numbers need no table per scene.
TEST_P(OutsideReadersTest, ColladaPassesSchemaValidatorAndAssimp)
{
    const auto scene = GetParam().make();
    const QString folder = QString("dae-%1").arg(GetParam().name);
    const FileMap files = exportThroughRegistry(scene.document, folder, "box.dae");
    const QString file = QDir(folderOf(folder)).filePath("box.dae");
    QString output;
    // The schema and validator checks are expectations, so the test goes on after a failure and
    // shows all of them. The assimp run below is an assertion because the counts are read from its
    // text.
    EXPECT_EQ(qv::test::runTool("xmllint", { "--noout", "--schema", kSchema, file }, &output), 0)
        << output.toStdString();
    EXPECT_EQ(qv::test::runTool(kDaeValidator,
                  { file, "--check-schema-auto", "--check-links", "--check-unique-ids",
                      "--check-unique-sids" },
                  &output),
        0)
        << output.toStdString();
    // "-r" asks for a raw import. Without it assimp's post-processing could join or split meshes,
    // and the counts would no longer match the file.
    ASSERT_EQ(qv::test::runTool("assimp", { "info", file, "-r" }, &output), 0)
        << output.toStdString();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(files.value("box.dae")));
    const int geometries = document.elementsByTagName("geometry").size();
    // Guards the comparison that follows: an export without geometry would otherwise agree with a
    // reader that found none.
    EXPECT_GT(geometries, 0);
    EXPECT_EQ(assimpCount(output, "Meshes"), geometries);
    EXPECT_EQ(assimpCount(output, "Cameras"), 1);
    // The `count` attribute of a `triangles` element is its number of triangles, so the sum over
    // the elements is what assimp has to report as faces.
    int triangles = 0;
    const auto lists = document.elementsByTagName("triangles");
    for (int i = 0; i < lists.size(); ++i)
        triangles += lists.at(i).toElement().attribute("count").toInt();
    EXPECT_EQ(assimpCount(output, "Faces"), triangles);
    EXPECT_EQ(assimpCount(output, "Materials"), document.elementsByTagName("material").size());
    // Goes from the files in the folder to the reader's text, so a picture that was written but
    // that no material leads to fails here.
    for (const QString &name : files.keys()) {
        if (name.endsWith(".png")) {
            EXPECT_TRUE(output.contains(name)) << name.toStdString();
        }
    }
}

// The file name holds a blank on purpose. The OBJ keeps it, while the library and texture names
// written inside the text must not have one, as blanks separate the parts of a statement.
TEST_P(OutsideReadersTest, ObjReadsBackWhole)
{
    const auto scene = GetParam().make();
    const QString folder = QString("obj-%1").arg(GetParam().name);
    const FileMap files = exportThroughRegistry(scene.document, folder, "my box.obj");
    const auto obj = readObj(files, "my box.obj");
    // File names the text names hold no blank.
    EXPECT_EQ(obj.mtllib, "my-box-0a78a8ca.mtl");
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    EXPECT_GT(obj.faces, 0);
    // One `usemtl` per group is what lets a group be compared with a mesh below: a second material
    // inside a group would make assimp split it.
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
    // The reverse check to the count above: each material of the library has to appear in assimp's
    // list by its own name, so a name cut short at some character is noticed.
    for (const QString &material : obj.definedMaterials)
        EXPECT_TRUE(info.contains("'" + material + "' (prop)")) << material.toStdString();
    for (const QString &texture : obj.textureFiles)
        EXPECT_TRUE(info.contains("'" + texture + "'")) << texture.toStdString();
}

// The row's name becomes part of the test name, where only letters, digits and underscores are
// allowed, and also of the export folder, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Scenes, OutsideReadersTest, ::testing::ValuesIn(qv::test::kPizzaAndSmall),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace

namespace {

using app::exporter::sExportScene;

// Stands in for the current time as a function, which the COLLADA exporter takes in its
// constructor. It returns the same UTC moment at each call, so the dates in the text are the same
// on any machine.
QDateTime fixedClock() { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); }

// Nothing is written to the path. It only gives the key of the main file in the returned map and
// the stem of the side files: "/out/box.dae" leads to "box.dae" and "box-Box-Front.png".
FileMap colladaOf(const sExportScene &scene, const QString &path = "/out/box.dae",
    const QVariantMap &options = {}, RecordingLogger *logger = nullptr)
{
    return app::exporter::Collada(fixedClock).exportScene(scene, path, options, logger);
}

// The default name has a blank, so tests that use it also run through the rule for unsafe stems
// and meet side files that start with "my-box-0a78a8ca".
FileMap objOf(const sExportScene &scene, const QString &path = "/out/my box.obj",
    RecordingLogger *logger = nullptr)
{
    return app::exporter::OBJ().exportScene(scene, path, {}, logger);
}

// The scene exported as GLB and read back; an empty model when it cannot be read.
tinygltf::Model glbOf(const sExportScene &scene)
{
    tinygltf::Model model;
    std::string error;
    // An expectation and not an assertion, because googletest's fatal assertions return without a
    // value and cannot be used in a function that returns one. The caller goes on with whatever
    // model there is.
    EXPECT_TRUE(qv::test::loadGlb(
        app::exporter::GLB().exportScene(scene, "x.glb", {}, nullptr).value("x.glb"), &model,
        &error))
        << error;
    return model;
}

QDomDocument domOf(const QByteArray &text)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(text));
    return document;
}

// Values come in document order, and an element without the attribute adds an empty string.
// Comparing the whole list therefore checks the number and order of the elements as well as their
// values.
QStringList attributeList(const QDomDocument &document, const QString &tag, const QString &name)
{
    QStringList values;
    const auto nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        values << nodes.at(i).toElement().attribute(name);
    return values;
}

QStringList textList(const QDomDocument &document, const QString &tag)
{
    QStringList values;
    const auto nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        values << nodes.at(i).toElement().text();
    return values;
}

// Checks the document by whole lists and not by single lookups, so an extra, missing or reordered
// node or material fails too.
TEST(ColladaExport, NodesMaterialsSharingAndLog)
{
    RecordingLogger logger;
    const auto files = colladaOf(qv::test::handmadeScene(), "/out/box.dae", {}, &logger);
    // The expected names are in sorted order, as the map returns its keys. "-" sorts before ".",
    // which puts the foil picture before the plain one and the side files before "box.dae".
    EXPECT_EQ(files.keys(),
        (QStringList {
            "box-Box-Front-foil.png", "box-Box-Front.png", "box-Box-Side.png", "box.dae" }));
    EXPECT_EQ(logger.lines,
        (QStringList { "Exporting elements", "Exporting 'Box'", "Exporting 'Tray 1'",
            "Exporting camera", "Exporting scene params", "Generating Collada file" }));
    const auto document = domOf(files.value("box.dae"));
    // Element nodes are numbered from 0 in scene order, and the camera comes after them.
    EXPECT_EQ(attributeList(document, "node", "id"), (QStringList { "node0", "node1", "camera" }));
    // Blanks become underscores here, whereas the OBJ names use hyphens. There is no
    // "Tray_1_Back", because that face binds the material of the first element.
    EXPECT_EQ(attributeList(document, "material", "name"),
        (QStringList { "Box_Front", "Box_Back", "Box_Side", "Tray_1_Front", "Tray_1_Side" }));
    // The shared back is written once and bound by both elements.
    EXPECT_EQ(attributeList(document, "instance_material", "target"),
        (QStringList {
            "#material0", "#material1", "#material2", "#material3", "#material1", "#material4" }));
    EXPECT_EQ(attributeList(document, "geometry", "name"),
        (QStringList { "Front", "Back", "Side", "Front", "Back", "Side" }));
    // Edge band: repeat 2 in both techniques; foil: reflection in both.
    EXPECT_EQ(textList(document, "repeat_u"),
        (QStringList { "1", "1", "1", "1", "2", "2", "1", "1", "1", "1" }));
    // The values come in pairs, one for each technique. The first pair belongs to the front with
    // foil and the second to a material without it.
    EXPECT_EQ(
        textList(document, "reflection_level").mid(0, 4), (QStringList { "1", "1", "0", "0" }));
    // The matrix is written row by row, so the move along x is the fourth number. The element's 5
    // is expected there and the rest is the identity.
    EXPECT_EQ(textList(document, "matrix").value(0), "1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1");
    // Without viewport options the ratio is 4 / 3, written with six significant digits.
    EXPECT_EQ(textList(document, "aspect_ratio"), QStringList { "1.33333" });
    EXPECT_EQ(textList(document, "background_mode"), QStringList { "PLAIN" });
    // The direction is a unit vector: each component is 1 / sqrt(3) = 0.57735 in size.
    EXPECT_EQ(textList(document, "sun_direction"), QStringList { "0.57735 0.57735 -0.57735" });
}

// Covers three separate things in turn: the viewport and background options with numbered
// pictures, element names that look like paths, and a scene without elements.
TEST(ColladaExport, OptionsEmptySceneAndTextureNames)
{
    auto scene = qv::test::handmadeScene();
    // Different pictures of elements of one name, numbered as their materials are; element
    // names with path characters.
    scene.elements[1].name = "Box";
    // The capture is copied before it is changed, because the scene holds it through a shared
    // pointer and a change in place would alter the first element as well.
    auto second
        = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    second->rgbImage = second->rgbImage.mirrored();
    // Both the pixels and the store number differ from the first element's, so the picture counts
    // as a new one. With the names equal too, the second file can only be told apart by a number.
    second->rgbImageStore = 7;
    second->foilMask = QImage();
    scene.elements[1].materials[0] = second;
    const auto files = colladaOf(scene, "/out/box.dae",
        { { "viewport-width", 1200 }, { "viewport-height", 600 },
            { "transparent-background", true } });
    EXPECT_TRUE(files.contains("box-Box-Front-1.png"));
    const auto document = domOf(files.value("box.dae"));
    // The ratio follows from the two options given: 1200 / 600 = 2.
    EXPECT_EQ(textList(document, "aspect_ratio"), QStringList { "2" });
    EXPECT_EQ(textList(document, "background_mode"), QStringList { "TRANSPARENT" });
    EXPECT_EQ(textList(document, "transparent_background"), QStringList { "1" });

    // The three names cover a step to the parent folder and both kinds of separator. An element's
    // name goes into the picture names, so a separator left in it would point to another folder.
    for (const char *name : { "../x", "a/b", "c\\d" }) {
        scene.elements[0].name = name;
        for (const QString &file : colladaOf(scene).keys()) {
            EXPECT_FALSE(file.contains('/') || file.contains('\\')) << file.toStdString();
        }
    }

    // A scene without elements is no error: the document is still written and holds just the
    // camera's node.
    const auto empty = colladaOf(sExportScene());
    EXPECT_EQ(empty.keys(), QStringList { "box.dae" });
    EXPECT_EQ(attributeList(domOf(empty.value("box.dae")), "node", "id"), QStringList { "camera" });
}

TEST(ColladaExport, NotFiniteGeometryFailsTheExport)
{
    // The copies go from the outside in, snapshot first and then the one geometry, since both are
    // reached through shared pointers. Only the copy gets the bad vertex, and the scene is then
    // pointed at it.
    auto scene = qv::test::handmadeScene(1);
    auto snapshot
        = std::make_shared<quorvel::Snapshot>(*scene.elements[0].snapshot->posedSnapshot());
    auto geometry = std::make_shared<quorvel::Geometry>(*snapshot->geometries[0]);
    // A single coordinate of a single vertex is enough. Both exporters have to throw here, as a
    // "nan" in the text could not be read back as a number.
    geometry->vertices[0].position.x = std::numeric_limits<float>::quiet_NaN();
    snapshot->geometries[0] = geometry;
    scene.elements[0].snapshot = qv::test::snapshotOf(snapshot);
    EXPECT_THROW(colladaOf(scene), std::invalid_argument);
    EXPECT_THROW(objOf(scene), std::invalid_argument);
}

TEST(ObjExport, FilesMaterialsAndSharing)
{
    RecordingLogger logger;
    auto scene = qv::test::handmadeScene();
    // Clamping is asked for here, yet the expected library below has "-clamp on" only at the
    // front's two pictures. The edge band repeats its picture with "-s 2 1 1" and is written
    // without the clamp.
    scene.objClamp = true;
    const auto files = objOf(scene, "/out/my box.obj", &logger);
    // The OBJ keeps the name it was given; the names its text holds have no blanks.
    EXPECT_EQ(files.keys(),
        (QStringList { "my box.obj", "my-box-0a78a8ca-Box-Front-foil.png",
            "my-box-0a78a8ca-Box-Front.png", "my-box-0a78a8ca-Box-Side.png",
            "my-box-0a78a8ca.mtl" }));
    EXPECT_EQ(logger.lines,
        (QStringList { "Exporting elements", "Exporting 'Box'", "Exporting 'Tray 1'",
            "Generating OBJ file" }));
    const auto obj = readObj(files, "my box.obj");
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    // Groups are named after the element they belong to, also where the material is shared. The
    // list of used materials below differs in just that place: the tray's back is its own group
    // but uses "Box-Back".
    EXPECT_EQ(obj.groups,
        (QStringList {
            "Box-Front", "Box-Back", "Box-Side", "Tray-1-Front", "Tray-1-Back", "Tray-1-Side" }));
    EXPECT_EQ(obj.usedMaterials,
        (QStringList {
            "Box-Front", "Box-Back", "Box-Side", "Tray-1-Front", "Box-Back", "Tray-1-Side" }));
    const QString mtl = QString::fromUtf8(files.value("my-box-0a78a8ca.mtl"));
    // Colour channels are written as fractions of one with three decimals; 0.502 is what 128 / 255
    // gives. The foil's colour and picture go to `Ks` and `map_Ks`.
    EXPECT_TRUE(mtl.contains("newmtl Box-Front\nKd 1.000 0.502 0.000\nmap_Kd -clamp on "
                             "my-box-0a78a8ca-Box-Front.png\nNs 1000.000\nKs 0.902 0.745 0.235\n"
                             "map_Ks -clamp on my-box-0a78a8ca-Box-Front-foil.png\n"))
        << mtl.toStdString();
    // The search text includes the line breaks, so the order of the statements and the absence of
    // others between them are checked too.
    EXPECT_TRUE(mtl.contains("newmtl Box-Side\nKd 0.784 0.784 0.784\nmap_Kd -s 2 1 1 "
                             "my-box-0a78a8ca-Box-Side.png\nNi 1.500\n"))
        << mtl.toStdString();
    // Points become centimetres, the element moved by 5 cm along x, positions turn to Y up.
    EXPECT_TRUE(
        QString::fromUtf8(files.value("my box.obj")).contains("\nv 8.527778 0.000000 -1.763889\n"));
}

// `element` is the name given to the element as UTF-8, and `group` is the name expected for its
// front in the OBJ text.
struct sObjNameCase
{
    const char *element;
    const char *group;
};

// Googletest finds this function through the type of its argument and prints a failing case with
// it. Without it the struct would be shown as raw bytes.
void PrintTo(const sObjNameCase &c, std::ostream *out) { *out << '"' << c.element << '"'; }

class ObjNameTest : public ::testing::TestWithParam<sObjNameCase>
{
};

// The check relies on `readObj` as a strict reader: if a line break in a name reached the text,
// the rest would be read as a statement of its own, for instance a `usemtl` with an undefined
// material.
TEST_P(ObjNameTest, NamesNeverBreakStatements)
{
    auto scene = qv::test::handmadeScene(1);
    scene.elements[0].name = QString::fromUtf8(GetParam().element);
    const auto files = objOf(scene);
    const auto obj = readObj(files, "my box.obj");
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    EXPECT_EQ(obj.groups.value(0), QString::fromUtf8(GetParam().group));
    for (const QString &file : files.keys())
        EXPECT_FALSE(file.contains('/') || file.contains('\\')) << file.toStdString();
}

// Each character that is not a letter, digit, underscore, dot or hyphen becomes one hyphen, and
// runs are not shortened. "Box/1: A" gives "Box-1--A", since the colon and the blank each add one.
// Letters of any script stay, as do the dots of "../x".
INSTANTIATE_TEST_SUITE_P(Names, ObjNameTest,
    ::testing::Values(sObjNameCase { "Box/1: A", "Box-1--A-Front" },
        sObjNameCase { "No name", "No-name-Front" }, sObjNameCase { "../x", "..-x-Front" },
        sObjNameCase { "a\\b", "a-b-Front" },
        sObjNameCase { "x\r\nusemtl evil\nv 1 2 3", "x--usemtl-evil-v-1-2-3-Front" },
        sObjNameCase { "tab\there", "tab-here-Front" },
        sObjNameCase { "Box #1 ©", "Box--1---Front" },
        sObjNameCase { "Größe 10%?", "Größe-10---Front" },
        sObjNameCase { "Коробка_2.b", "Коробка_2.b-Front" }),
    qv::test::NameFromIndexAnd<&sObjNameCase::element>());

// Readers split statements at blanks, take "#" for a comment and load the files they name as
// addresses: every name the OBJ and MTL texts hold is safe, and names a file of the export.
TEST(ObjExport, NamesInTheTextsAreSafeAndNameTheWrittenFiles)
{
    auto scene = qv::test::handmadeScene(2);
    // The two names differ only in characters that are replaced: a blank and "#" in one, two
    // blanks in the other. Both therefore collide after the replacement, which the check of the
    // materials depends on.
    scene.elements[0].name = QString::fromUtf8("Box #1 ©");
    scene.elements[1].name = QString::fromUtf8("Box  1 ©");
    // The mirrored picture in a store of its own keeps the second front from being merged with the
    // first, so two materials and two files are needed under the one safe name.
    scene.elements[1].materials[0]
        = qv::test::materialOf(Qt::white, scene.elements[0].materials[0]->rgbImage.mirrored(), 5);
    const QString objName = QString::fromUtf8("Schachtel #1 © Größe.obj");
    const auto files = objOf(scene, "/out/" + objName);
    ASSERT_TRUE(files.contains(objName));
    const auto obj = readObj(files, objName);
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    EXPECT_EQ(obj.mtllib, QString::fromUtf8("Schachtel--1---Größe-943d9cd7.mtl"));
    // The Unicode option is needed for "ö" and "ß" to count as word characters. The anchors make
    // the pattern cover the whole name, and "+" refuses an empty one.
    const QRegularExpression safe(
        QString::fromUtf8("^[\\w.-]+$"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList named = QStringList(obj.textureFiles) + obj.groups + obj.definedMaterials
        + QStringList(obj.mtllib);
    for (const QString &name : named)
        EXPECT_TRUE(safe.match(name).hasMatch()) << name.toStdString();
    // Both elements' names give "Box--1---Front": the second material is told apart.
    EXPECT_EQ(obj.definedMaterials.filter("Front"),
        (QStringList { "Box--1---Front", "Box--1---Front-1" }));
    // Four statements and four files: two fronts, the foil and the band. With each name also found
    // among the files below, no picture is left without a statement.
    EXPECT_EQ(obj.textureFiles.size(), 4);
    EXPECT_EQ(files.keys().filter(".png").size(), 4);
    for (const QString &texture : obj.textureFiles)
        EXPECT_TRUE(files.contains(texture)) << texture.toStdString();
}

// Three elements of one name bring the cases together: a shared picture under another colour, a
// face without a material, and both texture settings switched off.
TEST(ObjExport, RepeatedNamesSettingsDefaultsAndSharedImages)
{
    auto scene = qv::test::handmadeScene(3);
    scene.elements[1].name = "Box";
    scene.elements[2].name = "Box";
    // Element 2's front shows element 0's picture store; element 1's front has no material.
    scene.elements[2].materials[0]
        = qv::test::materialOf(Qt::green, scene.elements[0].materials[0]->rgbImage, 1);
    scene.elements[1].materials[0] = nullptr;
    scene.objTiling = false;
    scene.objClamp = false;
    const auto files = objOf(scene);
    const auto obj = readObj(files, "my box.obj");
    EXPECT_TRUE(obj.errors.isEmpty()) << obj.errors.join('\n').toStdString();
    // Each base name is numbered on its own in the order of first use, so "Box-Front-1" and
    // "Box-Side-1" belong to the second element. The back appears once because all three elements
    // share it.
    EXPECT_EQ(obj.definedMaterials,
        (QStringList { "Box-Front", "Box-Back", "Box-Side", "Box-Front-1", "Box-Side-1",
            "Box-Front-2", "Box-Side-2" }));
    // Unlike materials, groups are not numbered. Readers look a material up by its name, while a
    // repeated group name leads nowhere wrong in these checks.
    EXPECT_EQ(
        obj.groups.filter("Box-Front"), (QStringList { "Box-Front", "Box-Front", "Box-Front" }));
    const QString mtl = QString::fromUtf8(files.value("my-box-0a78a8ca.mtl"));
    EXPECT_FALSE(mtl.contains("-clamp"));
    EXPECT_FALSE(mtl.contains(" -s "));
    // This is the second element's front, whose material is null: it still gets a definition,
    // white and without a picture, so its `usemtl` has something to refer to.
    EXPECT_TRUE(mtl.contains("newmtl Box-Front-1\nKd 1.000 1.000 1.000\nNi 1.500\n"));
    // The shared picture is one file, under the name of its first material.
    EXPECT_EQ(mtl.count("map_Kd my-box-0a78a8ca-Box-Front.png"), 2);
    // The three files are the shared front, its foil and the band.
    EXPECT_EQ(files.keys().filter(".png").size(), 3);
}

// The same picture in two image stores (a duplicated element, a picture loaded twice) is one
// file, or one embedded image, in each format.
TEST(ExportTextures, APictureInTwoStoresIsWrittenOnce)
{
    auto scene = qv::test::handmadeScene(2);
    auto front = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    // Without the foil the GLB embeds the front's picture as it is, so it can be equal to the
    // second element's. With it the two would be different images.
    front->foilMask = QImage();
    scene.elements[0].materials[0] = front;
    // `copy()` gives the pixels a buffer of their own and the store number differs too, so the two
    // can only be found equal by comparing their content.
    scene.elements[1].materials[0] = qv::test::materialOf(Qt::white, front->rgbImage.copy(), 9);
    const auto pictures = [](const FileMap &files) { return files.keys().filter(".png"); };
    EXPECT_EQ(
        pictures(colladaOf(scene)), (QStringList { "box-Box-Front.png", "box-Box-Side.png" }));
    const auto obj = objOf(scene);
    EXPECT_EQ(pictures(obj),
        (QStringList { "my-box-0a78a8ca-Box-Front.png", "my-box-0a78a8ca-Box-Side.png" }));
    // The blank in front and the line break after it make the match a whole file name at the end
    // of a statement. Both materials have to point to the one file.
    EXPECT_EQ(QString::fromUtf8(obj.value("my-box-0a78a8ca.mtl"))
                  .count(" my-box-0a78a8ca-Box-Front.png\n"),
        2);
    const tinygltf::Model model = glbOf(scene);
    // The two images are the front and the edge band's picture.
    EXPECT_EQ(model.images.size(), 2u);
    // Follows the chain of a glTF file from the material's name to its base colour texture and
    // from there to the image index, or gives -1 if no material has the name.
    const auto imageOf = [&](const std::string &material) {
        for (const auto &m : model.materials) {
            if (m.name == material)
                return model.textures[size_t(m.pbrMetallicRoughness.baseColorTexture.index)].source;
        }
        return -1;
    };
    EXPECT_EQ(imageOf("Front"), imageOf("Front 1"));
    // Needed next to the comparison above, which would also hold if neither material were found
    // and both results were -1.
    EXPECT_GE(imageOf("Front"), 0);
}

// Pictures of one size and format that differ in a single pixel stay two embedded images.
TEST(ExportTextures, PicturesOfOneSizeThatDifferInAPixelAreEmbeddedApart)
{
    auto scene = qv::test::handmadeScene(2);
    auto front = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    front->foilMask = QImage();
    scene.elements[0].materials[0] = front;
    // A deep copy, so that setting the pixel below leaves the first element's picture as it was.
    QImage other = front->rgbImage.copy();
    // The last pixel is the hardest one to notice: a comparison that stops early, or looks only at
    // size and format, would take the two pictures for one. The expected three images are both
    // fronts and the band.
    other.setPixelColor(other.width() - 1, other.height() - 1, QColor(1, 2, 3));
    scene.elements[1].materials[0] = qv::test::materialOf(Qt::white, other, 9);
    EXPECT_EQ(glbOf(scene).images.size(), 3u);
}

// Chunk types of a PNG file, in order; empty when the bytes are not a PNG.
QStringList pngChunks(const QByteArray &png)
{
    QStringList chunks;
    // The eight bytes of the PNG signature come first, which is why the walk below starts at 8.
    if (!png.startsWith("\x89PNG\r\n\x1a\n"))
        return chunks;
    // A chunk is a length of 4 bytes, a type of 4, the data, and a checksum of 4. The loop needs
    // the first eight of these to be there, so it stops at a cut-off end without reading past it.
    for (int at = 8; at + 8 <= png.size();) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(png.constData() + at);
        // The length is stored with its highest byte first. Widening that byte before the shift
        // keeps the value positive when its top bit is set.
        const qint64 length = qint64(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
        chunks << QString::fromLatin1(png.mid(at + 4, 4));
        // The step is the data plus the 12 bytes around it: an IHDR chunk with 13 bytes of data
        // leads from 8 to 33. Limiting it to the size of the file keeps a damaged, huge length
        // from overflowing the `int`, and the loop just ends.
        at += int(std::min<qint64>(length + 12, png.size()));
    }
    return chunks;
}

// Artwork read with a colour profile: no exported picture names it, since glTF readers warn
// about a picture that is not plain sRGB and the preview shows the pixels as they are.
TEST(ExportTextures, PicturesCarryNoColourProfile)
{
    auto scene = qv::test::handmadeScene(1);
    auto front = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    front->foilMask = QImage(); // the GLB embeds the artwork itself, not a mix with the foil
    front->rgbImage.setColorSpace(QColorSpace(QColorSpace::AdobeRgb));
    // The capture holds the picture both as an image and as encoded PNG bytes. Both get the
    // profile, so neither way to the exported file avoids it.
    front->rgbPng = toolbox::qt::model::ImageObject::encodePng(front->rgbImage);
    // Makes sure the input really carries a profile. If the encoder left it out, the checks below
    // would pass without having tested anything.
    ASSERT_TRUE(pngChunks(front->rgbPng).contains("iCCP"));
    scene.elements[0].materials[0] = front;

    for (const FileMap &files : { colladaOf(scene), objOf(scene) }) {
        for (const QString &name : files.keys().filter(".png")) {
            const QStringList chunks = pngChunks(files.value(name));
            // `pngChunks` returns an empty list for anything that is not a PNG, and that would
            // satisfy the next line. Finding the image data first rules this out.
            EXPECT_TRUE(chunks.contains("IDAT")) << name.toStdString();
            EXPECT_FALSE(chunks.contains("iCCP")) << name.toStdString();
        }
    }
    const QByteArray glb
        = app::exporter::GLB().exportScene(scene, "x.glb", {}, nullptr).value("x.glb");
    int exitCode = -1;
    const QJsonObject report = qv::test::validateGlb(glb, "profiled.glb", &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QJsonObject issues = report.value("issues").toObject();
    // The default of -1 makes a report without the field fail instead of passing as zero warnings.
    EXPECT_EQ(issues.value("numWarnings").toInt(-1), 0)
        << QJsonDocument(report).toJson().toStdString();
    EXPECT_EQ(report.value("info").toObject().value("resources").toArray().size(), 3)
        << "a buffer, the artwork and the band's picture";
}

// ---- Side file names ----

struct sStemCase
{
    const char *stem;
    const char *library; // the OBJ's material library
};

void PrintTo(const sStemCase &c, std::ostream *out) { *out << '"' << c.stem << '"'; }

class SideFileNamesTest : public ::testing::TestWithParam<sStemCase>
{
};

// A stem that is safe already names the side files as it is; any other is made safe and
// followed by a hash of the stem as given, so stems that become one safe name stay apart.
TEST_P(SideFileNamesTest, SideFilesKeepTheIdentityOfTheStem)
{
    const QString stem = QString::fromUtf8(GetParam().stem);
    const auto files = objOf(qv::test::handmadeScene(1), "/out/" + stem + ".obj");
    const auto obj = readObj(files, stem + ".obj");
    EXPECT_EQ(obj.mtllib, QString::fromUtf8(GetParam().library));
    // The safe stem is taken from the library's name by cutting ".mtl". That name was just
    // compared with the table, so the other side files are checked against a known value.
    const QString safeStem = obj.mtllib.chopped(4);
    QStringList expected { stem + ".obj", obj.mtllib, safeStem + "-Box-Front.png",
        safeStem + "-Box-Front-foil.png", safeStem + "-Box-Side.png" };
    // The map returns its keys sorted, and the place of the OBJ among the side files depends on
    // the stem, so the expected list is sorted too.
    expected.sort();
    EXPECT_EQ(files.keys(), expected);
}

// "Box #1" and "Box ©1" are the pair to keep: both become "Box--1" and only the hash separates
// them. The last row shows that letters of other scripts, underscores and dots count as safe and
// get no hash.
INSTANTIATE_TEST_SUITE_P(Stems, SideFileNamesTest,
    ::testing::Values(sStemCase { "box", "box.mtl" }, sStemCase { "Box-A", "Box-A.mtl" },
        sStemCase { "Box A", "Box-A-44bd26f7.mtl" }, sStemCase { "Box #1", "Box--1-5e7f8649.mtl" },
        sStemCase { "Box ©1", "Box--1-5b708f62.mtl" },
        sStemCase { "Коробка_2.b", "Коробка_2.b.mtl" }),
    qv::test::NameFromIndexAnd<&sStemCase::stem>());

// The COLLADA and the OBJ file of one project, in one folder, write each picture once: both
// name it alike, whatever the element's name holds.
TEST(SideFileNames, DaeAndObjNameEachPictureAlike)
{
    auto scene = qv::test::handmadeScene(2);
    scene.elements[0].name = "30x30 Pizza Box";
    scene.elements[1].name = "30x30 Pizza Box";
    // The same element name with another picture forces a numbered file, so the two formats also
    // have to agree on the numbering and not only on the replaced characters.
    scene.elements[1].materials[0]
        = qv::test::materialOf(Qt::white, scene.elements[0].materials[0]->rgbImage.mirrored(), 5);
    const auto pictures = [](const FileMap &files) { return files.keys().filter(".png"); };
    const QStringList dae = pictures(colladaOf(scene, "/out/pizza45.dae"));
    EXPECT_EQ(dae,
        (QStringList { "pizza45-30x30-Pizza-Box-Front-1.png",
            "pizza45-30x30-Pizza-Box-Front-foil.png", "pizza45-30x30-Pizza-Box-Front.png",
            "pizza45-30x30-Pizza-Box-Side.png" }));
    EXPECT_EQ(pictures(objOf(scene, "/out/pizza45.obj")), dae);
    // The same comparison for a stem with a blank, where both exporters have to add the same hash.
    EXPECT_EQ(
        pictures(colladaOf(scene, "/out/my box.dae")), pictures(objOf(scene, "/out/my box.obj")));
}

// ---- The meshes every format writes ----

struct sSampleCase
{
    // `make` is a function and not a finished scene, so each test folds its own and nothing is
    // built while the cases are registered.
    const char *name;
    qv::test::sFoldedScene (*make)();
    bool creased; // has bands along creases
};

void PrintTo(const sSampleCase &c, std::ostream *out) { *out << c.name; }

class ExportMeshesTest : public ::testing::TestWithParam<sSampleCase>
{
};

// Readers find no triangle without area, every triangle wound counter-clockwise about its
// corners' normals, and every normal of unit length (up to the text formats' six decimals).
TEST_P(ExportMeshesTest, EveryFormatWritesTrianglesWithAreaAboutUnitNormals)
{
    const auto folded = GetParam().make();
    // The second argument selects the kind of capture: null gives the still scene, an element
    // gives the one that animates the folding. The text formats refuse the latter, so only GLB and
    // the page are checked with it.
    const sExportScene scene = app::exporter::captureScene(folded.document, nullptr);
    const sExportScene animated
        = app::exporter::captureScene(folded.document, folded.element.get());
    // Each format is written and read back from its final bytes, so the checks include the
    // rounding of the text formats, and for the page also its compression and encoding.
    const std::pair<const char *, qv::test::sMeshCheck> checks[] = {
        { "dae", qv::test::checkCollada(colladaOf(scene).value("box.dae")) },
        { "obj", qv::test::checkObj(objOf(scene).value("my box.obj")) },
        { "glb",
            qv::test::checkGlb(
                app::exporter::GLB().exportScene(scene, "x.glb", {}, nullptr).value("x.glb")) },
        { "animated glb",
            qv::test::checkGlb(
                app::exporter::GLB().exportScene(animated, "x.glb", {}, nullptr).value("x.glb")) },
        { "animated html",
            qv::test::checkGlb(qv::test::glbOfPage(app::exporter::HTML()
                                                       .exportScene(animated, "x.html", {}, nullptr)
                                                       .value("x.html"))) },
    };
    for (const auto &[format, check] : checks) {
        std::cout << "[meshes] " << GetParam().name << " " << format << ": " << check.describe()
                  << std::endl;
        // Without this, a mesh that came back empty would pass all the other checks, which only
        // look for bad triangles.
        EXPECT_GT(check.triangles, 0) << format;
        EXPECT_EQ(check.flat, 0) << format;
        // Only the animation keeps the bands along the creases, whose width the fold makes.
        EXPECT_EQ(check.hinged > 0, QString(format).startsWith("animated") && GetParam().creased)
            << format;
        EXPECT_EQ(check.wound, 0) << format;
        // Six decimals leave an error of at most 0.0000005 in each component. For a unit normal
        // this changes the length by at most about 0.0000009, which stays under the limit.
        EXPECT_LT(check.normalError, 2e-6) << format;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, ExportMeshesTest,
    ::testing::Values(sSampleCase { "pizza", qv::test::pizzaBox, true },
        sSampleCase { "flat_sheet", qv::test::flatSheet, false },
        sSampleCase { "small", qv::test::smallFixture, true }),
    [](const auto &row) { return std::string(row.param.name); });

// The same hand-made scene exports without error elsewhere, so the flag alone is what makes both
// exporters throw.
TEST(ObjExport, RefusesAnimation)
{
    auto scene = qv::test::handmadeScene(1);
    scene.animated = true;
    EXPECT_THROW(objOf(scene), Exception);
    EXPECT_THROW(colladaOf(scene), Exception);
}

// ---- The 3D web page ----

struct sProgressCase
{
    // The animation position is a fraction from 0 to 1, and the option expected from it is a
    // percentage.
    double animation;
    double progress;
};

void PrintTo(const sProgressCase &c, std::ostream *out) { *out << "animation " << c.animation; }

class HtmlProgressTest : public ::testing::TestWithParam<sProgressCase>
{
};

TEST_P(HtmlProgressTest, ClampedPercentAndLineStyles)
{
    auto scene = qv::test::handmadeScene(1);
    scene.elements[0].animation = GetParam().animation;
    scene.showDieline3D = true;
    // An unrelated option is passed in to see that the line and progress settings are added to the
    // caller's options and do not replace them.
    const auto options = app::exporter::HTML::animationOptions(scene, { { "title", "kept" } });
    EXPECT_DOUBLE_EQ(options.value("GlbExportAnimationProgress").toDouble(), GetParam().progress);
    EXPECT_EQ(options.value("title"), "kept");
    EXPECT_EQ(options.value("GlbExport2dLines"), true);
    EXPECT_EQ(options.value("GlbExplode2dLines"), true);
    EXPECT_EQ(options.value("Glb2dLinesVisible"), true);
    EXPECT_EQ(options.value("Glb2dLinesCutWidth"), 3);
    EXPECT_EQ(options.value("Glb2dLinesCreaseWidth"), 3);
    EXPECT_EQ(options.value("Glb2dLinesCreaseDashLength"), 8);
    EXPECT_EQ(options.value("Glb2dLinesCreaseGapLength"), 8);
    EXPECT_EQ(options.value("Glb2dLinesCutsColor").value<QColor>(), QColor(10, 10, 10));
    EXPECT_EQ(options.value("Glb2dLinesCreasesColor").value<QColor>(), QColor(10, 10, 10));
    // The key has to be absent, not zero: only the creases get a dash pattern.
    EXPECT_FALSE(options.contains("Glb2dLinesCutDashLength"));
}

// 0.37 becomes 37, and values outside the range are held at 0 and 100. NaN needs its own row,
// because each ordered comparison with it is false and a plain clamp would let it through.
INSTANTIATE_TEST_SUITE_P(Progress, HtmlProgressTest,
    ::testing::Values(sProgressCase { 0.37, 37.0 }, sProgressCase { 1.2, 100.0 },
        sProgressCase { -0.1, 0.0 }, sProgressCase { std::nan(""), 0.0 }),
    qv::test::NameFromIndexAnd<&sProgressCase::animation>());

// A small template in place of the real page. It also holds an unknown placeholder and one that is
// never closed, both of which have to come out unchanged, and the engine and environment map are
// short texts that are easy to find.
const app::exporter::HTML::sPageResources kStubResources {
    "<title>{TITLE}</title><p>{BGFROM} {BGTO} {UNKNOWN} {GLB</p>"
    "<script>const data = \"{GLB}\"; const envmap = \"{ENVMAP}\";\n{SCRIPT}</script>",
    "stubEngine();", "#?RADIANCE\n"
};

struct sTitleCase
{
    const char *title;
    const char *written;
};

void PrintTo(const sTitleCase &c, std::ostream *out) { *out << '"' << c.title << '"'; }

class HtmlTitleTest : public ::testing::TestWithParam<sTitleCase>
{
};

TEST_P(HtmlTitleTest, TitleIsEscapedText)
{
    const QByteArray page
        = app::exporter::HTML::makePage("glTF", QString::fromUtf8(GetParam().title),
            QColor(0xC8, 0xC8, 0xC8), QColor(0x64, 0x64, 0x64), kStubResources);
    EXPECT_TRUE(page.startsWith(QByteArray("<title>") + GetParam().written + "</title>"))
        << page.toStdString();
    // Colours are written as lower-case "#rrggbb", and the two odd placeholders of the stub are
    // still there.
    EXPECT_TRUE(page.contains("<p>#c8c8c8 #646464 {UNKNOWN} {GLB</p>"));
    EXPECT_TRUE(page.contains("\nstubEngine();</script>"));
    // `qCompress` puts four bytes with the unpacked length in front of its data. Dropping them
    // leaves the plain zlib stream, which is what the page carries in base64.
    EXPECT_TRUE(
        page.contains(QByteArray("const data = \"") + qCompress("glTF", 1).mid(4).toBase64()));
}

// The third title looks like placeholders and has to stay as it is: text that was put into the
// page is not searched for placeholders again. The second row covers the characters that have a
// meaning in HTML.
INSTANTIATE_TEST_SUITE_P(Titles, HtmlTitleTest,
    ::testing::Values(sTitleCase { "Scene", "Scene" },
        sTitleCase { "<b>Box</b> & \"Lid\"", "&lt;b&gt;Box&lt;/b&gt; &amp; &quot;Lid&quot;" },
        sTitleCase { "{GLB}{SCRIPT}", "{GLB}{SCRIPT}" }, sTitleCase { "Größe", "Größe" }),
    qv::test::NameFromIndexAnd<&sTitleCase::title>());

TEST(HtmlExport, AnEmptyGlbOrAPageThatCannotBeWrittenFails)
{
    const QColor grey(100, 100, 100);
    // Written as `try` and `catch` because the message is checked as well. `ADD_FAILURE` records
    // the missing exception and does not throw, so the handler cannot swallow it.
    try {
        app::exporter::HTML::makePage("", "Scene", grey, grey, kStubResources);
        ADD_FAILURE() << "a page without a model";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), "Error exporting to GLB");
    }
    // A page whose writes are refused names itself, as a failure at the end would.
    app::exporter::MemoryFiles files;
    // The device belongs to `files` and is used by reference. Opening it again for reading only
    // makes the writes into it fail, which stands for a target that refuses data.
    QIODevice &readOnly = files.create("box.html", 0);
    readOnly.close();
    readOnly.open(QIODevice::ReadOnly);
    try {
        app::exporter::HTML::writePage(
            files, readOnly, [](QIODevice &glb) { glb.write("glTF"); }, "Scene", grey, grey,
            kStubResources);
        ADD_FAILURE() << "a page written nowhere";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().startsWith("Can't write the file 'box.html': "))
            << e.message().toStdString();
    }
}

TEST(HtmlExport, OnePageWithTheSceneColoursAndAGlbThatValidates)
{
    auto scene = qv::test::handmadeScene();
    // Both colours have small or distinct channels, so a lost leading zero or swapped channels
    // would show: 1, 2, 3 has to become "#010203".
    scene.backgroundFrom = QColor(1, 2, 3);
    scene.backgroundTo = QColor(250, 251, 252);
    const auto files = app::exporter::HTML().exportScene(scene, "/out/box.html", {}, nullptr);
    ASSERT_EQ(files.keys(), QStringList { "box.html" });
    const QByteArray page = files.value("box.html");
    EXPECT_TRUE(page.contains("<title>Scene</title>"));
    EXPECT_TRUE(page.contains("linear-gradient(#010203, #fafbfc)"));
    // Base64 contains no quotation mark, so taking everything up to the next one yields the whole
    // data.
    const auto data
        = QRegularExpression("const data = \"([^\"]*)\"").match(QString::fromLatin1(page));
    ASSERT_TRUE(data.hasMatch());
    const QByteArray zlib = QByteArray::fromBase64(data.captured(1).toLatin1());
    // The low four bits of the first byte of a zlib stream name its method.
    EXPECT_EQ(quint8(zlib[0]) & 0x0F, 8); // deflate
    // The first two bytes of a zlib stream, read as one number, have to be a multiple of 31. For
    // 0x78 0x01 that is 30721 = 31 * 991. The data thus starts with the zlib header and not with
    // `qCompress`'s length.
    EXPECT_EQ((quint8(zlib[0]) * 256 + quint8(zlib[1])) % 31, 0);
    const QByteArray glb = qv::test::glbOfPage(page);
    ASSERT_TRUE(glb.startsWith("glTF"));
    int exitCode = -1;
    const auto report = qv::test::validateGlb(glb, "page.glb", &exitCode);
    EXPECT_EQ(report.value("issues").toObject().value("numErrors").toInt(-1), 0);
    // The scene is a still one, so its GLB must not contain an animation list.
    EXPECT_FALSE(glb.contains("\"animations\""));
}

// The page streamed into its file equals the page made from the whole GLB file compressed and
// encoded at once, for a GLB of many blocks (its artwork is noise, which compresses little).
TEST(HtmlExport, StreamedPageEqualsThePageMadeFromTheWholeGlb)
{
    auto scene = qv::test::handmadeScene(1);
    QImage noise(400, 400, QImage::Format_RGB32);
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random(39);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random() | 0xff000000u);
    }
    auto front = std::make_shared<app::exporter::sMaterialCapture>(*scene.elements[0].materials[0]);
    front->rgbImage = noise;
    scene.elements[0].materials[0] = front;

    const QString folder = folderOf("streamed-page");
    // The folder is removed and not made again here, so the streaming export has to create it.
    QDir(folder).removeRecursively();
    const QString path = QDir(folder).filePath("noise.html");
    RecordingLogger logger;
    app::exporter::FolderFiles files(path);
    app::exporter::HTML().exportSceneTo(scene, path, {}, &logger, files);
    // The file is read back only after the commit, which is the step that finishes the streamed
    // export.
    files.commit(&logger);

    const QByteArray glb
        = app::exporter::GLB().exportScene(scene, "scene.glb", {}, nullptr).value("scene.glb");
    // The noise holds 400 * 400 * 3 = 480000 bytes of colour, so the GLB is expected to exceed
    // these 262144. A smaller one would no longer exercise streaming over many blocks, so the test
    // stops instead.
    ASSERT_GT(glb.size(), 4 * 64 * 1024);
    const auto resources = app::exporter::HTML::resources();
    QByteArray whole = resources.pageTemplate;
    // The engine is put in last, so nothing in its text can be taken for a placeholder, and the
    // base64 texts before it contain no braces.
    whole.replace("{BGFROM}", scene.backgroundFrom.name().toLatin1())
        .replace("{BGTO}", scene.backgroundTo.name().toLatin1())
        .replace("{TITLE}", "Scene")
        .replace("{GLB}", qCompress(glb, 1).mid(4).toBase64())
        .replace("{ENVMAP}", qCompress(resources.envmap, 1).mid(4).toBase64())
        .replace("{SCRIPT}", resources.engine);
    // Compared inside `EXPECT_TRUE` so that a difference does not print two whole pages.
    EXPECT_TRUE(aux::readFile(path) == whole);
}

// ---- Registry, byte stability, golden files ----

TEST(ExportRegistry, RefusesFilesOutsideTheTargetFolder)
{
    const QString folder = QDir(qv::test::privateRoot()).filePath("inside");
    QDir().mkpath(folder);
    RecordingLogger logger;
    // One name climbs out with "..", the other is absolute; joining it to the folder would not
    // keep it inside.
    for (const QString &name : { QString("../escaped.png"), QString("/tmp/elsewhere.png") }) {
        EXPECT_THROW(Manager::saveFiles({ { "ok.png", "1" }, { name, "2" } },
                         QDir(folder).filePath("box.obj"), &logger),
            Exception)
            << name.toStdString();
    }
    // The refusal applies to the export as a whole: the harmless file that came with the bad name
    // must not be left behind either.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("ok.png")));
    EXPECT_FALSE(QFile::exists(QDir(qv::test::privateRoot()).filePath("escaped.png")));
}

TEST(ExportRegistry, PizzaBoxExportsAreByteStable)
{
    const auto scene = qv::test::pizzaBox();
    for (const char *name : { "box.dae", "box.obj", "box.html" }) {
        // The file name is the same but the folders differ, so a folder path that found its way
        // into a file would show up as a difference.
        const auto first = exportThroughRegistry(scene.document, "stable-1", name);
        const auto second = exportThroughRegistry(scene.document, "stable-2", name);
        ASSERT_EQ(first.keys(), second.keys());
        for (const QString &file : first.keys()) {
            QByteArray a = first.value(file), b = second.value(file);
            if (file.endsWith(".dae")) {
                // The registry's COLLADA export carries the current time, so the two date values
                // are cut out of both texts. Everything else, including the pictures and the other
                // formats, is compared as it is.
                const QRegularExpression date("<(created|modified)>[^<]*<");
                a = QString::fromUtf8(a).remove(date).toUtf8();
                b = QString::fromUtf8(b).remove(date).toUtf8();
            }
            EXPECT_TRUE(a == b) << file.toStdString();
        }
    }
}

// Golden files: the hand-made scene as COLLADA at a fixed date, OBJ with MTL, and the page over
// stub resources. QV_UPDATE_GOLDEN=1 rewrites them.
TEST(ExportGolden, SmallScenesMatchTheirGoldenFiles)
{
    const auto scene = qv::test::handmadeScene();
    FileMap produced;
    // Only the main text is kept from the map. The pictures are not part of the golden files.
    produced.insert("handmade.dae", colladaOf(scene, "/out/handmade.dae").value("handmade.dae"));
    const auto obj = objOf(scene, "/out/handmade.obj");
    produced.insert("handmade.obj", obj.value("handmade.obj"));
    produced.insert("handmade.mtl", obj.value("handmade.mtl"));
    const QByteArray glb
        = app::exporter::GLB().exportScene(scene, "scene.glb", {}, nullptr).value("scene.glb");
    // The title has characters that need escaping, so the golden page records the escaped form as
    // well.
    produced.insert("handmade.html",
        app::exporter::HTML::makePage(
            glb, "Hand <made>", scene.backgroundFrom, scene.backgroundTo, kStubResources));
    const QDir golden(QV_TEST_DATA "/app/exporter/golden");
    for (auto it = produced.cbegin(); it != produced.cend(); ++it) {
        const QString path = golden.filePath(it.key());
        // In this mode the files are written and the loop goes on without comparing, so the run
        // passes whatever was produced. The difference in the golden folder has to be looked at by
        // hand.
        if (qEnvironmentVariableIsSet("QV_UPDATE_GOLDEN")) {
            QDir().mkpath(golden.path());
            aux::writeFile(path, it.value());
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(file.readAll() == it.value()) << it.key().toStdString();
    }
}

// The texts streamed into their files are the ones held in memory, byte for byte.
TEST(ExportGolden, StreamedFilesMatchTheFilesInMemory)
{
    const auto scene = qv::test::handmadeScene();
    const QString folder = folderOf("streamed");
    QDir(folder).removeRecursively();
    // The COLLADA exporter gets the fixed clock, since it runs twice per file and the current time
    // could change between the two runs.
    const std::pair<std::shared_ptr<app::exporter::IExporter>, QString> exports[] = {
        { std::make_shared<app::exporter::Collada>(fixedClock), "handmade.dae" },
        { std::make_shared<app::exporter::OBJ>(), "handmade.obj" },
        { std::make_shared<app::exporter::GLB>(), "handmade.glb" },
        { std::make_shared<app::exporter::HTML>(), "handmade.html" },
    };
    for (const auto &[exporter, name] : exports) {
        const QString path = QDir(folder).filePath(name);
        const FileMap inMemory = exporter->exportScene(scene, path, {}, nullptr);
        RecordingLogger logger;
        app::exporter::FolderFiles files(path);
        exporter->exportSceneTo(scene, path, {}, nullptr, files);
        files.commit(&logger);
        // The exporter is given no logger, so the lines all come from the commit: two for each
        // file written.
        EXPECT_EQ(logger.lines.size(), 2 * inMemory.size()) << name.toStdString();
        for (auto it = inMemory.cbegin(); it != inMemory.cend(); ++it) {
            EXPECT_TRUE(aux::readFile(QDir(folder).filePath(it.key())) == it.value())
                << it.key().toStdString();
        }
    }
    // Ties the streamed OBJ to the golden file too. This works because the stem is the same and
    // the folder does not appear in the text.
    EXPECT_TRUE(aux::readFile(QDir(folder).filePath("handmade.obj"))
        == aux::readFile(QV_TEST_DATA "/app/exporter/golden/handmade.obj"));
}

} // namespace

namespace {

// ---- The batch fold writes every format by the output's suffix ----

struct sBatchCase
{
    // `output` is the name passed on the command line, whose suffix selects the format. `written`
    // lists files that must exist afterwards; others may be there too.
    const char *output;
    std::vector<const char *> written;
};

void PrintTo(const sBatchCase &c, std::ostream *out) { *out << c.output; }

class BatchFoldFormatTest : public ::testing::TestWithParam<sBatchCase>
{
};

TEST_P(BatchFoldFormatTest, WritesTheFormatWithItsTextures)
{
    const QString folder = QDir(qv::test::privateRoot()).filePath("batch");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without these two variables the program has no display and no platform chosen for it from
    // outside, so it has to get through the fold on its own.
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    QProcess process;
    process.setProcessEnvironment(environment);
    // Error output is merged into the normal output, so the text shown with a failed check holds
    // both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    // The output is given as a bare name and resolved against the working directory set above,
    // which is where the files are looked for.
    process.start(QV_QUORVEL_EXE,
        { "--fold", "--svg=" QV_TEST_DATA "/app/batch/package/layout.svg", "--thickness=1.5",
            QString("--output=%1").arg(GetParam().output) });
    // Allows two minutes. The assertion has to come before the exit code is read, because that
    // code means nothing while the process is still running.
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAll());
    ASSERT_EQ(process.exitCode(), 0) << out.toStdString();
    for (const char *file : GetParam().written)
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(file))) << file << "\n"
                                                                << out.toStdString();
    QString output;
    const QString model = QDir(folder).filePath(GetParam().output);
    // The model file is opened by a reader fit for its format. The last branch takes anything else
    // for the web page.
    if (model.endsWith(".dae")) {
        EXPECT_EQ(
            qv::test::runTool("xmllint", { "--noout", "--schema", kSchema, model }, &output), 0)
            << output.toStdString();
    } else if (model.endsWith(".obj")) {
        EXPECT_EQ(qv::test::runTool("assimp", { "info", model, "-r" }, &output), 0)
            << output.toStdString();
    } else {
        QFile page(model);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_TRUE(page.readAll().contains("<title>Scene</title>"));
    }
}

// In "box-box-Front.png" the first "box" is the stem of the output and the second the element's
// name. The page lists no pictures, as it holds its model, textures included, in the one file.
INSTANTIATE_TEST_SUITE_P(Formats, BatchFoldFormatTest,
    ::testing::Values(
        sBatchCase { "box.dae", { "box.dae", "box-box-Front.png", "box-box-Front-foil.png" } },
        sBatchCase {
            "box.obj", { "box.obj", "box.mtl", "box-box-Front.png", "box-box-Front-foil.png" } },
        sBatchCase { "box.html", { "box.html" } }),
    qv::test::NameFromIndexAnd<&sBatchCase::output>());

} // namespace
