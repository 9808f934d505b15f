// The U3D and 3D PDF exports of folded scenes, opened by their outside readers: u3d_inspect
// (our ECMA-363 reader) on every U3D stream, qpdf for the PDF's structure and its embedded
// stream, pdftoppm and Ghostscript for the page a viewer without 3D shows.
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/Manager.h"
#include "app/exporter/PDF.h"
#include "app/exporter/U3D.h"
#include "app/exporter/pdf3d/PdfFormat.h"
#include "app/exporter/pdf3d/U3dFormat.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/exporter/MeshChecks.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFolders.h"
#include "toolbox/qt/model/ImageObject.h"
#include "tools/u3d_reader/U3dReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <iostream>

namespace {

using app::exporter::FileMap;
using app::exporter::Manager;

// Keeps the lines in the order they were logged, so that a test can compare the whole sequence.
struct RecordingLogger : app::exporter::ILogger
{
    void log(const QString &line) override { lines << line; }
    QStringList lines;
};

// Creates the folder on every call, so callers can write to the returned path at once.
QString artifact(const QString &name)
{
    QDir().mkpath(QV_TEST_ARTIFACTS "/exports/3d");
    return QDir(QV_TEST_ARTIFACTS "/exports/3d").filePath(name);
}

// Exports the document through the registry into a folder of its own, as the app does.
QByteArray exportThroughRegistry(const std::shared_ptr<app::model::QuorvelDocument> &document,
    const QString &fileName, QVariantMap options = {})
{
    // The suffix is part of the folder's name, so box-fullHd.pdf and box-fullHd.u3d go to
    // box-fullHd-pdf and box-fullHd-u3d and do not clear each other's output.
    const QString folder
        = artifact(QFileInfo(fileName).completeBaseName() + "-" + QFileInfo(fileName).suffix());
    // Leftovers of an earlier run would otherwise show up in the listing below, which must hold
    // the requested file and nothing else.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Manager manager([document] { return document; });
    RecordingLogger logger;
    manager.ExportToFiles(QDir(folder).filePath(fileName), false, options, &logger);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { fileName });
    return aux::readFile(QDir(folder).filePath(fileName));
}

// u3d_inspect on the bytes: its exit code; its report goes to the test log when it fails.
int inspectTool(const QByteArray &u3d, const QString &name)
{
    const QString file = artifact(name);
    aux::writeFile(file, u3d);
    QString output;
    const int code = qv::test::runTool(QV_U3D_INSPECT, { file }, &output);
    if (code != 0)
        ADD_FAILURE() << output.toStdString();
    return code;
}

// The writer's block order for the report's counts of meshes, textures and shaders.
QStringList writerOrder(const u3dinspect::sReport &report)
{
    // Only the counts come from the report; the sequence is fixed here. One mesh, one shader and
    // no texture make 4 + 7 + 1 + 2 + 2 + 1 + 1 = 18 blocks.
    QStringList order { "File Header", "Priority Update", "Modifier Chain", "View Node" };
    for (size_t m = 0; m < report.meshes.size(); ++m) {
        order << "Modifier Chain"
              << "Model Node"
              << "Shading Modifier"
              << "Animation Modifier"
              << "CLOD Modifier"
              << "Modifier Chain"
              << "CLOD Mesh Generator Declaration";
    }
    for (size_t t = 0; t < report.textures.size(); ++t)
        order << "Modifier Chain"
              << "Texture Declaration";
    order << "Motion Resource";
    for (size_t s = 0; s < report.shaders.size(); ++s)
        order << "Lit Texture Shader"
              << "Material Resource";
    // Declarations and resources are complete at this point. The bulk data follows, textures first
    // and meshes after them, each group behind a Priority Update; without textures the two updates
    // stand next to each other.
    order << "View Resource"
          << "Priority Update";
    for (size_t t = 0; t < report.textures.size(); ++t)
        order << "Texture Continuation";
    order << "Priority Update";
    for (size_t m = 0; m < report.meshes.size(); ++m)
        order << "CLOD Base Mesh Continuation";
    return order;
}

// Names instead of type numbers make a failed comparison with writerOrder readable.
QStringList typesOf(const u3dinspect::sReport &report)
{
    QStringList types;
    for (const auto &b : report.blocks)
        types << u3dinspect::blockTypeName(b.type);
    return types;
}

// ---- What qpdf sees of a PDF ----

struct sPdf
{
    // Starts at a value other than 0, so a check that never ran cannot pass for a success.
    int checkExit = -1;
    QString checkOutput;
    QJsonObject objects; // "obj:N 0 R" -> {"value": ...} or {"stream": {"dict", "data"}}
    QJsonObject page;
    QJsonArray mediaBox;
    QJsonObject annotation; // the one 3D annotation
    int annotations3d = 0;
    QJsonObject stream3d; // its /3DD stream dictionary
    QByteArray u3d; // its data, decoded
    QByteArray script; // the /OnInstantiate stream's data
    QString producer;
};

// Follows one reference in qpdf's JSON: "12 0 R" is looked up as "obj:12 0 R". A stream comes back
// as its {"dict", "data"} object, another object as its value, and a direct value unchanged. A
// reference to an object that is not there gives an undefined value, which callers turn into an
// empty object.
QJsonValue resolve(const QJsonObject &objects, const QJsonValue &value)
{
    if (value.isString() && value.toString().endsWith(" 0 R")) {
        const QJsonObject object = objects.value("obj:" + value.toString()).toObject();
        return object.contains("stream") ? object.value("stream") : object.value("value");
    }
    return value;
}

// Runs qpdf twice, once to check the structure and once to dump the objects as JSON, then picks
// out what the tests compare. If the dump fails, the test gets a failure and the result keeps only
// the outcome of the check.
sPdf readPdf(const QByteArray &pdf, const QString &name)
{
    sPdf result;
    const QString file = artifact(name);
    aux::writeFile(file, pdf);
    result.checkExit = qv::test::runTool("qpdf", { "--check", file }, &result.checkOutput);
    QProcess qpdf;
    // Stream data is asked for inline and decoded, so the embedded U3D can be compared byte for
    // byte, however the PDF packs it.
    qpdf.start("qpdf",
        { "--json=2", "--json-key=qpdf", "--decode-level=generalized", "--json-stream-data=inline",
            file });
    if (!qpdf.waitForFinished(120000) || qpdf.exitCode() != 0) {
        ADD_FAILURE() << "qpdf --json failed: " << qpdf.readAllStandardError().toStdString();
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    // The second entry of the "qpdf" array maps object names to objects; the first is a header.
    result.objects = root.value("qpdf").toArray().at(1).toObject();
    // Streams have no "value" and drop out as empty objects, so only plain dictionaries are
    // matched here. If several match, the last one stays, which is why the 3D annotations are
    // counted as well.
    for (auto it = result.objects.begin(); it != result.objects.end(); ++it) {
        const QJsonObject value = it.value().toObject().value("value").toObject();
        if (value.value("/Type").toString() == "/Page")
            result.page = value;
        if (value.contains("/Producer"))
            result.producer = value.value("/Producer").toString();
        if (value.value("/Subtype").toString() == "/3D") {
            ++result.annotations3d;
            result.annotation = value;
        }
    }
    result.mediaBox = result.page.value("/MediaBox").toArray();
    // Without an annotation each of these steps yields an empty object, so the fields stay empty
    // and the caller's expectations fail without a crash.
    const QJsonObject stream = resolve(result.objects, result.annotation.value("/3DD")).toObject();
    result.stream3d = stream.value("dict").toObject();
    result.u3d = QByteArray::fromBase64(stream.value("data").toString().toLatin1());
    result.script
        = QByteArray::fromBase64(resolve(result.objects, result.stream3d.value("/OnInstantiate"))
                                     .toObject()
                                     .value("data")
                                     .toString()
                                     .toLatin1());
    return result;
}

// An empty or absent /VA gives an empty object, which then fails the comparisons made on it.
QJsonObject defaultView(const sPdf &pdf)
{
    return pdf.stream3d.value("/VA").toArray().at(0).toObject();
}

// The 3D annotation's normal appearance: {"dict", "data"} of its stream.
QJsonObject appearanceOf(const sPdf &pdf)
{
    return resolve(pdf.objects, pdf.annotation.value("/AP").toObject().value("/N")).toObject();
}

// ---- U3D ----

// The lid box with a 2048 x 2048 front picture and its band picture: its front is tiled.
qv::test::sFoldedScene largeArtworkFixture()
{
    auto scene = qv::test::smallFixture();
    QImage art(2048, 2048, QImage::Format_RGB32);
    art.fill(QColor(30, 60, 120));
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is handed on.
    QPainter(&art).fillRect(0, 0, 1024, 1024, QColor(240, 200, 20));
    const auto store = std::make_shared<toolbox::qt::model::ImageObject>(scene.document.get(), art);
    scene.document->registerStore(store);
    scene.element->materialFront()->set_rgbImage(store);
    return scene;
}

// The scene is given as a function, so it is built inside the running test and not while the tests
// are being registered.
struct SceneCase
{
    const char *name;
    qv::test::sFoldedScene (*make)();
    int minimumTextures;
};

// Google Test finds this by argument-dependent lookup and prints the case's name instead of its
// raw bytes.
void PrintTo(const SceneCase &c, std::ostream *out) { *out << c.name; }

class U3dSceneTest : public ::testing::TestWithParam<SceneCase>
{
};

// Exports the scene, has both the separate tool and the linked reader inspect the bytes, checks
// block order, texture sizes and triangles, and finally exports again. The first bytes are held in
// memory, since the second export clears the folder they were written to.
TEST_P(U3dSceneTest, passesTheReaderInTheWritersOrderAndRepeatsByteForByte)
{
    const auto scene = GetParam().make();
    const QString file = QString(GetParam().name) + ".u3d";
    const QByteArray first = exportThroughRegistry(scene.document, file);
    EXPECT_EQ(inspectTool(first, file), 0);
    const auto report = u3dinspect::inspect(first);
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    EXPECT_EQ(typesOf(report), writerOrder(report));
    EXPECT_GE(int(report.textures.size()), GetParam().minimumTextures);
    for (const auto &texture : report.textures) {
        // A 2048 x 2048 picture cut to this limit without scaling needs at least 2 x 2 = 4 tiles,
        // the minimum that the artwork case asks for.
        EXPECT_LE(texture.decodedSize.width(), 1024) << texture.name.toStdString();
        EXPECT_LE(texture.decodedSize.height(), 1024) << texture.name.toStdString();
    }
    // Tiles cut at their borders still have triangles with area about unit normals.
    qv::test::sMeshCheck check;
    for (const auto &mesh : report.meshes) {
        for (const auto &face : mesh.faces) {
            glm::vec3 p[3], n[3];
            // A face is a flat row of numbers with three per corner after the first: k = 0, 1, 2
            // reads positions at 1, 4, 7 and normals at 2, 5, 8.
            for (size_t k = 0; k < 3; ++k) {
                p[k] = mesh.positions.at(face[1 + 3 * k]);
                n[k] = mesh.normals.at(face[2 + 3 * k]);
            }
            // The last argument is left at false, so every triangle without area counts as flat
            // and must not occur.
            check.add(p, n);
        }
    }
    std::cout << "[meshes] " << GetParam().name << " u3d: " << check.describe() << std::endl;
    // Without this, a file with no triangles would pass the three checks that follow.
    EXPECT_GT(check.triangles, 0);
    EXPECT_EQ(check.flat, 0);
    EXPECT_EQ(check.wound, 0);
    EXPECT_LT(check.normalError, 1e-6);
    EXPECT_EQ(exportThroughRegistry(scene.document, file), first);
}

// The generator's result becomes the last part of the test's name, so names in the table must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, U3dSceneTest,
    ::testing::Values(SceneCase { "pizza", qv::test::pizzaBox, 0 },
        // 2 elements: the lid box's tiled front (up to 9) and its band, the tray's none.
        SceneCase { "artwork2048", largeArtworkFixture, 4 }),
    [](const auto &row) { return std::string(row.param.name); });

// ---- The PDF writer ----

struct PageCase
{
    // One page to write: the aspect and lighting go in, the page height in points (for a width of
    // 600) and the lighting scheme's name are expected back. The lighting may be null.
    const char *name;
    float aspect;
    const char *lighting;
    double height;
    const char *scheme;
};

void PrintTo(const PageCase &c, std::ostream *out) { *out << c.name; }

class PdfFormatTest : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(PdfFormatTest, coversAPageOfTheAspectWithOne3DAnnotation)
{
    const auto &c = GetParam();
    // Nothing is added to the writer; the test is about the PDF around the U3D, whose bytes are
    // kept to compare with the embedded stream.
    pdf3d::u3dformat writer;
    const auto u3d = writer.save();
    pdf3d::pdfformat format(u3d, "Quillbarrow Quorvel");
    // Of these numbers, 40 must come back as the view's /CO and 35 as its /FOV.
    format.setCamera(glm::vec3(1, 2, 3), 40.0f, 30.0f, 20.0f, 35.0f, c.aspect);
    format.setLighting(c.lighting);
    format.setBackgroundColor(glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
    const auto bytes = format.save();
    const QByteArray pdfBytes(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
    EXPECT_TRUE(pdfBytes.startsWith("%PDF-1.7"));
    const sPdf pdf = readPdf(pdfBytes, QString("writer-%1.pdf").arg(c.name));
    EXPECT_EQ(pdf.checkExit, 0) << pdf.checkOutput.toStdString();
    // qpdf's JSON puts "u:" before text strings, so it belongs to the expected value here and in
    // the view names below.
    EXPECT_EQ(pdf.producer, "u:Quillbarrow Quorvel");
    EXPECT_EQ(pdf.mediaBox, (QJsonArray { 0, 0, 600, c.height }));
    EXPECT_EQ(pdf.annotations3d, 1);
    EXPECT_EQ(pdf.annotation.value("/Rect").toArray(), (QJsonArray { 0, 0, 600, c.height }));
    const QJsonObject activation = pdf.annotation.value("/3DA").toObject();
    // /TB asks the viewer for its 3D toolbar, while /NP set to false keeps the navigation panel
    // closed.
    EXPECT_EQ(activation.value("/TB"), QJsonValue(true));
    EXPECT_EQ(activation.value("/NP"), QJsonValue(false));
    EXPECT_EQ(pdf.u3d, QByteArray(reinterpret_cast<const char *>(u3d.data()), int(u3d.size())));
    EXPECT_EQ(pdf.stream3d.value("/DV").toString(), "u:Default View");
    EXPECT_EQ(pdf.script, "runtime.setCurrentTool(runtime.TOOL_NAME_SPIN);");
    const QJsonObject view = defaultView(pdf);
    EXPECT_EQ(view.value("/Type").toString(), "/3DView");
    // PDF names are case-sensitive, so a key spelt /TYPE would not count as the view's type.
    EXPECT_FALSE(view.contains("/TYPE"));
    EXPECT_EQ(view.value("/XN").toString(), "u:Default View");
    // The normal appearance is a form; without a picture it draws nothing over the page.
    const QJsonObject appearance = appearanceOf(pdf);
    EXPECT_EQ(appearance.value("dict").toObject().value("/Subtype").toString(), "/Form");
    EXPECT_EQ(appearance.value("dict").toObject().value("/BBox").toArray(),
        (QJsonArray { 0, 0, 600, c.height }));
    EXPECT_EQ(appearance.value("data").toString(), "");
    EXPECT_EQ(view.value("/LS").toObject().value("/Subtype").toString(), c.scheme);
    EXPECT_EQ(view.value("/P").toObject().value("/FOV").toDouble(), 35.0);
    // Alpha is not written. The three channels are exact in binary, so they can be compared
    // without a tolerance.
    EXPECT_EQ(view.value("/BG").toObject().value("/C").toArray(), (QJsonArray { 0.25, 0.5, 0.75 }));
    EXPECT_EQ(view.value("/CO").toDouble(), 40.0); // the orbit's radius
}

// Heights are 600 / aspect in whole points, held between 3 and 14400: 16:9 gives 337.5 and so 338,
// an aspect of 100000 gives 0.006 and so 3, and 0.001 gives 600000 and so 14400. An aspect of 0 is
// expected to give 3 as well. Unknown, empty and null lighting names all fall back to /Hard.
INSTANTIATE_TEST_SUITE_P(Pages, PdfFormatTest,
    ::testing::Values(PageCase { "default", 800.0f / 600.0f, "Cube", 450, "/Cube" },
        PageCase { "square", 1.0f, "Nonsense", 600, "/Hard" },
        PageCase { "wide", 16.0f / 9.0f, "", 338, "/Hard" },
        PageCase { "nullLighting", 1.0f, nullptr, 600, "/Hard" },
        PageCase { "veryWide", 100000.0f, "CAD", 3, "/CAD" },
        PageCase { "veryTall", 0.001f, "White", 14400, "/White" },
        PageCase { "brokenAspect", 0.0f, "Day", 3, "/Day" }),
    [](const auto &row) { return std::string(row.param.name); });

// ---- The PDF exporter ----

struct ViewportCase
{
    const char *name;
    QVariantMap options;
    double height;
};

void PrintTo(const ViewportCase &c, std::ostream *out) { *out << c.name; }

class PdfExportTest : public ::testing::TestWithParam<ViewportCase>
{
};

// Goes through the registry twice, once for the PDF and once for a plain U3D file, and requires
// the stream inside the PDF to equal that file. This holds only while the U3D export repeats
// itself byte for byte.
TEST_P(PdfExportTest, embedsTheU3dExportOfTheSameDocument)
{
    const auto scene = qv::test::pizzaBox();
    const QString file = QString("box-%1.pdf").arg(GetParam().name);
    const sPdf pdf = readPdf(exportThroughRegistry(scene.document, file, GetParam().options), file);
    EXPECT_EQ(pdf.checkExit, 0) << pdf.checkOutput.toStdString();
    EXPECT_EQ(pdf.mediaBox, (QJsonArray { 0, 0, 600, GetParam().height }));
    EXPECT_EQ(pdf.annotations3d, 1);
    // A folder of this case's own: the cases run side by side.
    EXPECT_EQ(
        pdf.u3d, exportThroughRegistry(scene.document, QString("box-%1.u3d").arg(GetParam().name)));
    // The extracted bytes are stored under a name of their own, so they can be looked at apart
    // from the PDF.
    EXPECT_EQ(inspectTool(pdf.u3d, QString("from-%1.u3d").arg(GetParam().name)), 0);
    const QJsonObject view = defaultView(pdf);
    // The mean of #C8C8C8 and #646464: 150 / 255 in every channel.
    for (const auto channel : view.value("/BG").toObject().value("/C").toArray())
        EXPECT_NEAR(channel.toDouble(), 150.0 / 255.0, 1e-4);
    EXPECT_EQ(view.value("/LS").toObject().value("/Subtype").toString(), "/Hard");
    EXPECT_EQ(view.value("/P").toObject().value("/FOV").toDouble(), 40.0);
}

// The viewport's shape sets the page height: 600 * 1080 / 1920 = 337.5 gives 338. A side of zero
// or less is treated like missing options and gives 450, the height of a 4:3 page. A viewport of
// 100000 x 1 ends at the lower limit of 3.
INSTANTIATE_TEST_SUITE_P(Viewports, PdfExportTest,
    ::testing::Values(ViewportCase { "noOptions", {}, 450 },
        ViewportCase { "fullHd", { { "viewport-width", 1920 }, { "viewport-height", 1080 } }, 338 },
        ViewportCase { "zeroWidth", { { "viewport-width", 0 }, { "viewport-height", 1080 } }, 450 },
        ViewportCase {
            "negativeHeight", { { "viewport-width", 800 }, { "viewport-height", -5 } }, 450 },
        ViewportCase { "veryWide", { { "viewport-width", 100000 }, { "viewport-height", 1 } }, 3 }),
    [](const auto &row) { return std::string(row.param.name); });

// Calls the exporter directly with a scene filled in by hand, so the lighting comes from the
// scene's field and not from the settings.
TEST(PdfExport, readsTheCapturedLightingAndWritesAnEmptySceneToo)
{
    struct Case
    {
        const char *setting;
        const char *scheme;
    };
    // "Sunset" is not a known scheme and must fall back to /Hard.
    for (const Case c : { Case { "Cube", "/Cube" }, Case { "Sunset", "/Hard" } }) {
        app::exporter::sExportScene scene; // no visible element
        scene.pdfLightingMode = c.setting;
        RecordingLogger logger;
        const FileMap files
            = app::exporter::PDF().exportScene(scene, "/a/b/empty.pdf", {}, &logger);
        // Only the file name becomes the key, without the folders of the path. The test stops here
        // on a mismatch, because the rest reads that entry.
        ASSERT_EQ(files.keys(), QStringList { "empty.pdf" });
        const sPdf pdf = readPdf(files.value("empty.pdf"), QString("empty-%1.pdf").arg(c.setting));
        EXPECT_EQ(pdf.checkExit, 0) << pdf.checkOutput.toStdString();
        EXPECT_EQ(defaultView(pdf).value("/LS").toObject().value("/Subtype").toString(), c.scheme);
        EXPECT_TRUE(u3dinspect::inspect(pdf.u3d).meshes.empty());
        // The whole log is compared, which also fixes the order of the work: the U3D is finished
        // before it is embedded, and the page's picture is drawn after that.
        EXPECT_EQ(logger.lines,
            (QStringList { "Exporting the scene to U3D format", "Exporting elements",
                "Generating U3D file", "The U3D content is made, getting it for embedding",
                "Embedding U3D to a PDF file", "Drawing the page's picture of the model",
                "The 3D PDF document is made" }));
        // Nothing to draw: the appearance leaves the page's own lines to be seen.
        EXPECT_TRUE(appearanceOf(pdf).value("dict").toObject().value("/Resources").isUndefined());
    }
}

// Captures the same document before and after changing three settings. The first capture expects
// the defaults, so it depends on none of these settings being stored beforehand.
TEST(PdfExport, settingsAreReadWhenTheSceneIsCaptured)
{
    const auto scene = qv::test::pizzaBox();
    const auto defaults = app::exporter::captureScene(scene.document, nullptr);
    EXPECT_TRUE(defaults.tileLargeTextures);
    // OBJ: scale options, but no clamping unless asked for.
    EXPECT_TRUE(defaults.objTiling);
    EXPECT_FALSE(defaults.objClamp);
    EXPECT_EQ(defaults.texturesFormat, "PNG");
    EXPECT_EQ(defaults.pdfLightingMode, "Hard");
    const auto settings = app::settings();
    settings->set("TileLargeTextures", false);
    settings->set("TexturesExportFormat", "jpeg");
    settings->set("PDFLightingMode", "CAD");
    const auto captured = app::exporter::captureScene(scene.document, nullptr);
    // The settings are shared by the whole process, so they are removed again for later tests.
    // Doing it before the checks also shows that the captured scene keeps the values it read.
    for (const char *key : { "TileLargeTextures", "TexturesExportFormat", "PDFLightingMode" })
        settings->removeValue(key);
    EXPECT_FALSE(captured.tileLargeTextures);
    EXPECT_EQ(captured.texturesFormat, "jpeg");
    EXPECT_EQ(captured.pdfLightingMode, "CAD");
}

// ---- The page a viewer without 3D shows ----

// The page as pdftoppm draws it at 72 dpi (a pixel per point), with or without annotations.
QImage drawnPage(const QString &pdf, bool annotations)
{
    // chopped(4) cuts off ".pdf". The two suffixes keep the drawings with and without annotations
    // from overwriting each other.
    const QString png = pdf.chopped(4) + (annotations ? "-page" : "-page-text");
    // With -singlefile pdftoppm adds no page number, so the output is exactly the given root plus
    // ".png".
    QStringList arguments { "-r", "72", "-png", "-singlefile" };
    if (!annotations)
        arguments << "-hide-annotations";
    QString output;
    EXPECT_EQ(qv::test::runTool("pdftoppm", arguments << pdf << png, &output), 0)
        << output.toStdString();
    // A picture that cannot be loaded gives a null image of size 0 x 0, which the caller's size
    // check catches.
    return QImage(png + ".png");
}

class PdfPictureTest : public ::testing::TestWithParam<qv::test::sSceneCase>
{
};

// Viewers without 3D draw the annotation's appearance over the page: a picture of the model on
// the 3D view's background instead of the two lines, and MuPDF reads the file without a word.
TEST_P(PdfPictureTest, pageShowsThePictureOfTheModel)
{
    const auto scene = GetParam().make();
    const QString name = QString("picture-%1.pdf").arg(GetParam().name);
    const QByteArray bytes = exportThroughRegistry(scene.document, name);
    const QString file = artifact(name);
    // This copy lies outside the export's own folder, so the repeated export below does not remove
    // it.
    aux::writeFile(file, bytes);
    EXPECT_EQ(exportThroughRegistry(scene.document, name), bytes) << "the same bytes again";
    const sPdf pdf = readPdf(bytes, name);
    EXPECT_EQ(pdf.checkExit, 0) << pdf.checkOutput.toStdString();
    EXPECT_EQ(defaultView(pdf).value("/Type").toString(), "/3DView");
    EXPECT_EQ(appearanceOf(pdf).value("dict").toObject().value("/Subtype").toString(), "/Form");

    QString output;
    EXPECT_EQ(qv::test::runTool(
                  "mutool", { "draw", "-N", "-o", file.chopped(4) + "-mupdf.png", file }, &output),
        0);
    // mutool names the pages it draws; anything else is a warning or an error.
    const QStringList said
        = output.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^(?!page )"));
    EXPECT_TRUE(said.isEmpty()) << said.join('\n').toStdString();

    const QImage page = drawnPage(file, true);
    const QImage text = drawnPage(file, false);
    // At 72 dpi a 600 x 450 point page gives as many pixels. Both sizes must match before the loop
    // below reads the two images at the same coordinates.
    ASSERT_EQ(page.size(), QSize(600, 450));
    ASSERT_EQ(text.size(), page.size());
    // The picture's background is the 3D view's: the mean of #C8C8C8 and #646464.
    const QColor corner = page.pixelColor(2, 2);
    EXPECT_NEAR(corner.red(), 150, 3);
    EXPECT_NEAR(corner.blue(), 150, 3);
    // Two separate counts: model pixels stand out from the background colour found in the corner,
    // while changed pixels differ in grey from the page drawn without annotations.
    int model = 0, changed = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y), t = text.pixelColor(x, y);
            model += qv::test::colourDistance(p, corner) > 24 ? 1 : 0;
            changed += qGray(p.rgb()) != qGray(t.rgb()) ? 1 : 0;
        }
    }
    const int area = page.width() * page.height();
    std::cout << "[pdf] " << GetParam().name << ": the model covers " << model << " of " << area
              << " pixels; " << changed << " differ from the page without its picture" << std::endl;
    // The small fixture's camera looks at its two boards from afar.
    EXPECT_GT(model, area / 500);
    EXPECT_GT(changed, area / 2);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PdfPictureTest, ::testing::ValuesIn(qv::test::kPizzaAndSmall),
    [](const auto &row) { return std::string(row.param.name); });

// Rows and columns of dark pixels in a binary PGM, as the two text lines' boxes (top first).
std::vector<QRect> textLines(const QByteArray &pgm, QSize *size)
{
    // Data that is not a PGM gives a null image, and with it a size of 0 x 0 and no lines.
    const QImage image = QImage::fromData(pgm, "PGM").convertToFormat(QImage::Format_Grayscale8);
    *size = image.size();
    std::vector<QRect> lines;
    QRect current;
    for (int y = 0; y < image.height(); ++y) {
        // Uniting with a null rectangle returns the other one, so both boxes can start out empty
        // and grow with the dark pixels found.
        QRect row;
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                row |= QRect(x, y, 1, 1);
        }
        // Neighbouring rows with dark pixels grow one box, and the first row without any closes
        // it. Dark rows 190 to 205 followed by a blank one become a single box with top 190 and
        // bottom 205.
        if (!row.isNull()) {
            current |= row;
        } else if (!current.isNull()) {
            lines.push_back(current);
            current = QRect();
        }
    }
    return lines;
}

// One program that turns the PDF into a grey picture. Its options must ask for 72 dpi and PGM
// output, because the test measures pixels as points.
struct RendererCase
{
    const char *name;
    const char *program;
    QStringList arguments; // the output file follows, then the PDF for pdftoppm
};

void PrintTo(const RendererCase &c, std::ostream *out) { *out << c.name; }

class FallbackPageTest : public ::testing::TestWithParam<RendererCase>
{
};

// No picture is set, so the annotation's appearance covers nothing and the page's own text is what
// the renderer shows.
TEST_P(FallbackPageTest, showsBothLinesCentred)
{
    pdf3d::u3dformat writer;
    pdf3d::pdfformat format(writer.save(), "Quillbarrow Quorvel");
    format.setCamera(glm::vec3(0.0f), 10.0f, 0.0f, 0.0f, 40.0f, 800.0f / 600.0f);
    const auto bytes = format.save();
    const QString pdfFile = artifact(QString("fallback-%1.pdf").arg(GetParam().name));
    aux::writeFile(
        pdfFile, QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())));
    const QString pgm = artifact(QString("fallback-%1.pgm").arg(GetParam().name));
    QStringList arguments = GetParam().arguments;
    // Ghostscript takes the full output name before the PDF. pdftoppm takes the PDF first and then
    // a root without extension, to which it adds ".pgm" itself.
    if (QString(GetParam().program) == "gs")
        arguments << "-o" << pgm << pdfFile;
    else
        arguments << pdfFile << pgm.chopped(4);
    QString output;
    ASSERT_EQ(qv::test::runTool(GetParam().program, arguments, &output), 0) << output.toStdString();
    QSize size;
    const auto lines = textLines(aux::readFile(pgm), &size);
    // Both checks must stop the test: the baselines apply only to a page of this size, and the
    // loop reads exactly two boxes.
    ASSERT_EQ(size, QSize(600, 450));
    ASSERT_EQ(lines.size(), 2u);
    // At 72 dpi a pixel is a point: baselines 217.5 and 247.5 pt above the page's foot are
    // 232.5 and 202.5 pixels below its top; glyphs stand up to 11 px above them.
    const double baselines[] = { 202.5, 232.5 };
    for (size_t i = 0; i < 2; ++i) {
        const QRect &line = lines[i];
        // QRect::right() is the last column inside the box, hence the + 1: columns 200 to 399 have
        // their centre at (200 + 399 + 1) / 2 = 300, the middle of the page.
        EXPECT_NEAR((line.left() + line.right() + 1) / 2.0, 300.0, 2.0) << i;
        // For the upper line the box may reach from 189.5 down to 206.5, which leaves about two
        // pixels above the tallest glyphs for smoothing and rounding.
        EXPECT_GE(line.top(), baselines[i] - 13.0) << i;
        EXPECT_LE(line.bottom(), baselines[i] + 4.0) << i; // descenders
        // A stray mark or a single word could be centred too; the width shows that a whole line of
        // text was drawn.
        EXPECT_GE(line.width(), 200) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, FallbackPageTest,
    ::testing::Values(
        RendererCase { "pdftoppm", "pdftoppm", { "-r", "72", "-gray", "-singlefile" } },
        RendererCase { "ghostscript", "gs",
            { "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r72" } }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
