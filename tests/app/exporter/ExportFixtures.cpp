/*
 * Builds the scenes that the exporter tests run on, in two ways. handmadeScene fills the capture
 * structs directly with quads and small two-colour pictures, so no folding takes part. pizzaBox,
 * flatSheet and smallFixture pass a layout to foldedScene instead, and smallFixture then adds
 * pictures, foil, a tint and a second element to the document it gets back.
 */
#include "tests/app/exporter/ExportFixtures.h"

#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "tests/fold/support/FixedEngine.h"
#include "toolbox/qt/model/ImageObject.h"

#include <QImage>
#include <QPainter>

// The samples are compiled into an object library; naming them keeps them linked.
static void initSamples() { Q_INIT_RESOURCE(samples); }

namespace qv::test {

namespace {

std::shared_ptr<toolbox::qt::model::ImageObject> imageStore(
    app::model::QuorvelDocument &document, const QImage &image)
{
    const auto store = std::make_shared<toolbox::qt::model::ImageObject>(&document, image);
    document.registerStore(store);
    return store;
}

// Colour b covers only the upper left quarter, 4 x 2 pixels of an 8 x 4 picture, so a copy that is
// mirrored or upside down differs from the original.
QImage artwork(QSize size, QColor a, QColor b)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(a);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), b);
    return image;
}

std::shared_ptr<quorvel::Geometry> unitQuad(int surface)
{
    auto g = std::make_shared<quorvel::Geometry>();
    g->surface = surface;
    for (int i = 0; i < 4; ++i) {
        quorvel::Vertex v;
        // The low bit of i picks x and the high bit y: corners 0 to 3 are (0, 0), (100, 0), (0,
        // 50) and (100, 50). Surfaces 0, 1 and 2 lie at z = 0, 3 and 6.
        v.position = glm::vec3(float(i % 2) * 100.0f, float(i / 2) * 50.0f, float(surface) * 3.0f);
        v.normal = glm::vec3(0, 0, surface == 1 ? -1 : 1);
        v.uv = glm::vec2(float(i % 2), float(i / 2));
        g->vertices.push_back(v);
    }
    // Both triangles share the diagonal from 1 to 2 and wind the same way.
    g->indices = { 0, 1, 2, 2, 1, 3 };
    return g;
}

} // namespace

std::shared_ptr<const app::model::ElementSnapshot> snapshotOf(
    std::shared_ptr<quorvel::Snapshot> snapshot)
{
    // The engine lasts only for this call, so the snapshot has to take what it needs from it while
    // it is constructed.
    foldtest::FixedEngine engine(std::move(snapshot));
    return std::make_shared<app::model::ElementSnapshot>(engine, 1.0);
}

app::exporter::MaterialCaptureConstPtr materialOf(QColor tint, const QImage &art, int store)
{
    auto material = std::make_shared<app::exporter::sMaterialCapture>();
    material->rgbTint = tint;
    material->rgbImage = art;
    // Without a picture the store number is 0 whatever the caller passed, and the aspect keeps its
    // default, as an empty image would give 0 / 0. An 8 x 4 picture gives 0.5, a 2 x 4 one gives
    // 2.
    material->rgbImageStore = art.isNull() ? 0 : store;
    if (!art.isNull())
        material->imageAspect = float(art.height()) / float(art.width());
    return material;
}

app::exporter::sExportScene handmadeScene(int elementCount)
{
    app::exporter::sExportScene scene;
    scene.camera.centerX = 1;
    scene.camera.distance = 40;
    scene.camera.yaw = 30;
    scene.camera.pitch = 20;
    // Made once, outside the loop, so the elements hold the same pointer and not equal copies.
    const auto back = materialOf(Qt::white);
    for (int i = 0; i < elementCount; ++i) {
        auto snapshot = std::make_shared<quorvel::Snapshot>();
        snapshot->geometries = { unitQuad(0), unitQuad(1), unitQuad(2) };
        app::exporter::sElementCapture element;
        element.name = i == 0 ? QStringLiteral("Box") : QStringLiteral("Tray %1").arg(i);
        element.transform = app::model::sMatrix4x4::identity();
        element.transform.m[12] = float(5 * i);
        element.snapshot = snapshotOf(snapshot);
        // Copied into a capture of its own so that the foil can still be added below.
        auto front = std::make_shared<app::exporter::sMaterialCapture>(*materialOf(
            QColor(255, 128, 0), i == 0 ? artwork({ 8, 4 }, Qt::blue, Qt::yellow) : QImage(), 1));
        if (i == 0) {
            front->foilMask = artwork({ 8, 4 }, Qt::black, Qt::white);
            front->foilMaskStore = 2;
            front->foilTint = QColor(230, 190, 60);
        }
        const auto side = materialOf(
            QColor(200, 200, 200), i == 0 ? artwork({ 2, 4 }, Qt::red, Qt::gray) : QImage(), 3);
        element.materials = { front, back, side };
        scene.elements.push_back(element);
    }
    return scene;
}

sFoldedScene pizzaBox()
{
    // Has to run before foldedScene looks up the ":/samples" path.
    initSamples();
    return foldedScene(
        QStringLiteral(":/samples/30x30 Pizza Box.json"), QStringLiteral("Pizza box"), 2.83);
}

sFoldedScene flatSheet()
{
    initSamples();
    return foldedScene(
        QStringLiteral(":/samples/20x20 Flat Sheet.json"), QStringLiteral("Flat sheet"), 2.83);
}

sFoldedScene smallFixture()
{
    const QString layout = QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json");
    auto scene = foldedScene(layout, QStringLiteral("Lid box"), 4.0);
    auto &document = *scene.document;
    const auto front = scene.element->materialFront();
    // Each imageStore call registers a separate store, so picture and foil mask never share one.
    front->set_rgbImage(imageStore(document, artwork({ 64, 32 }, Qt::darkBlue, Qt::yellow)));
    front->set_foilMask(imageStore(document, artwork({ 64, 32 }, Qt::black, Qt::white)));
    front->set_foilTint(QColor(230, 190, 60));
    scene.element->sideMaterial()->set_rgbImage(
        imageStore(document, artwork({ 16, 32 }, Qt::darkRed, Qt::gray)));
    const auto tray = addFoldedElement(document, layout, QStringLiteral("Tray"), 4.0);
    app::model::sMatrix4x4 moved = app::model::sMatrix4x4::identity();
    moved.m[12] = 12.0f;
    tray->set_transform(moved);
    tray->materialFront()->set_rgbTint(QColor(200, 120, 40));
    return scene;
}

} // namespace qv::test
