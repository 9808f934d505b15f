#include "tests/app/exporter/ExportFixtures.h"

#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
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

QImage artwork(QSize size, QColor a, QColor b)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(a);
    QPainter painter(&image);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), b);
    return image;
}

} // namespace

sFoldedScene pizzaBox()
{
    initSamples();
    return foldedScene(
        QStringLiteral(":/samples/30x30 Pizza Box.json"), QStringLiteral("Pizza box"), 2.83);
}

sFoldedScene smallFixture()
{
    const QString layout = QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json");
    auto scene = foldedScene(layout, QStringLiteral("Lid box"), 4.0);
    auto &document = *scene.document;
    const auto front = scene.element->materialFront();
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
