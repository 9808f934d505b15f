// Opens exported GLB and OBJ files in a real viewer (three.js in headless Chromium, driven by
// tests/js/render.js) and checks the pictures it renders; opens the exported 3D web page
// (tests/js/page.js) and checks what it shows.
#include "app/common/FileUtils.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/Manager.h"
#include "app/exporter/ModelSideFiles.h"
#include "app/exporter/SideFileNames.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/exporter/MeshChecks.h"
#include "tests/support/Patience.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestFolders.h"
#include "toolbox/qt/model/ImageObject.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

namespace {

const char *const kRenderScript = QV_TEST_DATA "/../js/render.js";

struct NullLogger : app::exporter::ILogger
{
    void log(const QString &) override { }
};

struct sRendering
{
    int exitCode = -1;
    QJsonObject info; // what the page measured
    QString diagnostics; // render.js's stderr: the browser console on failure
    QImage image;
};

// Runs render.js; a generous time-out since software WebGL starts slowly on small machines.
sRendering render(const QString &glb, const QString &png)
{
    sRendering result;
    QFile::remove(png);
    QProcess node;
    node.start("node", { QString::fromUtf8(kRenderScript), glb, png });
    const bool finished
        = node.waitForStarted(qv::test::kPatienceMs) && node.waitForFinished(100000);
    if (!finished)
        node.kill();
    result.exitCode = finished && node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
    result.diagnostics = QString::fromUtf8(node.readAllStandardError());
    if (!finished)
        result.diagnostics += "render.js did not finish: " + node.errorString();
    result.info = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    result.image.load(png);
    return result;
}

// Pixels that differ clearly from the background, which is the colour of the top left corner
// (the camera keeps a margin around the model).
struct sSilhouette
{
    QImage mask; // one byte a pixel: 1 on the model, 0 on the background
    int pixels = 0;
    QRect bounds;
};

sSilhouette silhouetteOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    sSilhouette result;
    result.mask = QImage(image.size(), QImage::Format_Grayscale8);
    result.mask.fill(0);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qv::test::colourDistance(line[x], background) > 24) {
                result.mask.scanLine(y)[x] = 1;
                ++result.pixels;
                result.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return result;
}

// Share of the union that both silhouettes cover.
double overlap(const sSilhouette &a, const sSilhouette &b)
{
    int both = 0, either = 0;
    for (int y = 0; y < a.mask.height(); ++y)
        for (int x = 0; x < a.mask.width(); ++x) {
            const bool inA = a.mask.constScanLine(y)[x], inB = b.mask.constScanLine(y)[x];
            both += inA && inB;
            either += inA || inB;
        }
    return either ? double(both) / either : 1.0;
}

// Area and bounds of the convex hull of where the page says the bounding box corners land.
struct sHull
{
    double area = 0.0;
    QRectF bounds;
};

sHull projectedBoundingBox(const QJsonObject &info)
{
    std::vector<QPointF> points;
    for (const auto &corner : info.value("projectedCorners").toArray())
        points.emplace_back(corner.toArray().at(0).toDouble(), corner.toArray().at(1).toDouble());
    sHull hull;
    if (points.size() < 3)
        return hull;
    std::sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    const auto cross = [](const QPointF &o, const QPointF &a, const QPointF &b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    // Monotone chain: lower then upper half, each point kept only on a left turn.
    std::vector<QPointF> chain(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(chain[k - 2], chain[k - 1], points[i]) <= 0)
            --k;
        chain[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(chain[k - 2], chain[k - 1], points[i]) <= 0)
            --k;
        chain[k++] = points[i];
    }
    chain.resize(k - 1);
    for (size_t i = 0; i < chain.size(); ++i) {
        const QPointF &a = chain[i], &b = chain[(i + 1) % chain.size()];
        hull.area += (a.x() * b.y() - b.x() * a.y()) / 2;
        hull.bounds |= QRectF(a, QSizeF(1e-9, 1e-9));
    }
    hull.area = std::abs(hull.area);
    return hull;
}

class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = qv::test::foldedScene(
            QStringLiteral(":/samples/30x30 Pizza Box.json"), QStringLiteral("Pizza box"), 0.0);
        document = scene.document;
        element = scene.element;
        QDir().mkpath(QV_TEST_ARTIFACTS);
    }

    // Exports the document with the element at fold progress `animation` to a temporary file
    // (the format by the name's suffix) with its side files; returns the file's path.
    QString exportAt(double animation, const QString &name)
    {
        element->set_animation(animation);
        // The geometry hears of the change once control is back in the event loop.
        QCoreApplication::processEvents();
        const auto snapshot = document->geometryManager()->snapshot(element, true).first;
        EXPECT_TRUE(snapshot && snapshot->progress() == animation);
        app::exporter::Manager manager([this] { return document; });
        NullLogger logger;
        const QString path = QDir(qv::test::privateRoot()).filePath(name);
        const auto files = manager.Export(path, false, {}, &logger);
        EXPECT_TRUE(files.contains(path) || files.contains(QFileInfo(path).fileName()));
        app::exporter::Manager::saveFiles(files, path, &logger);
        return path;
    }

    qv::test::sFoldedScene scene;
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
};

class ViewerFormatTest : public ViewerTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ViewerFormatTest, FoldedAndFlatPizzaBoxRenderWithDifferentSilhouettes)
{
    const QString suffix = QString::fromLatin1(GetParam());
    struct Shot
    {
        const char *name;
        double animation;
        sRendering rendering;
        sSilhouette silhouette;
        sHull box; // the model's bounding box on screen
    };
    Shot shots[]
        = { { "pizza-box-folded", 1.0, {}, {}, {} }, { "pizza-box-flat", 0.0, {}, {}, {} } };
    for (auto &shot : shots) {
        SCOPED_TRACE(shot.name);
        const QString glb = exportAt(shot.animation, QString("%1.%2").arg(shot.name, suffix));
        const QString png
            = QDir(QV_TEST_ARTIFACTS).filePath(QString("%1-%2.png").arg(shot.name, suffix));
        shot.rendering = render(glb, png);
        std::cout << "[viewer] " << shot.name << ": " << png.toStdString() << std::endl;
        ASSERT_EQ(shot.rendering.exitCode, 0) << shot.rendering.diagnostics.toStdString();
        ASSERT_FALSE(shot.rendering.image.isNull()) << "no picture at " << png.toStdString();
        EXPECT_GT(shot.rendering.info.value("triangles").toInt(), 0);

        const QImage &image = shot.rendering.image;
        auto &s = shot.silhouette = silhouetteOf(image);
        shot.box = projectedBoundingBox(shot.rendering.info);
        ASSERT_GT(shot.box.area, 0.0);
        std::cout << "[viewer] " << shot.name << ": " << s.pixels << " model pixels in "
                  << s.bounds.width() << "x" << s.bounds.height() << " at " << s.bounds.x() << ","
                  << s.bounds.y() << ", filling " << s.pixels / shot.box.area
                  << " of the bounding box on screen" << std::endl;
        // A real picture of the whole model: a good share of the frame, clear of its edges,
        // drawn where the model's bounds project.
        EXPECT_GT(s.pixels, image.width() * image.height() / 20);
        EXPECT_TRUE(QRect(QPoint(1, 1), image.size() - QSize(2, 2)).contains(s.bounds));
        EXPECT_TRUE(shot.box.bounds.adjusted(-2, -2, 2, 2).contains(QRectF(s.bounds)));
    }

    const auto &folded = shots[0], &flat = shots[1];
    // Folded, the 30 cm pizza box stands about 3 cm tall; flat, the sheet has no height.
    const auto height = [](const Shot &shot) {
        const QJsonObject bounds = shot.rendering.info.value("bounds").toObject();
        return bounds.value("max").toArray().at(1).toDouble()
            - bounds.value("min").toArray().at(1).toDouble();
    };
    EXPECT_GT(height(folded), 0.02);
    EXPECT_LT(height(flat), 0.001);

    // The folded box is compact: it fills its bounding box on screen, edge to edge, as a box
    // seen from this camera does.
    const sHull &box = folded.box;
    const QRect &foldedBounds = folded.silhouette.bounds;
    EXPECT_GT(folded.silhouette.pixels / box.area, 0.95);
    EXPECT_NEAR(double(foldedBounds.width()) / foldedBounds.height(),
        box.bounds.width() / box.bounds.height(), 0.05);
    // The flat sheet with its flaps and notches does not, and its outline is another shape.
    EXPECT_LT(flat.silhouette.pixels / flat.box.area, 0.92);
    const QRect &flatBounds = flat.silhouette.bounds;
    EXPECT_GT(std::abs(double(flatBounds.width()) / flatBounds.height()
                  - double(foldedBounds.width()) / foldedBounds.height()),
        0.1);
    const double shared = overlap(folded.silhouette, flat.silhouette);
    std::cout << "[viewer] the silhouettes share " << shared << " of their union" << std::endl;
    EXPECT_LT(shared, 0.8);
}

INSTANTIATE_TEST_SUITE_P(Formats, ViewerFormatTest, ::testing::Values("glb", "obj"),
    [](const auto &row) { return std::string(row.param); });

// ---- The exported 3D web page ----

struct sPageVisit
{
    int exitCode = -1;
    QJsonObject report;
    QString diagnostics;
};

// page.js on `page`; `flags` as page.js takes them ("--no-webgl", "--size=WxH", "--resize=WxH").
sPageVisit visitPage(const QString &page, const QString &prefix, const QStringList &flags = {})
{
    sPageVisit visit;
    QProcess node;
    node.start("node",
        QStringList { QStringLiteral(QV_TEST_DATA "/../js/page.js"), page, prefix } + flags);
    const bool finished
        = node.waitForStarted(qv::test::kPatienceMs) && node.waitForFinished(150000);
    if (!finished)
        node.kill();
    visit.exitCode = finished && node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
    visit.diagnostics = QString::fromUtf8(node.readAllStandardError());
    visit.report = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    return visit;
}

// Pixels of `picture` that differ clearly from `background` (the same page without the model).
sSilhouette differenceFrom(const QImage &picture, const QImage &background)
{
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = background.convertToFormat(QImage::Format_RGB32);
    sSilhouette result;
    result.mask = QImage(a.size(), QImage::Format_Grayscale8);
    result.mask.fill(0);
    if (a.size() != b.size())
        return result;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (qv::test::colourDistance(p[x], q[x]) > 24) {
                result.mask.scanLine(y)[x] = 1;
                ++result.pixels;
                result.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return result;
}

TEST_F(ViewerTest, AnimatedPageShowsTheFoldWithSliderAndLines)
{
    element->set_animation(0.5);
    QCoreApplication::processEvents();
    document->geometryManager()->snapshot(element, true);
    app::exporter::Manager manager([this] { return document; }, [this] { return element; });
    NullLogger logger;
    const QString path = QDir(QV_TEST_ARTIFACTS).filePath("pizza-box-page.html");
    manager.ExportToFiles(path, true, { { "title", "Pizza <box>" } }, &logger);
    const QString prefix = QDir(QV_TEST_ARTIFACTS).filePath("pizza-box-page");
    const sPageVisit visit = visitPage(path, prefix);
    ASSERT_EQ(visit.exitCode, 0) << visit.diagnostics.toStdString();
    const QJsonObject &report = visit.report;
    EXPECT_EQ(report.value("consoleErrors").toArray(), QJsonArray());
    const QJsonObject initial = report.value("initial").toObject();
    EXPECT_EQ(initial.value("title").toString(), "Pizza <box>");
    EXPECT_EQ(initial.value("control").toString(), "flex");
    EXPECT_EQ(initial.value("progress").toInt(), 50);
    EXPECT_FALSE(initial.value("linesShown").toBool());

    const QImage background(prefix + "-background.png");
    const auto model = differenceFrom(QImage(prefix + "-model.png"), background);
    const auto flat = differenceFrom(QImage(prefix + "-progress-0.png"), background);
    const auto folded = differenceFrom(QImage(prefix + "-progress-100.png"), background);
    const auto lines
        = differenceFrom(QImage(prefix + "-lines.png"), QImage(prefix + "-progress-100.png"));
    std::cout << "[page] model " << model.pixels << ", flat " << flat.pixels << ", folded "
              << folded.pixels << " pixels; the lines change " << lines.pixels
              << "; flat and folded share " << overlap(flat, folded) << std::endl;
    const int frame = background.width() * background.height();
    ASSERT_GT(frame, 0);
    EXPECT_GT(model.pixels, frame / 50);
    EXPECT_GT(flat.pixels, frame / 50);
    EXPECT_GT(folded.pixels, frame / 50);
    EXPECT_LT(overlap(flat, folded), 0.9);
    EXPECT_GT(lines.pixels, 50);
    const QJsonObject steps = report.value("steps").toObject();
    EXPECT_EQ(steps.value("progress-0").toObject().value("progress").toInt(), 0);
    EXPECT_TRUE(steps.value("lines").toObject().value("linesShown").toBool());
    EXPECT_EQ(steps.value("left").toObject().value("progress").toInt(), 90);
}

TEST_F(ViewerTest, StaticPageShowsTheSceneOverTheGradient)
{
    const auto fixture = qv::test::smallFixture();
    fixture.document->model()->sceneParams()->set_backgroundFrom(QColor(20, 40, 160));
    app::exporter::Manager manager([&] { return fixture.document; });
    NullLogger logger;
    const QString path = QDir(QV_TEST_ARTIFACTS).filePath("small-fixture-page.html");
    manager.ExportToFiles(path, false, {}, &logger);
    const QString prefix = QDir(QV_TEST_ARTIFACTS).filePath("small-fixture-page");
    const sPageVisit visit = visitPage(path, prefix);
    ASSERT_EQ(visit.exitCode, 0) << visit.diagnostics.toStdString();
    EXPECT_EQ(visit.report.value("consoleErrors").toArray(), QJsonArray());
    const QJsonObject initial = visit.report.value("initial").toObject();
    EXPECT_EQ(initial.value("control").toString(), "none");
    EXPECT_EQ(initial.value("title").toString(), "Scene");
    const QImage background(prefix + "-background.png");
    ASSERT_FALSE(background.isNull());
    // The gradient runs from the exported document's colour at the top.
    const QColor top = background.pixelColor(background.width() / 2, 0);
    EXPECT_NEAR(top.blue(), 160, 8);
    EXPECT_NEAR(top.red(), 20, 8);
    const auto model = differenceFrom(QImage(prefix + "-model.png"), background);
    std::cout << "[page] small fixture: " << model.pixels << " model pixels" << std::endl;
    // The document's camera looks at the two small boards from afar.
    EXPECT_GT(model.pixels, background.width() * background.height() / 500);
}

TEST_F(ViewerTest, PageWithoutWebGLSaysSoInItsOwnText)
{
    app::exporter::Manager manager([this] { return document; });
    NullLogger logger;
    const QString path = QDir(QV_TEST_ARTIFACTS).filePath("no-webgl-page.html");
    manager.ExportToFiles(path, false, {}, &logger);
    const QString prefix = QDir(QV_TEST_ARTIFACTS).filePath("no-webgl-page");
    const sPageVisit visit = visitPage(path, prefix, { QStringLiteral("--no-webgl") });
    ASSERT_EQ(visit.exitCode, 0) << visit.diagnostics.toStdString();
    EXPECT_FALSE(visit.report.value("error").toString().isEmpty());
    EXPECT_EQ(visit.report.value("notice").toString(),
        "This page shows a 3D model and needs WebGL, which this browser does not offer or has "
        "switched off.");
    // The words are on the screen: white letters over the page's grey gradient.
    const QImage shot(prefix + "-model.png");
    ASSERT_FALSE(shot.isNull());
    int white = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            white += qGray(shot.pixel(x, y)) > 245 ? 1 : 0;
    }
    std::cout << "[page] without WebGL: " << white << " white pixels of text" << std::endl;
    EXPECT_GT(white, 200);
}

// A shape the tuck-end box's web page is opened at, and the one it is resized to (none: empty).
struct sPageShape
{
    const char *name;
    const char *size;
    const char *resize;
};

class PageShapeTest : public ViewerTest, public ::testing::WithParamInterface<sPageShape>
{
};

// The tuck-end box's web page as the batch fold makes it (its camera framed for 800 x 600),
// opened at a portrait or a landscape size, or resized from one to the other: the whole model
// is on the page, clear of its edges, and takes a fair share of it. One shape a case: each
// starts a browser, which takes a while on a loaded machine.
TEST_P(PageShapeTest, pageFitsTheModelOnLoadAndOnResize)
{
    const sPageShape &shape = GetParam();
    const QString prefix
        = QDir(QV_TEST_ARTIFACTS).filePath(QStringLiteral("tuck-end-page-") + shape.name);
    const QString page = prefix + QStringLiteral(".html");
    QProcess fold;
    fold.setProcessChannelMode(QProcess::MergedChannels);
    fold.start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"),
            QStringLiteral("--layout=" QV_TEST_DATA "/fold/tuck-end-box.json"),
            QStringLiteral("--output=") + page, QStringLiteral("--thickness=0.5") });
    ASSERT_TRUE(fold.waitForFinished(qv::test::kPatienceMs));
    ASSERT_EQ(fold.exitCode(), 0) << fold.readAll().toStdString();

    QStringList flags { QStringLiteral("--size=") + shape.size };
    if (*shape.resize)
        flags << QStringLiteral("--resize=") + shape.resize;
    const sPageVisit visit = visitPage(page, prefix, flags);
    ASSERT_EQ(visit.exitCode, 0) << visit.diagnostics.toStdString();
    EXPECT_EQ(visit.report.value("consoleErrors").toArray(), QJsonArray());
    const QImage background(prefix + "-background.png");
    ASSERT_FALSE(background.isNull());
    const auto model = differenceFrom(QImage(prefix + "-model.png"), background);
    const QRect frame = background.rect();
    const double share = double(model.pixels) / (frame.width() * frame.height());
    const QRect &box = model.bounds;
    std::cout << "[page] tuck-end box at " << frame.width() << "x" << frame.height() << " ("
              << shape.name << "): the model covers " << qRound(share * 1000) / 10.0
              << " % of the page; its box " << box.left() << "," << box.top() << " to "
              << box.right() << "," << box.bottom() << std::endl;
    // Nothing is cut: the model keeps clear of every edge of the page.
    EXPECT_GE(box.left(), 2);
    EXPECT_GE(box.top(), 2);
    EXPECT_LE(box.right(), frame.right() - 2);
    EXPECT_LE(box.bottom(), frame.bottom() - 2);
    // And it is not lost in the page: it spans most of its width or of its height.
    EXPECT_GT(
        std::max(double(box.width()) / frame.width(), double(box.height()) / frame.height()), 0.6);
    EXPECT_GT(share, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PageShapeTest,
    ::testing::Values(sPageShape { "portrait", "400x800", "" },
        sPageShape { "landscape", "1280x720", "" },
        sPageShape { "landscape_to_portrait", "1280x720", "400x800" },
        sPageShape { "portrait_to_landscape", "400x800", "1280x720" }),
    [](const auto &row) { return std::string(row.param.name); });

// ---- three.js's own loaders ----

// Runs load.js on the files in one browser; its records by file, and its exit code.
QMap<QString, QJsonObject> loadInBrowser(const QStringList &files, int *exitCode, QString *errors)
{
    QProcess node;
    node.start("node", QStringList { QStringLiteral(QV_TEST_DATA "/../js/load.js") } + files);
    const bool finished
        = node.waitForStarted(qv::test::kPatienceMs) && node.waitForFinished(240000);
    if (!finished)
        node.kill();
    *exitCode = finished && node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
    *errors = QString::fromUtf8(node.readAllStandardError());
    QMap<QString, QJsonObject> records;
    for (const auto &record : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
        records.insert(record.toObject().value("file").toString(), record.toObject());
    return records;
}

// What the file itself says: its triangles and the pictures it names.
struct sExpected
{
    int triangles = 0;
    int textures = 0;
};

sExpected expectedOf(const QString &file)
{
    const QByteArray bytes = aux::readFile(file);
    sExpected expected;
    if (file.endsWith(".glb")) {
        expected.triangles = qv::test::checkGlb(bytes).triangles;
        tinygltf::Model model;
        std::string error;
        EXPECT_TRUE(qv::test::loadGlb(bytes, &model, &error)) << error;
        expected.textures = int(model.images.size());
    } else if (file.endsWith(".dae")) {
        expected.triangles = qv::test::checkCollada(bytes).triangles;
        expected.textures = bytes.count("<image ");
    } else {
        expected.triangles = qv::test::checkObj(bytes).triangles;
        const QString library
            = QRegularExpression("^mtllib (.+)$", QRegularExpression::MultilineOption)
                  .match(QString::fromUtf8(bytes))
                  .captured(1);
        QSet<QString> pictures;
        for (const QString &line :
            QString::fromUtf8(aux::readFile(QFileInfo(file).dir().filePath(library))).split('\n')) {
            if (line.startsWith("map_"))
                pictures.insert(line.section(' ', -1));
        }
        expected.textures = pictures.size();
    }
    return expected;
}

// Every export of the pizza box (with artwork) and of a scene saved under a name with blanks,
// "#" and letters beyond ASCII, opened as a web page would open them: GLTFLoader, ColladaLoader,
// OBJLoader with MTLLoader. Each gives all its triangles and loads every picture it names.
TEST_F(ViewerTest, ThreeJsLoadersReadEveryExportWithItsPictures)
{
    QImage art(256, 128, QImage::Format_RGB32);
    art.fill(QColor(200, 40, 40));
    QPainter(&art).fillRect(0, 0, 128, 64, QColor(250, 220, 30));
    const auto store = std::make_shared<toolbox::qt::model::ImageObject>(document.get(), art);
    document->registerStore(store);
    element->materialFront()->set_rgbImage(store);
    auto named = qv::test::smallFixture();
    named.element->set_name(QString::fromUtf8("Box #1 ©"));

    struct sFixture
    {
        std::shared_ptr<app::model::QuorvelDocument> document;
        std::shared_ptr<app::model::QuorvelElement> element;
        QString folder;
        QString base;
    };
    const sFixture fixtures[] = {
        { document, element, "pizza", "pizza box" },
        { named.document, named.element, "named", QString::fromUtf8("Box #1 © Größe") },
    };
    QStringList files;
    for (const auto &fixture : fixtures) {
        const QDir folder(QDir(QV_TEST_ARTIFACTS "/loaders").filePath(fixture.folder));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        app::exporter::Manager manager(
            [&] { return fixture.document; }, [&] { return fixture.element; });
        NullLogger logger;
        for (const char *suffix : { "glb", "dae", "obj" }) {
            const QString file = folder.filePath(fixture.base + "." + suffix);
            manager.ExportToFiles(file, false, {}, &logger);
            files << file;
        }
        const QString animated = folder.filePath(fixture.base + " folding.glb");
        manager.ExportToFiles(animated, true, {}, &logger);
        files << animated;
    }

    int exitCode = -1;
    QString errors;
    const auto records = loadInBrowser(files, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QJsonObject record = records.value(file);
        const sExpected expected = expectedOf(file);
        const QJsonArray textures = record.value("textures").toArray();
        std::cout << "[loaders] " << QFileInfo(file).fileName().toStdString() << ": "
                  << record.value("triangles").toInt() << " of " << expected.triangles
                  << " triangles, " << textures.size() << " of " << expected.textures << " pictures"
                  << std::endl;
        EXPECT_EQ(record.value("error").toString(), "");
        EXPECT_TRUE(record.value("failed").toArray().isEmpty())
            << QJsonDocument(record.value("failed").toArray()).toJson().toStdString();
        EXPECT_GT(expected.triangles, 0);
        EXPECT_EQ(record.value("triangles").toInt(), expected.triangles);
        EXPECT_GT(expected.textures, 0);
        EXPECT_EQ(textures.size(), expected.textures);
        for (const auto &texture : textures) {
            EXPECT_TRUE(texture.toObject().value("loaded").toBool())
                << texture.toObject().value("name").toString().toStdString();
        }
    }
}

// Two projects of one element "Box" each, with front pictures of different colours: only the
// file names tell their materials and pictures apart.
struct sProject
{
    qv::test::sFoldedScene scene;
    QColor front;
};

std::vector<sProject> twoProjectsOfOneName(const qv::test::sFoldedScene &first)
{
    std::vector<sProject> projects = { { first, QColor(220, 30, 30) },
        { qv::test::foldedTuckEndBox(0.0), QColor(30, 60, 220) } };
    for (const auto &project : projects) {
        QImage art(64, 64, QImage::Format_RGB32);
        art.fill(project.front);
        const auto store
            = std::make_shared<toolbox::qt::model::ImageObject>(project.scene.document.get(), art);
        project.scene.document->registerStore(store);
        project.scene.element->materialFront()->set_rgbImage(store);
        project.scene.element->set_name(QStringLiteral("Box"));
    }
    return projects;
}

void exportProject(const sProject &project, const QString &file)
{
    app::exporter::Manager manager([&] { return project.scene.document; });
    NullLogger logger;
    manager.ExportToFiles(file, false, {}, &logger);
}

// Every file of `folder` by name, with its bytes.
QMap<QString, QByteArray> filesOf(const QDir &folder)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folder.entryList(QDir::Files))
        files.insert(name, aux::readFile(folder.filePath(name)));
    return files;
}

// Loads `files` in three.js; the export of files[i] is of projects[owners[i]]: each loads whole,
// with exactly one picture of its own front colour and none of the other project's.
void expectEachShowsItsOwnPicture(
    const QStringList &files, const std::vector<int> &owners, const std::vector<sProject> &projects)
{
    int exitCode = -1;
    QString errors;
    const auto records = loadInBrowser(files, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    for (int f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f].toStdString());
        const QJsonObject record = records.value(files[f]);
        EXPECT_EQ(record.value("error").toString(), "");
        EXPECT_TRUE(record.value("failed").toArray().isEmpty())
            << QJsonDocument(record.value("failed").toArray()).toJson().toStdString();
        EXPECT_GT(record.value("triangles").toInt(), 0);
        const QColor own = projects[size_t(owners[size_t(f)])].front;
        const QColor other = projects[size_t(1 - owners[size_t(f)])].front;
        int ownPictures = 0, otherPictures = 0;
        for (const auto &value : record.value("textures").toArray()) {
            const QJsonObject texture = value.toObject();
            const QJsonArray centre = texture.value("centre").toArray();
            const QColor colour(centre.at(0).toInt(), centre.at(1).toInt(), centre.at(2).toInt());
            std::cout << "[loaders] " << QFileInfo(files[f]).fileName().toStdString() << ": "
                      << QUrl::fromPercentEncoding(texture.value("name").toString().toUtf8())
                             .section('/', -1)
                             .toStdString()
                      << " shows " << colour.name().toStdString() << std::endl;
            EXPECT_TRUE(texture.value("loaded").toBool());
            ownPictures += qv::test::colourDistance(colour, own) < 8 ? 1 : 0;
            otherPictures += qv::test::colourDistance(colour, other) < 8 ? 1 : 0;
        }
        EXPECT_EQ(ownPictures, 1);
        EXPECT_EQ(otherPictures, 0);
    }
}

// Two different models exported as OBJ into one folder under names that become one name once
// made safe for loaders: each keeps its own material library and pictures, and three.js's
// OBJLoader with MTLLoader shows each with its own front picture.
TEST_F(ViewerTest, ObjExportsInOneFolderKeepTheirOwnPictures)
{
    const auto projects = twoProjectsOfOneName(scene);
    struct sPair
    {
        const char *folder;
        const char *names[2];
    };
    const sPair pairs[] = { { "blank-and-hyphen", { "Box A", "Box-A" } },
        { "hash-and-copyright", { "Box #1", "Box ©1" } } };
    QStringList files;
    for (const auto &pair : pairs) {
        const QDir folder(QDir(QV_TEST_ARTIFACTS "/obj-side-files").filePath(pair.folder));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        for (int i = 0; i < 2; ++i) {
            const QString file = folder.filePath(QString::fromUtf8(pair.names[i]) + ".obj");
            exportProject(projects[size_t(i)], file);
            files << file;
        }
        EXPECT_EQ(folder.entryList({ "*.mtl" }).size(), 2)
            << folder.entryList().join(' ').toStdString();
    }
    expectEachShowsItsOwnPicture(files, { 0, 1, 0, 1 }, projects);
}

// A second project's export into a folder that holds the first's, under a name whose side files
// would be the first's: another format of the same name, the first's hashed stem as its own
// name, the same name in other letters. The second export changes none of the first's files,
// and three.js shows each with its own material and picture.
TEST_F(ViewerTest, AnExportNeverChangesTheFilesOfAnotherModelInItsFolder)
{
    const auto projects = twoProjectsOfOneName(scene);
    const QString hashedStem = app::exporter::SideFileNames::safeStem(QStringLiteral("Box A"));
    struct sClash
    {
        const char *folder;
        QString second;
    };
    const sClash clashes[] = { { "obj-then-dae", QStringLiteral("Box A.dae") },
        { "hashed-stem", hashedStem + QStringLiteral(".obj") },
        { "letter-case", QStringLiteral("Box A.OBJ") } };
    QStringList files;
    for (const auto &clash : clashes) {
        SCOPED_TRACE(clash.folder);
        const QDir folder(QDir(QV_TEST_ARTIFACTS "/export-clashes").filePath(clash.folder));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        const QString first = folder.filePath(QStringLiteral("Box A.obj"));
        exportProject(projects[0], first);
        const auto firstFiles = filesOf(folder);
        const QString second = folder.filePath(clash.second);
        exportProject(projects[1], second);
        const auto now = filesOf(folder);
        for (auto it = firstFiles.cbegin(); it != firstFiles.cend(); ++it)
            EXPECT_TRUE(now.value(it.key()) == it.value()) << "changed: " << it.key().toStdString();
        std::cout << "[clash] " << clash.folder << ": " << now.keys().join(", ").toStdString()
                  << std::endl;
        files << first << second;
    }
    expectEachShowsItsOwnPicture(files, { 0, 1, 0, 1, 0, 1 }, projects);
}

// An export over its own earlier file reuses that file's side-file names, however its pictures
// changed, unless another model in the folder uses the file: then the picture goes under a new
// name and the other model keeps its own.
TEST_F(ViewerTest, AnExportOverItsOwnFileReusesItsNamesButNotThoseOfAnotherModel)
{
    const auto projects = twoProjectsOfOneName(scene);
    const QDir folder(QDir(QV_TEST_ARTIFACTS "/export-clashes").filePath("over-itself"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder.path());
    const QString obj = folder.filePath(QStringLiteral("Box A.obj"));
    const QString dae = folder.filePath(QStringLiteral("Box A.dae"));
    // The OBJ and the COLLADA file of one project share their pictures' files.
    exportProject(projects[0], obj);
    const QStringList shared = folder.entryList(QDir::Files);
    exportProject(projects[0], dae);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), shared.size() + 1)
        << folder.entryList().join(' ').toStdString();
    const auto before = filesOf(folder);

    // The other project over the OBJ: the COLLADA file keeps its pictures.
    exportProject(projects[1], obj);
    const auto now = filesOf(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key().endsWith(".png")) {
            EXPECT_TRUE(now.value(it.key()) == it.value()) << it.key().toStdString();
        }
    }
    // The material library only the OBJ used is reused.
    EXPECT_EQ(folder.entryList({ "*.mtl" }).size(), 1);
    expectEachShowsItsOwnPicture({ dae, obj }, { 0, 1 }, projects);
}

// ---- Names that differ only in letter case, and exports started together ----

// Every model file of `folder` but `except`, and every file it names, with their bytes.
QMap<QString, QByteArray> otherModelsAndTheirFiles(const QDir &folder, const QString &except)
{
    QMap<QString, QByteArray> files;
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name == except || !app::exporter::namesSideFiles(name))
            continue;
        files.insert(name, aux::readFile(folder.filePath(name)));
        for (const QString &side : app::exporter::sideFilesNamedBy(folder.filePath(name)))
            files.insert(side, aux::readFile(folder.filePath(side)));
    }
    return files;
}

// One export of a letter-case case: the model file and the project exported into it.
struct sCaseExport
{
    const char *file;
    int project;
};

// Models whose names differ only in letter case, exported in turn into one folder, the user's
// own files put there after the first export: no export changes another model's files or the
// user's, and three.js shows each model with the picture of the project last exported into it.
TEST_F(ViewerTest, ModelsWhoseNamesDifferOnlyInLetterCaseKeepTheirOwnPictures)
{
    const auto projects = twoProjectsOfOneName(scene);
    QImage userPicture(8, 8, QImage::Format_RGB32);
    userPicture.fill(QColor(30, 200, 60));
    QByteArray userPng;
    QBuffer buffer(&userPng);
    buffer.open(QIODevice::WriteOnly);
    userPicture.save(&buffer, "PNG");
    struct sCase
    {
        const char *folder;
        std::vector<sCaseExport> exports;
        std::map<QString, QByteArray> userFiles; // put in the folder after the first export
    };
    const sCase cases[] = {
        { "shared-picture-obj", { { "BoxA.obj", 0 }, { "BOXA.obj", 0 }, { "BoxA.obj", 1 } }, {} },
        // Either spelling exported over: a folder lists names of one letter case in any order.
        { "shared-picture-dae", { { "Pack.dae", 0 }, { "PACK.dae", 0 }, { "Pack.dae", 1 } }, {} },
        { "shared-picture-dae-respelled",
            { { "Pack.dae", 0 }, { "PACK.dae", 0 }, { "PACK.dae", 1 } }, {} },
        { "three-spellings",
            { { "box.obj", 0 }, { "Box.obj", 1 }, { "BOX.obj", 0 }, { "box.obj", 1 },
                { "Box.obj", 0 }, { "BOX.obj", 1 } },
            {} },
        { "the-users-files", { { "BoxA.obj", 0 }, { "BoxA.obj", 1 } },
            { { "boxa.mtl", "newmtl mine\n" }, { "boxa-box-front.png", userPng } } },
    };
    QStringList files;
    std::vector<int> owners;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QDir folder(QDir(QV_TEST_ARTIFACTS "/letter-case").filePath(c.folder));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        std::map<QString, int> lastProject;
        for (size_t i = 0; i < c.exports.size(); ++i) {
            const QString name = QString::fromLatin1(c.exports[i].file);
            const auto before = otherModelsAndTheirFiles(folder, name);
            exportProject(projects[size_t(c.exports[i].project)], folder.filePath(name));
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                EXPECT_TRUE(aux::readFile(folder.filePath(it.key())) == it.value())
                    << name.toStdString() << " changed " << it.key().toStdString();
            }
            lastProject[name] = c.exports[i].project;
            if (i == 0) {
                for (const auto &[userFile, bytes] : c.userFiles)
                    aux::writeFile(folder.filePath(userFile), bytes);
            }
        }
        for (const auto &[userFile, bytes] : c.userFiles) {
            EXPECT_TRUE(aux::readFile(folder.filePath(userFile)) == bytes)
                << "the user's " << userFile.toStdString() << " changed";
        }
        std::cout << "[letter case] " << c.folder << ": "
                  << folder.entryList(QDir::Files).join(", ").toStdString() << std::endl;
        for (const auto &[name, project] : lastProject) {
            files << folder.filePath(name);
            owners.push_back(project);
        }
    }
    expectEachShowsItsOwnPicture(files, owners, projects);
}

// The batch fold of `layout` into `output`, started.
std::unique_ptr<QProcess> startFold(const QString &layout, const QString &output)
{
    auto fold = std::make_unique<QProcess>();
    fold->setProcessChannelMode(QProcess::MergedChannels);
    fold->start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--layout=") + layout,
            QStringLiteral("--output=") + output, QStringLiteral("--thickness=0.5") });
    return fold;
}

// The bytes of the pictures `model` names, in name order.
QList<QByteArray> picturesOf(const QString &model)
{
    QStringList names;
    for (const QString &name : app::exporter::sideFilesNamedBy(model)) {
        if (name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
            names << name;
    }
    names.sort();
    QList<QByteArray> pictures;
    for (const QString &name : names)
        pictures << aux::readFile(QFileInfo(model).dir().filePath(name));
    return pictures;
}

// Two batch folds of other projects started together into one folder, under names whose side
// files would be one (Q.obj of the tuck-end box, Q.dae of the pizza box), beside the user's own
// files of those names in other letters, 20 times: each model names pictures of its own
// project, the same as its fold alone makes, three.js loads each whole with every picture, and
// the user's files are as they were.
TEST_F(ViewerTest, TwoFoldsStartedTogetherIntoOneFolderKeepTheirOwnPictures)
{
    const QString layouts[] = { QStringLiteral(QV_TEST_DATA "/fold/tuck-end-box.json"),
        QStringLiteral(QV_TEST_DATA "/../../resources/samples/30x30 Pizza Box.json") };
    const QString models[] = { QStringLiteral("Q.obj"), QStringLiteral("Q.dae") };
    const QDir root(QV_TEST_ARTIFACTS "/folds-together");
    QDir(root).removeRecursively();

    // Each fold alone, in a folder of its own.
    QList<QByteArray> alone[2];
    QStringList files;
    for (int i = 0; i < 2; ++i) {
        const QDir folder(root.filePath(QStringLiteral("alone-%1").arg(i)));
        QDir().mkpath(folder.path());
        const auto fold = startFold(layouts[i], folder.filePath(models[i]));
        ASSERT_TRUE(fold->waitForFinished(qv::test::kPatienceMs));
        ASSERT_EQ(fold->exitCode(), 0) << fold->readAll().toStdString();
        alone[i] = picturesOf(folder.filePath(models[i]));
        ASSERT_FALSE(alone[i].isEmpty());
        files << folder.filePath(models[i]);
    }
    ASSERT_NE(alone[0], alone[1]);

    const std::map<QString, QByteArray> userFiles
        = { { "q.mtl", "newmtl mine\n" }, { "q-q-front.png", "the user's own picture" } };
    constexpr int kRounds = 20;
    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QDir folder(root.filePath(QStringLiteral("round-%1").arg(round)));
        QDir().mkpath(folder.path());
        for (const auto &[name, bytes] : userFiles)
            aux::writeFile(folder.filePath(name), bytes);
        std::unique_ptr<QProcess> folds[2];
        for (int i = 0; i < 2; ++i)
            folds[i] = startFold(layouts[i], folder.filePath(models[i]));
        for (auto &fold : folds) {
            ASSERT_TRUE(fold->waitForFinished(qv::test::kPatienceMs));
            ASSERT_EQ(fold->exitCode(), 0) << fold->readAll().toStdString();
        }
        for (int i = 0; i < 2; ++i) {
            const bool own = picturesOf(folder.filePath(models[i])) == alone[i];
            EXPECT_TRUE(own) << models[i].toStdString() << " names pictures not its own: "
                             << folder.entryList(QDir::Files).join(", ").toStdString();
            mixed += own ? 0 : 1;
            files << folder.filePath(models[i]);
        }
        for (const auto &[name, bytes] : userFiles) {
            EXPECT_TRUE(aux::readFile(folder.filePath(name)) == bytes)
                << "the user's " << name.toStdString() << " changed";
        }
    }
    std::cout << "[folds together] " << mixed << " of " << 2 * kRounds
              << " models named pictures not their own" << std::endl;

    int exitCode = -1;
    QString errors;
    const auto records = loadInBrowser(files, &exitCode, &errors);
    EXPECT_EQ(exitCode, 0) << errors.toStdString();
    // The centre of each picture as three.js shows it.
    const auto centres = [&](const QString &file) {
        QJsonArray result;
        for (const auto &texture : records.value(file).value("textures").toArray())
            result.append(texture.toObject().value("centre"));
        return result;
    };
    for (int f = 0; f < files.size(); ++f) {
        const QString &file = files[f];
        SCOPED_TRACE(file.toStdString());
        const QJsonObject record = records.value(file);
        const sExpected expected = expectedOf(file);
        EXPECT_EQ(record.value("error").toString(), "");
        EXPECT_TRUE(record.value("failed").toArray().isEmpty())
            << QJsonDocument(record.value("failed").toArray()).toJson().toStdString();
        EXPECT_GT(expected.triangles, 0);
        EXPECT_EQ(record.value("triangles").toInt(), expected.triangles);
        const QJsonArray textures = record.value("textures").toArray();
        EXPECT_EQ(textures.size(), expected.textures);
        for (const auto &texture : textures)
            EXPECT_TRUE(texture.toObject().value("loaded").toBool());
        // The files alternate between the two projects, their folds alone first.
        EXPECT_EQ(centres(file), centres(files[f % 2]));
    }
}

TEST_F(ViewerTest, BrokenFileFailsWithTheBrowserConsole)
{
    const QString glb = QDir(qv::test::privateRoot()).filePath("broken.glb");
    aux::writeFile(glb, "glTF but not really");
    const QString png = QDir(qv::test::privateRoot()).filePath("broken.png");
    const sRendering rendering = render(glb, png);
    EXPECT_EQ(rendering.exitCode, 1) << rendering.diagnostics.toStdString();
    EXPECT_TRUE(rendering.diagnostics.contains("browser console"))
        << rendering.diagnostics.toStdString();
    EXPECT_TRUE(rendering.diagnostics.contains("viewer: ")) << rendering.diagnostics.toStdString();
    EXPECT_FALSE(QFile::exists(png));
}

} // namespace
