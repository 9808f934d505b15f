// The control gizmo in the preview manager's frames on llvmpipe, with the update worker ticking
// on a manual clock: the manager shows it per the user's mode, the handles are drawn over the
// model, a hovered handle brightens once its fade has run, a ring drag shows the whole ring
// and its sector until the release, a grab shows, dims and highlights the grabbed handle's set,
// and a gizmo the scene drops frees its handles and their units.
#include "app/common/MessageDispatcher.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/gizmos/HandleBase.h"
#include "app/renderer/gizmos/HandleRotation.h"
#include "app/renderer/manager/GizmoController.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/QuorvelControlGizmo.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/Surface3D.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/app/renderer/support/TestPreviewHost.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHelpers.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace app::renderer;
using namespace std::chrono_literals;

namespace {

// Renders a real preview manager into a 320 x 240 offscreen target and checks both the gizmo's
// state and the pixels read back. The fixture selects a folded sample element, so the scene has
// something for the gizmo to attach to. Input takes two routes: a tool mode reaches the gizmo with
// the next frame(), while mouse events go straight to the scene. Colour fades move only when
// tick() advances the shared manual clock, so a test that looks at a faded colour must send the
// event, tick, and then draw a frame, in that order.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kPi = 3.1415927f;

// Blue above the mean of the other two channels, so greys and white score 0 whatever their
// brightness. (20, 90, 230) gives 230 - 55 = 175.
int blueness(const QColor &colour) { return colour.blue() - (colour.red() + colour.green()) / 2; }

int redness(const QColor &colour) { return colour.red() - (colour.green() + colour.blue()) / 2; }

class ControlGizmoTest : public qv::test::GLTest
{
protected:
    void SetUp() override
    {
        // The host keeps a bare pointer to the tool; the tool is declared before it and so
        // outlives it.
        host.tool = &tool;
        GLTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the set-up would go on without a usable GL context.
        if (HasFatalFailure())
            return;
        // Both settings are written before the manager is built. The tests project points with the
        // camera as it stands, so a camera still gliding between frames would move the picture
        // away from the sampled pixels.
        app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), 2);
        app::settings()->set(QStringLiteral("SmoothCamera"), false);
        document = qv::test::emptyDocument();
        element = qv::test::foldSampleInto(document, QStringLiteral("30x30 Pizza Box"));
        ASSERT_TRUE(element);
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        sceneParams->set_drawGrid(false);
        // Fixed screen values and the manual clock keep sizes and fades independent of the
        // machine's display and speed.
        manager = std::make_unique<PreviewManager>(
            [] {
                return PreviewManager::sScreen { 60.0, 1.0 };
            },
            clock);
        manager->scene()->setDocument(document.get());
        target = makeFramebuffer(QSize(kWidth, kHeight), true);
        frame();
        // The worker must be asleep on the clock before a test starts, because tick() counts the
        // sleeps that follow from here.
        ASSERT_TRUE(clock->waitForSleeps(1, qv::test::kPatience));
        // The selection is stored before the message goes out, so a receiver that asks the host
        // already finds the element.
        host.selected = element.get();
        MessageDispatcher::instance()->send(QString::fromLatin1(Quorvel::kSelectionChanged), &host);
    }

    void TearDown() override
    {
        // The manager goes first, while the GL context is still there for what its destruction
        // releases. After an early return from SetUp it is null and the reset does nothing.
        manager.reset();
        GLTest::TearDown();
    }

    QImage frame()
    {
        manager->synchronize(sceneParams, false);
        manager->render(target, sceneParams);
        return glContext().readPixels(target);
    }

    // Frames in the mode until the gizmo is built and keeps its size.
    std::shared_ptr<QuorvelControlGizmo> showGizmo(int mode)
    {
        tool.setMode(mode);
        frame();
        frame();
        // The cast gives null when the scene has no gizmo of this type, so callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<QuorvelControlGizmo>(manager->scene()->controlGizmo());
    }

    // Update-worker ticks over `span`, each finished before the next.
    void tick(std::chrono::milliseconds span)
    {
        // Whole steps of 17 ms, rounded up: 102 ms takes six steps, and so would 100 ms.
        for (auto passed = 0ms; passed < span; passed += 17ms) {
            // The count is read before the advance. Read afterwards, it could already include the
            // worker's next sleep, and the wait would be for one more that does not come until the
            // clock moves again.
            const std::uint64_t begun = clock->sleepsBegun();
            clock->advance(17ms);
            ASSERT_TRUE(clock->waitForSleeps(begun + 1, qv::test::kPatience));
        }
    }

    // Projects with the camera's present matrices, so the result fits a picture only while the
    // camera stays put. The point must lie in front of the eye, where clip.w is positive.
    glm::vec2 pixelOf(const glm::vec3 &world) const
    {
        const glm::vec4 clip = manager->camera()->viewProjectionMatrix() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // Image rows run downwards while ndc y runs upwards, hence the flip: ndc (0, 0) lands on
        // (160, 120) and ndc (-1, 1) on (0, 0).
        return glm::vec2((ndc.x + 1.0f) * 0.5f * kWidth, (1.0f - ndc.y) * 0.5f * kHeight);
    }

    static QColor pixel(const QImage &image, const glm::vec2 &at)
    {
        // Truncation picks the pixel that contains the point: 120.6 reads column 120. The point
        // must fall inside the image.
        return image.pixelColor(int(at.x), int(at.y));
    }

    sMouseInfo mouseAt(const glm::vec2 &at, int buttons) const
    {
        sMouseInfo info;
        info.pointer = at;
        info.buttons = buttons;
        info.viewport = QSizeF(kWidth, kHeight);
        return info;
    }

    void mouse(eMouseEvent kind, const glm::vec2 &at, int buttons)
    {
        manager->scene()->processMouseEvent(int(kind), mouseAt(at, buttons));
    }

    GizmoController tool;
    qv::test::TestPreviewHost host;
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::shared_ptr<app::model::SceneParams> sceneParams;
    std::unique_ptr<PreviewManager> manager;
    FramebufferPtr target;
};

TEST_F(ControlGizmoTest, theManagerShowsTheHandlesOfTheToolsModeOverTheModel)
{
    std::shared_ptr<QuorvelControlGizmo> gizmo = showGizmo(1);
    ASSERT_TRUE(gizmo);
    ASSERT_TRUE(gizmo->isBuilt());
    EXPECT_FALSE(gizmo->isActive()) << "world axes until local space is asked for";
    const glm::mat4 world = std::as_const(*gizmo).worldTransform();
    // The length of the first column is the gizmo's scale, which turns its local units into world
    // units. The size expected below is 0.3 * 240 = 72.
    const float scale = glm::length(glm::vec3(world[0]));
    // The gizmo's largest dimension spans 0.3 of the frame's smaller side.
    EXPECT_EQ(gizmo->screenSize(), std::optional<float>(72.0f));
    EXPECT_NE(scale, 1.0f);

    // Starting from mode 1, this order hides the gizmo, brings it back in another mode and then
    // returns to the first, so each pass is a real change.
    for (int mode : { 0, 2, 1 }) {
        tool.setMode(mode);
        frame();
        EXPECT_EQ(gizmo->isVisible(), mode != 0);
        for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i)
            EXPECT_EQ(gizmo->handle(i)->isVisible(), ControlGizmoStates::visibleInMode(i, mode))
                << "mode " << mode << " handle " << i;
        EXPECT_EQ(gizmo->backdrop()->isVisible(), mode == 2);
    }

    // A point of the X arrow's shaft in front of the model: red over it once the gizmo shows.
    tool.setMode(0);
    // The gizmo is hidden for this picture and for the picks below, so the arrow cannot be hit in
    // place of the model behind it.
    const QImage without = frame();
    std::optional<glm::vec2> overModel;
    // Tries up to 29 points in the gizmo's local units and keeps the first whose pick lands on the
    // model; hits on other nodes do not count.
    for (float along = 3.0f; along <= 17.0f && !overModel; along += 0.5f) {
        const glm::vec2 at = pixelOf(glm::vec3(world * glm::vec4(along, 0, 0, 1)));
        const auto hit = manager->scene()->pickAt(mouseAt(at, 0));
        if (hit && std::dynamic_pointer_cast<QuorvelModel3D>(hit->node))
            overModel = at;
    }
    ASSERT_TRUE(overModel) << "the X arrow does not cross the model at scale " << scale;
    tool.setMode(1);
    const QImage with = frame();
    saveArtifact(with);
    // The first limit rules out a model that is itself red at this pixel, so the redness found
    // afterwards must come from the arrow.
    EXPECT_LT(redness(pixel(without, *overModel)), 60);
    EXPECT_GT(redness(pixel(with, *overModel)), 100);
}

TEST_F(ControlGizmoTest, aHoveredHandleBrightensOnceItsFadeHasRun)
{
    const std::shared_ptr<QuorvelControlGizmo> gizmo = showGizmo(1);
    ASSERT_TRUE(gizmo && gizmo->isBuilt());
    const std::shared_ptr<HandleBase> arrow = gizmo->handle(0);
    const glm::vec2 tip
        = pixelOf(glm::vec3(std::as_const(*gizmo).worldTransform() * glm::vec4(16, 0, 0, 1)));
    const QColor base = pixel(frame(), tip);

    mouse(eMouseEvent::Move, tip, 0);
    // The three flags are shown, highlighted and dimmed, the same order the grab test uses.
    const QColor lit
        = ControlGizmoStates::stateColor({ true, true, false }, arrow->storedColor(), 0.15f, 0.1f);
    EXPECT_EQ(arrow->color(), lit) << "the target colour is set at once";
    // color() is the target while the material holds the colour being drawn. Only the worker moves
    // the second towards the first, so a frame without a tick still shows the old colour.
    EXPECT_EQ(arrow->material()->color, arrow->storedColor()) << "the fade has not run yet";
    EXPECT_EQ(pixel(frame(), tip), base);

    tick(102ms);
    const QImage hovered = frame();
    saveArtifact(hovered);
    // Comparing rgba() works on 8 bits per channel, so a tiny remainder of the fade in QColor's
    // 16-bit channels does not count.
    EXPECT_EQ(arrow->material()->color.rgba(), lit.rgba());
    const QColor bright = pixel(hovered, tip);
    // The arrow is red already, so brightening shows best in its green and blue.
    EXPECT_GT(bright.green() + bright.blue(), base.green() + base.blue() + 60);

    mouse(eMouseEvent::Move, glm::vec2(2, 2), 0);
    tick(102ms);
    frame();
    EXPECT_EQ(arrow->material()->color.rgba(), arrow->storedColor().rgba());
}

TEST_F(ControlGizmoTest, aRingDragShowsTheWholeRingAndItsSectorUntilTheRelease)
{
    const std::shared_ptr<QuorvelControlGizmo> gizmo = showGizmo(2);
    ASSERT_TRUE(gizmo && gizmo->isBuilt());
    const auto ring = std::dynamic_pointer_cast<HandleRotation>(gizmo->handle(6));
    ASSERT_TRUE(ring);
    const glm::mat4 world = std::as_const(*gizmo).worldTransform();
    const glm::vec3 centre(world[3]);
    // The ring's radius is 12 in local units, scaled to world units to match the points below.
    const float radius = 12.0f * glm::length(glm::vec3(world[0]));
    const glm::vec3 eye = manager->camera()->position();
    const glm::vec3 view = manager->camera()->direction();
    // The Z ring lies in the XY plane; its nearest and farthest points seen from the eye.
    glm::vec3 toEye = eye - centre;
    // Dropping z puts the direction into the ring's plane. The camera must not stand straight
    // above or below the centre, or there would be no direction left to normalize.
    toEye.z = 0.0f;
    const glm::vec3 nearest = centre + radius * glm::normalize(toEye);
    const glm::vec3 farthest = centre - radius * glm::normalize(toEye);
    const QImage atRest = frame();
    // An arc that passes angle 0 ends at a smaller value than it starts, so a full turn is added:
    // from 5.5 to 1.0 is -4.5 + 6.28 = 1.78.
    EXPECT_LT(ring->arcEnd() - ring->arcStart() + (ring->arcEnd() < ring->arcStart() ? 2 * kPi : 0),
        2 * kPi - 0.1f)
        << "only the front arc";
    const int steps = document->undoStack()->count();

    // A quarter turn of the pointer about the centre, in the plane facing the camera.
    const glm::vec3 side = glm::dot(glm::vec3(0, 0, -1), view) > 0.0f ? view : -view;
    // Removing the part along the view leaves a vector in the plane facing the camera. Crossing it
    // with side, the view axis pointing towards -Z, gives the second axis of the pointer's circle,
    // so the turn runs clockwise seen from +Z.
    const glm::vec3 a = nearest - centre - glm::dot(nearest - centre, view) * view;
    mouse(eMouseEvent::Press, pixelOf(nearest), Qt::LeftButton);
    // Six moves of 15 degrees. At the last one the cosine is 0, which leaves the pointer at centre
    // + cross(side, a), the spot where the button is later released.
    for (int step = 1; step <= 6; ++step) {
        const float t = kPi / 2.0f * float(step) / 6.0f;
        mouse(eMouseEvent::Move,
            pixelOf(centre + std::cos(t) * a + std::sin(t) * glm::cross(side, a)), Qt::LeftButton);
    }
    ASSERT_TRUE(ring->isDragging());
    EXPECT_NEAR(ring->sweepAngle(), kPi / 2.0f, 1e-3f);
    tick(102ms);
    const QImage dragging = frame();
    saveArtifact(dragging, QStringLiteral("dragging"));
    EXPECT_EQ(ring->arcStart(), 0.0f);
    EXPECT_FLOAT_EQ(ring->arcEnd(), 2 * kPi);
    EXPECT_EQ(ring->ringLines()->points().size(), 49u) << "48 steps and the closing point";
    EXPECT_TRUE(ring->axisNode()->isVisible());
    EXPECT_TRUE(ring->sweepNode()->isVisible());
    EXPECT_TRUE(ring->sectorSurface()->mesh());
    // After the fade, only the dragged ring keeps any opacity.
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i)
        EXPECT_EQ(gizmo->handle(i)->material()->color.alpha() == 0, i != 6) << "handle " << i;

    // The sector spans the swept quarter from the ring's angle 0 (its first column, +Y) towards
    // its third column (+X); in world axes it does not turn with the element.
    const glm::vec3 inSector = centre + 0.5f * radius * glm::normalize(glm::vec3(1, 1, 0));
    const glm::vec2 sectorPixel = pixelOf(inSector);
    EXPECT_GT(blueness(pixel(dragging, pixelOf(farthest))),
        blueness(pixel(atRest, pixelOf(farthest))) + 60)
        << "the back of the ring shows";
    EXPECT_GT(blueness(pixel(dragging, sectorPixel)), 40) << "the half-transparent sector shows";

    mouse(eMouseEvent::Release, pixelOf(centre + glm::cross(side, a)), 0);
    EXPECT_FALSE(ring->isDragging());
    // The whole drag, with its six moves, adds a single undo step.
    EXPECT_EQ(document->undoStack()->count(), steps + 1);
    tick(102ms);
    const QImage released = frame();
    saveArtifact(released, QStringLiteral("released"));
    EXPECT_FALSE(ring->axisNode()->isVisible());
    EXPECT_FALSE(ring->sweepNode()->isVisible());
    EXPECT_LT(blueness(pixel(released, pixelOf(farthest))),
        blueness(pixel(dragging, pixelOf(farthest))) - 60);
    EXPECT_LT(blueness(pixel(released, sectorPixel)), blueness(pixel(dragging, sectorPixel)) - 30);
}

// Grabbing the XZ square shows it with the X and Z arrows, those dimmed; the release shows the
// mode's handles in their own colours again.
TEST_F(ControlGizmoTest, aGrabFadesTheHandlesToTheStatesOfTheGrabbedSet)
{
    const std::shared_ptr<QuorvelControlGizmo> gizmo = showGizmo(1);
    ASSERT_TRUE(gizmo && gizmo->isBuilt());
    // Calls the edit hooks directly, without a pointer; beginEdit has to be matched by the endEdit
    // below before the gizmo takes a new mode.
    gizmo->beginEdit(gizmo->handle(4));
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        // Handle 4 becomes shown and highlighted, 0 and 2 shown and dimmed, and the rest, such as
        // 1, hidden and dimmed. Hidden handles must also stop taking input.
        const ControlGizmoStates::sState expected { i == 4 || i == 0 || i == 2, i == 4, i != 4 };
        EXPECT_EQ(gizmo->handle(i)->color(),
            ControlGizmoStates::stateColor(expected, gizmo->handle(i)->storedColor(), 0.15f, 0.1f))
            << "handle " << i;
        EXPECT_EQ(gizmo->handle(i)->isInteractive(), expected.shown) << "handle " << i;
    }
    tool.setMode(2);
    frame();
    EXPECT_EQ(gizmo->mode(), 1) << "no mode change during a drag";
    gizmo->endEdit(gizmo->handle(4));
    frame();
    EXPECT_EQ(gizmo->mode(), 2);
    for (int i = 6; i < ControlGizmoStates::kHandleCount; ++i)
        EXPECT_EQ(gizmo->handle(i)->color(), gizmo->handle(i)->storedColor()) << "handle " << i;
}

TEST_F(ControlGizmoTest, aGizmoTheSceneDropsFreesItsHandlesAndUnits)
{
    std::shared_ptr<QuorvelControlGizmo> gizmo = showGizmo(3);
    ASSERT_TRUE(gizmo && gizmo->isBuilt());
    // Weak pointers watch the parts without keeping them alive.
    std::vector<std::weak_ptr<INode>> parts { gizmo };
    for (int i = 0; i < ControlGizmoStates::kHandleCount; ++i) {
        parts.push_back(gizmo->handle(i));
        for (const auto &unit : gizmo->handle(i)->children())
            parts.push_back(unit);
    }
    // Makes sure the handles' children were really collected; with too few parts the final loop
    // would prove little.
    ASSERT_GT(parts.size(), 20u);
    // The pointer leaves nothing hovered.
    mouse(eMouseEvent::Move, glm::vec2(1, 1), 0);

    // A fresh gizmo takes the old one's place, which makes the scene let go of it.
    manager->scene()->setControlGizmo(
        std::make_shared<QuorvelControlGizmo>(VisualProfile::sControlGizmoParams {}));
    // The test's own reference must go too, and the frame after it lets the manager replace what
    // it kept from earlier frames. A part still alive then is held by a cycle or a forgotten
    // owner.
    gizmo.reset();
    frame();
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_TRUE(parts[i].expired()) << "part " << i;
}

} // namespace
