// The handle base on a real pipeline (its colour material needs one): the grab turned into one
// edit of the gizmo's target, the drag snapshot, the refusal of nearly transparent handles,
// colour fades on the scene's hand-stepped clock, the errors, and that a dropped gizmo frees
// its handles and units.
#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/scene/IAnimationCenter.h"
#include "app/renderer/scene/ISurface3D.h"

#include "tests/app/renderer/gizmos/GizmoTestKit.h"
#include "tests/app/renderer/support/PipelineGLTest.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace std::chrono_literals;
using qv::test::GizmoScene;

namespace {

using Calls = std::vector<std::string>;

// The fixture supplies the pipeline; each test builds its own scene on it, so colours, calls and
// clock start afresh.
class HandleBaseTest : public qv::test::PipelineGLTest
{
protected:
    // The material's colour once the centre advanced and applied the fades.
    static QColor shown(GizmoScene &s)
    {
        // The 16 does not drive the fades: a test that moves the clock by 50 of 100 ms sees
        // exactly half, so progress comes from the scene's clock.
        s.scene->update(16);
        // Ended fades are taken out here, which is why a later update(0) can report that nothing
        // is running.
        s.scene->animationCenter()->removeFinished();
        return s.handle->material()->color;
    }
};

TEST_F(HandleBaseTest, buildsOneSharedMaterialDrawnOverEverythingAndAPickableUnit)
{
    GizmoScene s(pipeline);
    const sShaderRenderStateOverride overrides
        = s.handle->material()->shaderProgram()->renderStateOverride();
    EXPECT_EQ(overrides.depthTest, std::optional<bool>(false));
    EXPECT_EQ(overrides.culling, std::optional<bool>(false));
    // An optional in a condition tells whether it holds a value, not what the value is, so even a
    // field set to false would fail this. Only depthTest and culling may be overridden.
    EXPECT_FALSE(overrides.writeDepth || overrides.opaque || overrides.shaded || overrides.cullFace
        || overrides.depthFunc || overrides.frontFace || overrides.blendFunc
        || overrides.colorMask);

    const std::shared_ptr<ControlUnit> unit = s.handle->unit();
    ASSERT_TRUE(unit);
    EXPECT_TRUE(unit->capture());
    std::shared_ptr<ISurface3D> surface;
    for (const auto &component : unit->components()) {
        if (auto found = std::dynamic_pointer_cast<ISurface3D>(component))
            surface = found;
    }
    ASSERT_TRUE(surface);
    // The unit draws with the very material the handle holds, so a fade on the handle recolours
    // it.
    EXPECT_EQ(std::dynamic_pointer_cast<IRenderable>(surface)->material(), s.handle->material());
    ASSERT_TRUE(unit->collider());
    // The ray starts at z = 5 and runs down -z through the middle of the unit cube, so the
    // collider must report a hit.
    EXPECT_TRUE(unit->collider()->rayCast(glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0, 0, -1)));
    EXPECT_EQ(s.handle->gizmo(), s.gizmo);
    EXPECT_EQ(s.handle->controller(), s.gizmo);
}

TEST_F(HandleBaseTest, aDragIsOneEditOfTheTargetBetweenPressAndRelease)
{
    GizmoScene s(pipeline);
    s.target->setLocalTransform(glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f)));
    // The press records the target at (5, 0, 0) and the drag start at (1, 1, 0). Each move adds
    // the full distance from that start to the recorded position: (3, 2) gives (7, 1, 0) and (4,
    // 5) gives (8, 4, 0). Adding to the previous result instead would end at (10, 5, 0).
    EXPECT_TRUE(s.mouse(eMouseEvent::Press, glm::vec2(1.0f, 1.0f)));
    EXPECT_TRUE(s.gizmo->isEditing());
    EXPECT_TRUE(s.mouse(eMouseEvent::Move, glm::vec2(3.0f, 2.0f)));
    EXPECT_TRUE(s.mouse(eMouseEvent::Move, glm::vec2(4.0f, 5.0f)));
    EXPECT_TRUE(s.mouse(eMouseEvent::Release, glm::vec2(4.0f, 5.0f)));

    EXPECT_EQ(s.target->calls, (Calls { "begin", "edit", "edit", "end" }));
    ASSERT_EQ(s.target->initiators.size(), 1u);
    // The target is told which handle began the edit, not which gizmo.
    EXPECT_EQ(s.target->initiators[0], s.handle.get());
    EXPECT_FALSE(s.gizmo->isEditing());
    EXPECT_EQ(s.handle->grabs, 1);
    EXPECT_EQ(math::translationOf(s.target->worldTransform()), glm::vec3(8.0f, 4.0f, 0.0f));
    EXPECT_EQ(s.handle->dragStart(), glm::vec3(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(s.handle->dragCurrent(), glm::vec3(4.0f, 5.0f, 0.0f));

    const HandleBase::sDragSnapshot &snapshot = s.handle->dragSnapshot();
    const auto camera = s.scene->camera();
    // The snapshot reaches twice as far as the camera's far plane, and its projection is rebuilt
    // with the range 0.1 to that distance in place of the camera's own.
    EXPECT_EQ(snapshot.pickDistance, 2.0f * camera->farZ());
    EXPECT_EQ(snapshot.viewDirection, camera->direction());
    EXPECT_EQ(snapshot.viewProjection,
        camera->projectionMatrix(0.1f, snapshot.pickDistance) * camera->viewMatrix());
    // Still the matrix from the press, although the target has moved since; the drag depends on it
    // staying fixed.
    EXPECT_EQ(snapshot.targetWorld, glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0, 0)));
    EXPECT_EQ(snapshot.handleWorld, snapshot.targetWorld) << "the handle sat on the target";
}

TEST_F(HandleBaseTest, aClickBeginsAndEndsTheEditWithoutDragging)
{
    GizmoScene s(pipeline);
    // The default pointer (1, 1) has a point under it, so the press opens an edit. With no move in
    // between, the release closes it without applyDrag() being called.
    EXPECT_TRUE(s.mouse(eMouseEvent::Press));
    EXPECT_TRUE(s.mouse(eMouseEvent::Release));
    EXPECT_EQ(s.target->calls, (Calls { "begin", "end" }));
    EXPECT_EQ(s.handle->drags, 0);
}

TEST_F(HandleBaseTest, aPressWithoutAPointBeginsNoEditButTheDragStillApplies)
{
    GizmoScene s(pipeline);
    // TestHandle finds no point left of x = 0, so neither onGrab() nor the target's begin hook is
    // called.
    EXPECT_TRUE(s.mouse(eMouseEvent::Press, glm::vec2(-1.0f, 0.0f)));
    EXPECT_EQ(s.handle->grabs, 0);
    // This move has no point either, yet applyDrag() runs with the drag points as they were, and
    // the release still calls the end hook. That is why the calls below hold "edit" and "end" but
    // no "begin".
    EXPECT_TRUE(s.mouse(eMouseEvent::Move, glm::vec2(-2.0f, 0.0f)));
    EXPECT_EQ(s.handle->drags, 1) << "with the points reached before";
    EXPECT_TRUE(s.mouse(eMouseEvent::Release, glm::vec2(-2.0f, 0.0f)));
    EXPECT_EQ(s.target->calls, (Calls { "edit", "end" }));
}

struct AlphaCase
{
    const char *name;
    double alpha;
    // Expected both from isInteractive() and as the result of each mouse event.
    bool handled;
};

void PrintTo(const AlphaCase &c, std::ostream *out) { *out << c.name; }

class HandleRefusalTest : public HandleBaseTest, public ::testing::WithParamInterface<AlphaCase>
{
};

TEST_P(HandleRefusalTest, nearlyTransparentHandlesTakeNoEvents)
{
    const AlphaCase &c = GetParam();
    // The cases bracket the limit: 0.005 is refused, while 0.01 is still accepted.
    GizmoScene s(pipeline, QColor::fromRgbF(1.0, 0.0, 0.0, c.alpha));
    EXPECT_EQ(s.handle->isInteractive(), c.handled);
    EXPECT_EQ(s.mouse(eMouseEvent::Enter), c.handled);
    EXPECT_EQ(s.mouse(eMouseEvent::Press), c.handled);
    EXPECT_EQ(s.mouse(eMouseEvent::Move, glm::vec2(2.0f)), c.handled);
    EXPECT_EQ(s.mouse(eMouseEvent::Release, glm::vec2(2.0f)), c.handled);
    EXPECT_EQ(s.mouse(eMouseEvent::Leave), c.handled);
    // A refused handle must leave the target untouched, including its begin and end hooks.
    const Calls expected = c.handled ? Calls { "begin", "edit", "end" } : Calls {};
    EXPECT_EQ(s.target->calls, expected);
    // Five mouse events are sent, but only two reports reach the gizmo, of kinds 3 and 4; a
    // refused handle sends none.
    EXPECT_EQ(s.gizmo->handleEvents.size(), c.handled ? 2u : 0u);
    // The list is empty for refused handles, so its entries may be read only in this branch.
    if (c.handled) {
        EXPECT_EQ(s.gizmo->handleEvents[0], std::make_pair<INode *>(s.handle.get(), 3));
        EXPECT_EQ(s.gizmo->handleEvents[1], std::make_pair<INode *>(s.handle.get(), 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Alphas, HandleRefusalTest,
    ::testing::Values(AlphaCase { "invisible", 0.0, false },
        AlphaCase { "halfAPercent", 0.005, false }, AlphaCase { "onePercent", 0.01, true },
        AlphaCase { "opaque", 1.0, true }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(HandleBaseTest, aHandleFadingToTransparentRefusesAtOnce)
{
    GizmoScene s(pipeline);
    // The refusal goes by the colour the fade leads to, not by the one on screen: the material is
    // still fully opaque when the press is turned down.
    s.handle->animateColorTo(QColor(255, 0, 0, 0), 200ms);
    EXPECT_EQ(s.handle->material()->color, QColor(255, 0, 0)) << "the fade has not run yet";
    EXPECT_FALSE(s.mouse(eMouseEvent::Press));
    EXPECT_TRUE(s.target->calls.empty());
}

TEST_F(HandleBaseTest, fadesRunOnTheScenesClockAndAFollowingFadeStartsWhereTheFirstOneIs)
{
    GizmoScene s(pipeline, QColor::fromRgbF(1.0, 0.0, 0.0));
    const int redraws = s.scene->updateRequests;
    s.handle->animateColorTo(QColor::fromRgbF(0.0, 0.0, 1.0), 100ms);
    // color() gives the fade's goal as soon as it starts; the material's colour gets there over
    // time.
    EXPECT_EQ(s.handle->color(), QColor::fromRgbF(0.0, 0.0, 1.0));
    EXPECT_EQ(s.scene->updateRequests, redraws) << "the centre's update asks for the redraw";
    s.clock->advance(50ms);
    // Half of the way from red to blue is (0.5, 0, 0.5).
    const QColor halfway = shown(s);
    EXPECT_NEAR(halfway.redF(), 0.5, 1e-3);
    EXPECT_NEAR(halfway.blueF(), 0.5, 1e-3);
    EXPECT_GT(s.scene->updateRequests, redraws);

    // The new fade replaces the first and starts from the colour shown now. Halfway from (0.5, 0,
    // 0.5) to green is (0.25, 0.5, 0.25); starting from the old goal, blue, would leave no red at
    // all.
    s.handle->animateColorTo(QColor::fromRgbF(0.0, 1.0, 0.0), 100ms);
    s.clock->advance(50ms);
    const QColor blended = shown(s);
    EXPECT_NEAR(blended.redF(), 0.25, 1e-3);
    EXPECT_NEAR(blended.greenF(), 0.5, 1e-3);
    EXPECT_NEAR(blended.blueF(), 0.25, 1e-3);
    s.clock->advance(50ms);
    // Compared exactly, because a finished fade must land on its goal and not merely near it.
    EXPECT_EQ(shown(s), QColor::fromRgbF(0.0, 1.0, 0.0));
    EXPECT_FALSE(s.scene->animationCenter()->update(0)) << "the finished fade is gone";
}

TEST_F(HandleBaseTest, theColourItHasAlreadyStartsNoFadeAndAsksForNoRedraw)
{
    GizmoScene s(pipeline);
    const int redraws = s.scene->updateRequests;
    s.handle->animateColorTo(QColor(255, 0, 0), 100ms);
    // Time passes so that a fade started by mistake would have something to do when the centre
    // updates.
    s.clock->advance(50ms);
    EXPECT_FALSE(s.scene->animationCenter()->update(0));
    EXPECT_EQ(s.scene->updateRequests, redraws);
}

TEST_F(HandleBaseTest, withoutDurationOrOutsideASceneTheColourChangesAtOnce)
{
    GizmoScene s(pipeline);
    const int redraws = s.scene->updateRequests;
    // A zero duration bypasses the animation centre, so the handle must ask for the redraw itself.
    s.handle->animateColorTo(QColor(0, 0, 255), 0ms);
    EXPECT_EQ(s.handle->material()->color, QColor(0, 0, 255));
    EXPECT_GT(s.scene->updateRequests, redraws);

    // This handle has no parent and so no scene, clock or centre to fade with; the duration is
    // ignored.
    qv::test::TestHandle loose(pipeline, QColor(255, 0, 0));
    loose.animateColorTo(QColor(0, 255, 0), 100ms);
    EXPECT_EQ(loose.material()->color, QColor(0, 255, 0));
}

TEST_F(HandleBaseTest, refusesAParentThatIsNoGizmoAndAPressOutsideAScene)
{
    const auto handle = std::make_shared<qv::test::TestHandle>(pipeline, QColor(255, 0, 0));
    const auto plain = std::make_shared<Node3DBase>();
    // Setting the parent raises no error by itself; the check comes when the handle processes the
    // next TransformChanged event.
    handle->setParent(plain);
    try {
        handle->processEvent(int(eSceneEvent::TransformChanged), {});
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "Gizmo handle is being attached to a root node that isn't a Gizmo.");
    }
    // The handle is detached first, so the second error concerns the absent scene and not the
    // wrong parent.
    handle->setParent(nullptr);
    try {
        handle->takeDragSnapshot(sMouseInfo());
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Can't use gizmo handle that isn't within a scene.");
    }
}

TEST_F(HandleBaseTest, aDroppedGizmoFreesItsHandlesAndUnits)
{
    // Weak pointers watch the objects without keeping them alive, so expired() tells whether the
    // last owner is gone.
    std::weak_ptr<INode> gizmo, handle, unit;
    std::weak_ptr<IMaterial> material;
    GizmoScene s(pipeline);
    gizmo = s.gizmo;
    handle = s.handle;
    unit = s.handle->unit();
    material = s.handle->material();
    // Hover, drag, click and fade each pass the handle around; running them all would expose a
    // reference kept by any of them.
    s.mouse(eMouseEvent::Enter);
    s.mouse(eMouseEvent::Press);
    s.mouse(eMouseEvent::Move, glm::vec2(2.0f));
    s.mouse(eMouseEvent::Release, glm::vec2(2.0f));
    s.mouse(eMouseEvent::Press);
    s.mouse(eMouseEvent::Release);
    s.handle->animateColorTo(QColor(0, 0, 255), 100ms);
    // The fade runs to its end and shown() removes it, so no animation is pending when the handle
    // goes.
    s.clock->advance(100ms);
    shown(s);

    // Three owners are let go: the target's child link and the two pointers in the scene struct.
    // Scene and target live on, so the checks also show that neither holds on to the gizmo, and
    // that handle and unit do not keep each other alive.
    s.target->removeChild(s.gizmo);
    s.gizmo.reset();
    s.handle.reset();
    EXPECT_TRUE(gizmo.expired());
    EXPECT_TRUE(handle.expired());
    EXPECT_TRUE(unit.expired());
    EXPECT_TRUE(material.expired());
}

} // namespace
