// The QML preview item on a page as the main window shows it: a QQuickWidget with the item and
// a mouse area forwarding presses, moves, releases and the wheel, drawn on llvmpipe and grabbed
// with grabFramebuffer. The "30x30 Pizza Box" sample folds in the picture, the camera fit frames
// it, the mouse orbits, pans, zooms and picks through the item without undo steps, a profile
// change rebuilds the framebuffer, and a renderer that Qt replaced leaves a working item. The
// pictures are left in build/test-artifacts/.
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "tests/support/Patience.h"

#include "app/common/MessageDispatcher.h"
#include "app/common/Settings.h"
#include "app/model/Camera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/ISceneStages.h"
#include "app/renderer/scene/Node3DBase.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/renderer/support/PreviewPageTest.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestHelpers.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace app::renderer;

namespace {

using qv::test::colourDistance;
using qv::test::differingPixels;

const QColor kBackground(200, 60, 160);
const QPoint kBeside(6, 6);

// A scene member that sees each frame's target and each synchronisation's reload flag.
class FrameProbe : public Node3DBase, public IRenderPreparationStage, public IBackendDependable
{
public:
    void prepare(std::shared_ptr<sRenderingParams> params) override
    {
        const auto target = std::dynamic_pointer_cast<gl::GLFramebuffer>(params->target);
        samples.push_back(target ? target->object()->format().samples() : -1);
    }
    void onBackendChanged(std::shared_ptr<IBackend>, bool reload) override
    {
        reloads.push_back(reload);
    }

    std::vector<int> samples;
    std::vector<bool> reloads;
};

bool isBox(const QImage &image, int x, int y)
{
    return colourDistance(image.pixelColor(x, y), kBackground) > 24;
}

// The box's pixels: everything that is not the plain background.
QRect silhouette(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isBox(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

class PreviewItemTest : public qv::test::PreviewPageTest
{
protected:
    void SetUp() override
    {
        PreviewPageTest::SetUp();
        sceneParams->set_backgroundFrom(kBackground);
        sceneParams->set_backgroundTo(kBackground);
    }

    void TearDown() override
    {
        PreviewPageTest::TearDown();
        qunsetenv(gl::GLBackend::kTierVariable);
    }

    // The picture once the preview camera has glided to the document camera.
    QImage settled(const QString &name)
    {
        const std::shared_ptr<QuorvelCamera> camera = controller->previewManager()->camera();
        EXPECT_TRUE(qv::test::waitUntil(
            [&] {
                page().grab(name);
                return !camera->smoother().isMoving()
                    && camera->smoother().current().nearlyEquals(camera->smoother().target());
            },
            qv::test::kPatienceMs));
        return page().grab(name);
    }

    app::model::sCameraInfo pose() const { return *sceneParams->camera()->cameraInfo(); }
};

TEST_F(PreviewItemTest, theFoldShowsInThePicture)
{
    load();
    QSignalSpy documents(preview, &QuorvelPreviewQFO::documentChanged);
    preview->setDocument(document.get());
    EXPECT_EQ(documents.count(), 0) << "the same document again";

    const QImage folded = settled(QStringLiteral("folded"));
    ASSERT_TRUE(qv::test::foldAfter(*document, element, [&] { element->set_animation(0.0); }));
    const QImage flat = settled(QStringLiteral("flat"));
    EXPECT_FALSE(silhouette(folded).isEmpty());
    EXPECT_GT(differingPixels(folded, flat, 24), folded.width() * folded.height() / 20);
}

// The fit leaves the box inside the frame, clear of every border, spanning about 1/1.2 of the
// frame in its tighter direction.
TEST_F(PreviewItemTest, zoomToFitFramesTheBox)
{
    app::model::sCameraInfo far = pose();
    far.distance *= 6.0f;
    far.centerX += 40.0f;
    sceneParams->camera()->setCamera(far);
    load();
    const QRect before = silhouette(settled(QStringLiteral("before")));

    controller->zoomCameraToScene(float(preview->width() / preview->height()));
    const QImage fitted = settled(QStringLiteral("fitted"));
    const QRect box = silhouette(fitted);
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GT(box.width(), before.width());
    EXPECT_GT(box.left(), 0);
    EXPECT_GT(box.top(), 0);
    EXPECT_LT(box.right(), fitted.width() - 1);
    EXPECT_LT(box.bottom(), fitted.height() - 1);
    const double span
        = std::max(double(box.width()) / fitted.width(), double(box.height()) / fitted.height());
    EXPECT_NEAR(span, 1.0 / 1.2, 0.07);
}

enum class eGesture { LeftDrag, RightDrag, Wheel, ClickOnBox, ClickBeside };

struct GestureCase
{
    const char *what;
    eGesture gesture;
    bool turns; // yaw or pitch change
    bool pans; // the centre changes
    bool zooms; // the distance changes
    int clicks; // elementSelected signals
};

void PrintTo(const GestureCase &c, std::ostream *out) { *out << c.what; }

class PreviewGestureTest : public PreviewItemTest, public ::testing::WithParamInterface<GestureCase>
{
};

// The mouse area's events reach the scene through the item: drags and the wheel move the
// document camera (saved in the document, no undo step) and then the picture; clicks report
// the element under the pointer, or null beside it.
TEST_P(PreviewGestureTest, theMouseMovesTheDocumentCameraOrPicks)
{
    const GestureCase &c = GetParam();
    load();
    controller->zoomCameraToScene(float(preview->width() / preview->height()));
    const QImage before = settled(QStringLiteral("before"));
    const QPoint onBox = silhouette(before).center();
    ASSERT_TRUE(isBox(before, onBox.x(), onBox.y()));
    ASSERT_FALSE(isBox(before, kBeside.x(), kBeside.y()));
    const app::model::sCameraInfo start = pose();
    const int undoSteps = controller->undoStack()->count();
    QSignalSpy selected(preview, &QuorvelPreviewQFO::elementSelected);

    QWidget *widget = &page().widget();
    switch (c.gesture) {
    case eGesture::LeftDrag:
    case eGesture::RightDrag: {
        const Qt::MouseButton button
            = c.gesture == eGesture::LeftDrag ? Qt::LeftButton : Qt::RightButton;
        QTest::mousePress(widget, button, Qt::NoModifier, kBeside);
        for (int step = 1; step <= 4; ++step)
            move(kBeside + QPoint(12 * step, 5 * step), button);
        QTest::mouseRelease(widget, button, Qt::NoModifier, kBeside + QPoint(48, 20));
        break;
    }
    case eGesture::Wheel:
        wheel(kBeside, -120);
        break;
    case eGesture::ClickOnBox:
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, onBox);
        break;
    case eGesture::ClickBeside:
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, kBeside);
        break;
    }

    const app::model::sCameraInfo end = pose();
    EXPECT_EQ(end.yaw != start.yaw || end.pitch != start.pitch, c.turns);
    EXPECT_EQ(end.centerX != start.centerX || end.centerY != start.centerY
            || end.centerZ != start.centerZ,
        c.pans);
    EXPECT_EQ(end.distance != start.distance, c.zooms);
    EXPECT_EQ(controller->undoStack()->count(), undoSteps);
    ASSERT_EQ(selected.count(), c.clicks);
    if (c.clicks) {
        auto *clicked = selected.front().front().value<app::model::QuorvelElement *>();
        EXPECT_EQ(clicked, c.gesture == eGesture::ClickOnBox ? element.get() : nullptr);
    }
    const QImage after = settled(QStringLiteral("after"));
    const bool moved = c.turns || c.pans || c.zooms;
    EXPECT_EQ(differingPixels(before, after, 24) > 100, moved);
}

INSTANTIATE_TEST_SUITE_P(Gestures, PreviewGestureTest,
    ::testing::Values(GestureCase { "left_drag_orbits", eGesture::LeftDrag, true, false, false, 0 },
        GestureCase { "right_drag_pans", eGesture::RightDrag, false, true, false, 0 },
        GestureCase { "wheel_zooms", eGesture::Wheel, false, false, true, 0 },
        GestureCase { "click_on_the_box", eGesture::ClickOnBox, false, false, false, 1 },
        GestureCase { "click_beside", eGesture::ClickBeside, false, false, false, 1 }),
    qv::test::NameFromWhat());

// "Quorvel::kProfileChanged" has the next synchronisation ask Qt for a new framebuffer with the
// new profile's samples ("High": 4, "Medium": none); `reload` reaches exactly one
// synchronisation.
TEST_F(PreviewItemTest, aProfileChangeRebuildsTheFramebuffer)
{
    qputenv(gl::GLBackend::kTierVariable, "0");
    app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), 0);
    load();
    EXPECT_EQ(controller->visuals()->profile(), 0);
    auto probe = std::make_shared<FrameProbe>();
    controller->previewManager()->scene()->root()->addChild(probe);

    page().grab(QStringLiteral("high"));
    preview->reload();
    page().grab(QStringLiteral("reload"));
    controller->visuals()->setProfile(1);
    page().grab(QStringLiteral("medium"));
    EXPECT_EQ(controller->previewManager()->profileIndex(), 1);

    ASSERT_EQ(probe->samples.size(), 3u);
    EXPECT_EQ(probe->samples, (std::vector<int> { 4, 4, 0 }));
    EXPECT_EQ(probe->reloads, (std::vector<bool> { false, true, false }));
    controller->previewManager()->scene()->root()->removeChild(probe);
}

// Qt Quick drops the renderer when the item leaves its window: the preview manager goes with
// it, the mouse, the wheel and a profile change then reach nothing, and the next renderer's new
// manager and scene report clicks to QML again.
TEST_F(PreviewItemTest, anItemWhoseRendererWentStillWorksWithTheNextOne)
{
    load();
    QQuickItem *holder = preview->parentItem();
    preview->setParentItem(nullptr);
    page().grab(QStringLiteral("without"));
    ASSERT_FALSE(controller->previewManager());
    QSignalSpy selected(preview, &QuorvelPreviewQFO::elementSelected);
    const app::model::sCameraInfo start = pose();
    preview->mousePressed(5.0f, 5.0f, Qt::LeftButton);
    preview->mouseMoved(50.0f, 50.0f, Qt::LeftButton);
    preview->mouseReleased(50.0f, 50.0f, 0);
    preview->wheelRotated(120.0f);
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kProfileChanged), controller.get());
    EXPECT_EQ(pose().yaw, start.yaw);
    EXPECT_EQ(pose().distance, start.distance);

    preview->setParentItem(holder);
    page().grab(QStringLiteral("again"));
    ASSERT_TRUE(controller->previewManager());
    controller->zoomCameraToScene(float(preview->width() / preview->height()));
    const QImage shown = settled(QStringLiteral("shown"));
    const QPoint onBox = silhouette(shown).center();
    ASSERT_TRUE(isBox(shown, onBox.x(), onBox.y()));
    QTest::mouseClick(&page().widget(), Qt::LeftButton, Qt::NoModifier, onBox);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.front().front().value<app::model::QuorvelElement *>(), element.get());
}

} // namespace
