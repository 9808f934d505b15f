/*
 * Loads an image item into a small QML page, sets its "image" property and judges the result by
 * the pixels the page shows. The fixture builds the page around a type name given as text, so the
 * same checks run on different item types. Colour checks poll the framebuffer, because a property
 * change reaches the screen only with a later frame. Upload counts come from a subclass registered
 * for QML, which watches the texture its base class leaves in the scene graph.
 */
#include "app/qml/ImageItem.h"
#include "tests/support/Patience.h"

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QSGSimpleTextureNode>
#include <QSGTexture>
#include <QSignalSpy>
#include <QTest>

namespace {

// The image item that counts its uploads: each new texture in its node is one.
class CountingImageItem : public qml::ImageItemTx
{
public:
    // Static because QML creates the item; it adds up over all instances, so a test zeroes it
    // before loading.
    static inline int uploads = 0;

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override
    {
        QSGNode *root = ImageItemTx::updatePaintNode(old, data);
        auto *node = static_cast<QSGSimpleTextureNode *>(root->firstChild());
        QSGTexture *texture = node ? node->texture() : nullptr;
        // A changed pointer counts as an upload; a node that keeps its texture over several frames
        // adds nothing.
        if (texture && texture != m_last)
            ++uploads;
        m_last = texture;
        return root;
    }

private:
    QSGTexture *m_last = nullptr;
};

void registerTypes()
{
    // Every load comes through here, but the static's initializer registers the types only once
    // per process.
    static const bool registered = [] {
        qml::ImageItemTx::registerType();
        qmlRegisterType<CountingImageItem>("QuorvelTest", 1, 0, "CountingImageItem");
        qmlRegisterType<qml::ImageItem>("QuorvelTest", 1, 0, "PaintedImageItem");
        return true;
    }();
    (void)registered;
}

// Red, green, blue and yellow quarters.
QImage quarters()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 0));
    return image;
}

class ImageItemTest : public qv::test::QmlPageTest
{
protected:
    QQuickItem *load(const char *type, const char *size = "width: 100; height: 60")
    {
        registerTypes();
        // The item's origin is at (10, 10), so tests add 10 to item coordinates to get picture
        // coordinates.
        page().load(QByteArray("import QtQuick 2.12\nimport Quorvel 1.0\nimport QuorvelTest 1.0\n"
                               "Item { width: 320; height: 240\n    ")
            + type + " { objectName: 'image'; x: 10; y: 10; " + size + " }\n}\n");
        auto *item = page().root()->findChild<QQuickItem *>(QStringLiteral("image"));
        EXPECT_NE(item, nullptr);
        return item;
    }
    // Waits until the picture shows `colour` at `at`.
    bool shows(QPoint at, QColor colour, const QString &name)
    {
        // Each poll grabs a new frame; a colour distance of up to 8 still counts as a match.
        const bool seen = qv::test::waitUntil(
            [&] {
                const QColor shown = page().widget().grabFramebuffer().pixelColor(at);
                return qv::test::colourDistance(shown, colour) <= 8;
            },
            qv::test::kPatienceMs);
        page().grab(name);
        return seen;
    }
};

class StretchedImageTest : public ImageItemTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(StretchedImageTest, coversTheWholeItem)
{
    QQuickItem *item = load(GetParam());
    item->setProperty("image", quarters());
    // The item spans x 10 to 110 and y 10 to 70.
    EXPECT_TRUE(shows({ 20, 15 }, Qt::red, QStringLiteral("stretched")));
    // The quarters meet at x 60 and y 40; the four sample points lie near the corners, far from
    // any blending there.
    EXPECT_TRUE(shows({ 100, 15 }, Qt::green, QStringLiteral("stretched")));
    EXPECT_TRUE(shows({ 20, 65 }, Qt::blue, QStringLiteral("stretched")));
    EXPECT_TRUE(shows({ 100, 65 }, Qt::yellow, QStringLiteral("stretched")));
    EXPECT_TRUE(shows({ 120, 40 }, Qt::white, QStringLiteral("stretched"))) << "nothing beside it";
}

INSTANTIATE_TEST_SUITE_P(Items, StretchedImageTest,
    ::testing::Values("ImageItem", "PaintedImageItem"),
    [](const ::testing::TestParamInfo<const char *> &row) { return std::string(row.param); });

TEST_F(ImageItemTest, sameImageTwiceUploadsOnce)
{
    CountingImageItem::uploads = 0;
    QQuickItem *item = load("CountingImageItem");
    QSignalSpy changed(item, SIGNAL(imageChanged()));
    item->setProperty("image", quarters());
    ASSERT_TRUE(shows({ 20, 15 }, Qt::red, QStringLiteral("first")));
    // A separately built image with equal pixels: it must bring neither a second signal nor a
    // second upload.
    item->setProperty("image", quarters());
    // The item now ends at x 160 instead of 110, so green at x 150 proves that a frame was drawn
    // after the repeated assignment.
    item->setProperty("width", 150);
    ASSERT_TRUE(shows({ 150, 15 }, Qt::green, QStringLiteral("wider")));
    EXPECT_EQ(CountingImageItem::uploads, 1);
    EXPECT_EQ(changed.count(), 1);

    QImage blue(1, 1, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    item->setProperty("image", blue);
    ASSERT_TRUE(shows({ 20, 15 }, Qt::blue, QStringLiteral("other")));
    EXPECT_EQ(CountingImageItem::uploads, 2);
}

TEST_F(ImageItemTest, nullImageRemovesThePictureAndANewOneShowsAgain)
{
    QQuickItem *item = load("ImageItem");
    item->setProperty("image", quarters());
    ASSERT_TRUE(shows({ 20, 15 }, Qt::red, QStringLiteral("shown")));
    item->setProperty("image", QImage());
    // Red was seen first, so white here means the picture went away, not that it had yet to
    // appear.
    EXPECT_TRUE(shows({ 20, 15 }, Qt::white, QStringLiteral("removed")));
    item->setProperty("image", quarters());
    EXPECT_TRUE(shows({ 20, 15 }, Qt::red, QStringLiteral("again")));
}

TEST_F(ImageItemTest, zeroSizeShowsNothing)
{
    QQuickItem *item = load("ImageItem", "width: 0; height: 0");
    item->setProperty("image", quarters());
    // With no change to wait for, one grab is checked at the item's origin, one pixel inside it,
    // and where red shows at the default size.
    const QImage picture = page().grab(QStringLiteral("zero"));
    for (QPoint at : { QPoint(10, 10), QPoint(11, 11), QPoint(20, 15) })
        EXPECT_TRUE(qv::test::near(picture.pixelColor(at).rgb(), Qt::white, 8))
            << at.x() << "," << at.y();
}

} // namespace
