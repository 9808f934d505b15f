// The scene base without drawing: the render lists of a frame (culling, depth range, draw
// order, what goes where), ray casts and picking, mouse routing with hover, background
// gestures and the click threshold, the selection with the control gizmo, and the tick.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/common/MessageDispatcher.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/math/transforms.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/IAnimationCenter.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/MouseEventProcessor.h"
#include "app/renderer/scene/StandardShapes.h"

#include "tests/app/renderer/support/FixedCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace app::renderer;
using namespace qv::test;

namespace {

// Drives a scene through the calls a frame and a user would make and checks what it records. The
// fixture puts one scene and one camera into the frame parameters; tests attach nodes and
// components, call prepare, and then read the render lists or send pointer events. Prepare comes
// first because it gives the scene the frame's camera, the same one the fixture uses to turn world
// points into pixels. Small doubles log events, ticks and prepared frames, so both the order and
// the number of calls can be compared.
constexpr float kViewport = 100.0f;

// A box renderable with a render state of its own.
class StateBox : public BoxRenderable
{
public:
    // The box is the same cube from -1 to 1 for every instance, so in the draw order test only the
    // node's position and these flags can tell two of them apart.
    StateBox(INode *owner, bool opaque, bool depthTest, bool shaded = false)
        : BoxRenderable(owner, std::make_shared<AABB>(glm::vec3(-1.0f), glm::vec3(1.0f)))
        , state(sShaderRenderState::create())
    {
        state->opaque = opaque;
        state->depthTest = depthTest;
        state->shaded = shaded;
    }

    // Returns the own state whatever material is set, which lets a test choose the flags without
    // building a material or a shader.
    RenderStatePtr renderState() const override { return state; }

    RenderStatePtr state;
};

// A node the pointer can hover and drag: a unit-box collider and a mouse processor that
// logs what it gets and captures the mouse while pressed.
class HandleNode : public Node3DBase, public MouseEventProcessor
{
public:
    // The handlers hold this node's address, so the node has to stay in place for as long as they
    // can be called. Capture is switched on here because the drag test moves the pointer off the
    // box while the button is down.
    HandleNode()
    {
        setCapture(true);
        onEnter = [this](const sMouseInfo &) { return log("enter"); };
        onLeave = [this](const sMouseInfo &) { return log("leave"); };
        onPress = [this](const sMouseInfo &) { return log("press"); };
        onDrag = [this](std::shared_ptr<sMouseAnchor>, const sMouseInfo &) { return log("drag"); };
        onDragEnd
            = [this](std::shared_ptr<sMouseAnchor>, const sMouseInfo &) { return log("dragEnd"); };
    }

    // Returns true for every event, which the handlers pass on as their own result.
    bool log(const char *what)
    {
        events.push_back(what);
        return true;
    }

    std::vector<std::string> events;
};

// A scene with a root, seen by a perspective camera from (0, 0, 10) looking down -z onto a
// 100 x 100 pixel view, as a frame would prepare it.
class SceneBaseTest : public ::testing::Test
{
protected:
    SceneBaseTest()
    {
        // Only the camera and the scene are filled in here: these tests sort, cast rays and route
        // events, but draw nothing.
        params->camera = camera;
        params->scene = world.scene;
    }

    std::shared_ptr<Node3DBase> attach(const glm::vec3 &at, const std::shared_ptr<INode> &parent)
    {
        auto node = makeNode(at);
        parent->addChild(node);
        return node;
    }
    std::shared_ptr<Node3DBase> attach(const glm::vec3 &at) { return attach(at, world.root); }

    template <typename T, typename... Args>
    std::shared_ptr<T> addTo(const std::shared_ptr<INode> &node, Args &&...args)
    {
        // The component is given its owner as a plain pointer and is then added to that same node;
        // both steps must name one node, or it would follow a transform other than that of the
        // node holding it.
        auto component = std::make_shared<T>(node.get(), std::forward<Args>(args)...);
        node->addComponent(component);
        return component;
    }

    std::shared_ptr<ColliderMesh> addCollider(const std::shared_ptr<INode> &node)
    {
        // The cube has side 2 and is centred on the node, so a node at z = 0 has its front face at
        // z = 1. The distances expected from picks and ray casts build on this.
        return addTo<ColliderMesh>(node, StandardBox::makeMesh({ 2, 2, 2 }), nullptr);
    }

    // The pointer over a world point.
    static sMouseInfo pointerAt(
        const glm::vec3 &point, const glm::mat4 &viewProjection, int buttons = 0)
    {
        // The projected point runs from 0 to 1 with y upwards, while pixels count downwards, hence
        // the flip of y. The origin projects to (0.5, 0.5) and so to pixel (50, 50); (3, 0, 0)
        // lands near (76, 50).
        const glm::vec3 projected = math::projectPoint(point, viewProjection);
        sMouseInfo info;
        info.pointer = glm::vec2(projected.x * kViewport, (1.0f - projected.y) * kViewport);
        info.buttons = buttons;
        info.viewport = QSizeF(kViewport, kViewport);
        return info;
    }
    sMouseInfo pointerAt(const glm::vec3 &point, int buttons = 0) const
    {
        return pointerAt(point, camera->viewProjectionMatrix(), buttons);
    }
    static sMouseInfo pointer(float x, float y, int buttons = 0)
    {
        sMouseInfo info;
        info.pointer = glm::vec2(x, y);
        info.buttons = buttons;
        info.viewport = QSizeF(kViewport, kViewport);
        return info;
    }

    SceneWithRoot world;
    // Half the view is tan(30 degrees), about 0.58, times the depth. At z = 0, 10 away from the
    // eye, about 5.8 units are seen to each side, so one unit covers some 8.7 pixels.
    std::shared_ptr<FixedCamera> camera = std::make_shared<FixedCamera>(
        glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0)),
        glm::perspective(glm::radians(60.0f), 1.0f, 1.0f, 100.0f));
    RenderingParamsPtr params = std::make_shared<sRenderingParams>();
};

TEST_F(SceneBaseTest, culledRenderablesAreInNoListAndDoNotWidenTheDepthRange)
{
    const auto front = addBox(attach({ 0, 0, 2 }));
    const auto back = addBox(attach({ 0, 0, -3 }));
    // The eye is at z = 10 looking towards smaller z, so this box lies behind it. The next one is
    // at a visible depth but far to the side: 50 units out where the view ends near 5.8.
    const auto behindTheEye = addBox(attach({ 0, 0, 20 }));
    const auto aside = addBox(attach({ 50, 0, 0 }));
    world.scene->prepare(params);

    const auto &main = world.scene->mainList();
    EXPECT_EQ(main.size(), 2u);
    EXPECT_EQ(std::count(main.begin(), main.end(), behindTheEye), 0);
    EXPECT_EQ(std::count(main.begin(), main.end(), aside), 0);
    // One call for the whole frame, with the range over both visible boxes, and not one call for
    // each box.
    EXPECT_EQ(camera->depthRangeCalls, 1);
    // The eye at z = 10: the front box spans depths 7 to 9, the back one 12 to 14.
    EXPECT_NEAR(camera->depthRange.x, 7.0f, 1e-4f);
    EXPECT_NEAR(camera->depthRange.y, 14.0f, 1e-4f);
}

TEST_F(SceneBaseTest, withNothingVisibleTheDepthRangeStaysAsItWas)
{
    addBox(attach({ 0, 0, 20 }));
    world.scene->prepare(params);
    EXPECT_TRUE(world.scene->mainList().empty());
    EXPECT_EQ(camera->depthRangeCalls, 0);
}

// A renderable without a box is never culled and reports depths 0: it is drawn, but it cannot
// place the clip planes, not even when it is all there is.
TEST_F(SceneBaseTest, renderablesWithoutDepthsAreDrawnButDoNotFitTheClipPlanes)
{
    const auto node = attach({ 0, 0, 0 });
    const auto boundless = addBox(node);
    // A box made without corners is empty, which leaves the renderable without a usable extent.
    boundless->localBox = std::make_shared<AABB>();
    world.scene->prepare(params);
    EXPECT_EQ(world.scene->mainList().size(), 1u);
    EXPECT_EQ(camera->depthRangeCalls, 0);

    // The range must come from this box alone, 10 - 3 = 7 to 10 - 1 = 9. If the depths 0 of the
    // boundless one were counted in, the near value would fall to 0.
    addBox(attach({ 0, 0, 2 }));
    world.scene->prepare(params);
    EXPECT_EQ(camera->depthRangeCalls, 1);
    EXPECT_NEAR(camera->depthRange.x, 7.0f, 1e-4f);
    EXPECT_NEAR(camera->depthRange.y, 9.0f, 1e-4f);
}

TEST_F(SceneBaseTest, drawOrderOpaqueFrontToBackThenBlendedBackToFrontThenOverlays)
{
    const auto opaqueFar = addTo<StateBox>(attach({ 0, 0, -4 }), true, true);
    const auto opaqueNear = addTo<StateBox>(attach({ 0, 0, 4 }), true, true);
    const auto blendedNear = addTo<StateBox>(attach({ 2, 0, 4 }), false, true);
    const auto blendedFar = addTo<StateBox>(attach({ 2, 0, -4 }), false, true);
    const auto overlayNear = addTo<StateBox>(attach({ -2, 0, 4 }), true, false);
    const auto overlayFar = addTo<StateBox>(attach({ -2, 0, -4 }), true, false);
    // Sits at z = 0, between the two other overlays, so sorting by depth alone would put it in the
    // middle. It is expected last, which shows that blended overlays follow the opaque ones.
    const auto blendedOverlay = addTo<StateBox>(attach({ -2, 2, 0 }), false, false);
    world.scene->prepare(params);

    // Overlays are not depth tested, so whatever is drawn later covers what came before; that is
    // why even the opaque ones go from far to near, the reverse of the depth-tested opaque boxes.
    const SceneBase::RenderList expected { opaqueNear, opaqueFar, blendedFar, blendedNear,
        overlayFar, overlayNear, blendedOverlay };
    EXPECT_EQ(world.scene->mainList(), expected);
}

TEST_F(SceneBaseTest, linesAndGizmoPartsGoToTheirOwnLists)
{
    const auto model = attach({ 0, 0, 0 });
    const auto surface = addBox(model);
    const auto lines = addTo<LinesComponent>(model,
        std::vector<glm::vec3> { glm::vec3(-1.0f), glm::vec3(1.0f) }, eLineTopology::Segments);
    auto gizmo = std::make_shared<TestGizmo>();
    model->addChild(gizmo);
    const auto handle = addBox(gizmo);
    world.scene->prepare(params);

    EXPECT_EQ(world.scene->mainList(), SceneBase::RenderList { surface });
    EXPECT_EQ(world.scene->lineList(), SceneBase::RenderList { lines });
    EXPECT_EQ(world.scene->gizmoList(), SceneBase::RenderList { handle });

    // The lists belong to the last prepare, so the change in visibility is looked for only after
    // preparing again.
    gizmo->setVisible(false);
    world.scene->prepare(params);
    EXPECT_TRUE(world.scene->gizmoList().empty());
}

TEST_F(SceneBaseTest, aPassOutsideZeroToFourDrawsNothing)
{
    world.scene->prepare(params);
    // The number is stored as the current pass even though the call returns false.
    EXPECT_FALSE(world.scene->render(5, params, nullptr));
    EXPECT_EQ(world.scene->currentPass(), 5u);
}

TEST_F(SceneBaseTest, pickingAtANodesProjectedCentreGivesThatNode)
{
    const auto left = attach({ -3, 0, 0 });
    const auto right = attach({ 3, 0, 0 });
    addCollider(left);
    addCollider(right);
    world.scene->prepare(params);

    // A hit names the node that owns the collider; its gizmo field is 0 for an ordinary node and 1
    // for a hit on a gizmo.
    const auto hit = world.scene->pickAt(pointerAt({ 3, 0, 0 }));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, right);
    EXPECT_EQ(hit->gizmo, 0);
    EXPECT_NEAR(hit->point.z, 1.0f, 1e-3f) << "the top face of the box";
    // From the near plane (z = 9, where the ray is at x = 0.3) to the top face at x = 2.7.
    EXPECT_NEAR(hit->distance, std::sqrt(2.4f * 2.4f + 8.0f * 8.0f), 1e-3f);
    EXPECT_FALSE(world.scene->pickAt(pointerAt({ 0, 0, 0 }))) << "between the two";

    // No prepare follows, so picking has to respect the new visibility at once and not wait for
    // the next frame.
    right->setVisible(false);
    EXPECT_FALSE(world.scene->pickAt(pointerAt({ 3, 0, 0 }))) << "hidden nodes are not hit";
}

TEST_F(SceneBaseTest, rayCastsPutGizmoHitsFirstAndDropHitsBeyondTheEnd)
{
    const auto model = attach({ 0, 0, 2 });
    addCollider(model);
    // The gizmo hangs under a node farther away than the model.
    const auto holder = attach({ 0, 0, -4 });
    auto gizmo = std::make_shared<TestGizmo>();
    holder->addChild(gizmo);
    // Set as a world transform, so the gizmo is at z = -4 itself and not at 4 below its holder,
    // which would be z = -8.
    gizmo->setWorldTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -4)));
    addCollider(gizmo);

    // The ray meets the model at z = 3 after 7 units and the gizmo at z = -3 after 13. The gizmo
    // still comes first, so the front entry of the result is not always the nearest hit.
    const auto hits = world.scene->rayCast({ 0, 0, 10 }, { 0, 0, -20 });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gizmo, 1);
    EXPECT_EQ(hits[0].node, gizmo);
    EXPECT_EQ(hits[1].node, model);
    EXPECT_LT(hits[1].distance, hits[0].distance);

    const auto shortRay = world.scene->rayCast({ 0, 0, 10 }, { 0, 0, 0 });
    ASSERT_EQ(shortRay.size(), 1u) << "the gizmo lies beyond the end";
    EXPECT_EQ(shortRay[0].node, model);
}

TEST_F(SceneBaseTest, theObjectUnderThePointerGetsEnterAndLeave)
{
    auto handle = std::make_shared<HandleNode>();
    world.root->addChild(handle);
    addCollider(handle);
    world.scene->prepare(params);

    // Pixel (5, 5) is close to a corner of the view and misses the box, so it serves as the place
    // where nothing is hovered.
    world.scene->processMouseEvent(1, pointer(5, 5));
    EXPECT_TRUE(handle->events.empty());
    world.scene->processMouseEvent(1, pointerAt({ 0, 0, 0 }));
    // Still inside the box, which reaches to x = 1; a second move over the same object must not
    // enter it again.
    world.scene->processMouseEvent(1, pointerAt({ 0.5f, 0, 0 }));
    EXPECT_EQ(handle->events, std::vector<std::string> { "enter" }) << "hover moves are not news";
    world.scene->processMouseEvent(1, pointer(5, 5));
    EXPECT_EQ(handle->events, (std::vector<std::string> { "enter", "leave" }));
    EXPECT_EQ(world.scene->lastMouseInfo().pointer, glm::vec2(5, 5));
    EXPECT_TRUE(world.scene->gestures.empty()) << "moves without a press are not background drags";
}

// A handle that captured the mouse keeps getting the drag off its box; at the release the
// hover catches up.
TEST_F(SceneBaseTest, aCapturingObjectKeepsTheMouseUntilTheRelease)
{
    auto handle = std::make_shared<HandleNode>();
    world.root->addChild(handle);
    addCollider(handle);
    world.scene->prepare(params);

    // The press comes without a move before it, yet "enter" is expected ahead of "press": the
    // hover is brought up to date first. In these calls 0 is a press, 1 a move and 2 a release.
    world.scene->processMouseEvent(0, pointerAt({ 0, 0, 0 }, 1));
    world.scene->processMouseEvent(1, pointer(5, 5, 1));
    // The release is also off the box. "dragEnd" must still reach the handle, and "leave" comes
    // only after it, since the hover does not change during the capture.
    world.scene->processMouseEvent(2, pointer(5, 5));
    EXPECT_EQ(handle->events,
        (std::vector<std::string> { "enter", "press", "drag", "dragEnd", "leave" }));
    EXPECT_TRUE(world.scene->gestures.empty()) << "the background saw nothing";
}

struct ClickCase
{
    const char *name;
    std::vector<glm::vec2> moves; // from a press at (50, 50)
    bool clicked;
};

void PrintTo(const ClickCase &c, std::ostream *out) { *out << c.name; }

class BackgroundClickTest : public SceneBaseTest, public ::testing::WithParamInterface<ClickCase>
{
};

// Every case releases where it pressed, so comparing the two end points would call each of them a
// click. Only the path between them tells the cases apart: 0.75 out and 0.75 back make 1.5, still
// a click, while 1 out and 1 back make 2, which is one no longer.
TEST_P(BackgroundClickTest, aClickIsAPressAndReleaseLessThanTwoPixelsApart)
{
    world.scene->prepare(params);
    world.scene->processMouseEvent(0, pointer(50, 50, 1));
    EXPECT_TRUE(world.scene->isCaptured());
    for (const glm::vec2 &move : GetParam().moves)
        world.scene->processMouseEvent(1, pointer(move.x, move.y, 1));
    world.scene->processMouseEvent(2, pointer(50, 50));
    EXPECT_FALSE(world.scene->isCaptured());

    std::vector<std::string> expected { "press" };
    // Each move is reported as a drag, even when the gesture ends as a click; the click then comes
    // before the release.
    expected.insert(expected.end(), GetParam().moves.size(), "drag");
    if (GetParam().clicked)
        expected.push_back("click");
    expected.push_back("release");
    EXPECT_EQ(world.scene->gestures, expected);
}

INSTANTIATE_TEST_SUITE_P(Moves, BackgroundClickTest,
    ::testing::Values(ClickCase { "still", {}, true },
        // The distance adds up |dx| + |dy| of every move, also of moves back.
        ClickCase { "oneAndAHalfPixels", { { 50.5f, 50.25f }, { 50.0f, 50.0f } }, true },
        ClickCase { "exactlyTwoPixels", { { 51.0f, 50.0f }, { 50.0f, 50.0f } }, false },
        ClickCase { "aDrag", { { 60.0f, 70.0f } }, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(SceneBaseTest, aBackgroundClickReportsTheHitUnderThePointer)
{
    // This model has a collider but no mouse processor, so a press on it goes to the background
    // and ends up as a click that carries the hit.
    const auto model = attach({ 0, 0, 0 });
    addCollider(model);
    world.scene->prepare(params);
    world.scene->processMouseEvent(0, pointerAt({ 0, 0, 0 }, 1));
    world.scene->processMouseEvent(2, pointerAt({ 0, 0, 0 }));
    // A click on empty space is reported too, with an empty hit, so whoever handles clicks must
    // check the hit before using it.
    world.scene->processMouseEvent(0, pointer(2, 2, 1));
    world.scene->processMouseEvent(2, pointer(2, 2));
    ASSERT_EQ(world.scene->clicks.size(), 2u);
    ASSERT_TRUE(world.scene->clicks[0]);
    EXPECT_EQ(world.scene->clicks[0]->node, model);
    EXPECT_FALSE(world.scene->clicks[1]) << "nothing under the pointer";
}

TEST_F(SceneBaseTest, backgroundDragsReportPositionAndTheLeftButton)
{
    world.scene->prepare(params);
    world.scene->processMouseEvent(0, pointer(10, 10, 1));
    world.scene->processMouseEvent(1, pointer(20, 15, 1));
    // The left button is read afresh from each move: buttons 1 gives true and buttons 2 gives
    // false within the same drag. Press and release add no position.
    world.scene->processMouseEvent(1, pointer(30, 15, 2));
    world.scene->processMouseEvent(2, pointer(30, 15));
    EXPECT_EQ(world.scene->dragPositions, (std::vector<glm::vec2> { { 20, 15 }, { 30, 15 } }));
    EXPECT_EQ(world.scene->dragLeftButtons, (std::vector<bool> { true, false }));
}

TEST_F(SceneBaseTest, selectionMovesTheControlGizmoAndAsksForARedraw)
{
    int redraws = 0;
    QObject context;
    MessageDispatcher::instance()->registerListener(&context,
        QString::fromLatin1(Quorvel::kPreviewUdate),
        [&](MessageDispatcher::SenderPtr sender, const QVariant &) {
            // The dispatcher is a shared instance, so the sender is compared to leave out redraw
            // requests from anything but this scene.
            if (sender == static_cast<SceneBase *>(world.scene.get()))
                ++redraws;
        });
    const auto gizmo = std::make_shared<TestGizmo>();
    world.scene->setControlGizmo(gizmo);
    const auto first = attach({ 1, 0, 0 });
    const auto second = attach({ 2, 0, 0 });

    // Both nodes are selected but there is one gizmo, so the order of the list decides where it
    // goes, and it is attached just once.
    world.scene->setSelection({ first, second });
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(gizmo->parent(), first) << "under the first selected 3D node";
    EXPECT_TRUE(gizmo->isVisible());
    EXPECT_EQ(gizmo->attachments, 1);
    EXPECT_EQ(redraws, 1);

    // The new selection replaces the old one, so both earlier nodes must be cleared as well. With
    // no 3D node left in it the gizmo is detached and hidden, not left under its former parent.
    const auto plain = std::make_shared<NodeBase>();
    world.root->addChild(plain);
    world.scene->setSelection({ plain });
    EXPECT_FALSE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(plain->isSelected());
    EXPECT_EQ(gizmo->parent(), nullptr) << "a node that is not 3D holds no gizmo";
    EXPECT_FALSE(gizmo->isVisible());

    world.scene->setSelection({});
    EXPECT_FALSE(plain->isSelected());
    // One request for each of the three selections, the empty one included.
    EXPECT_EQ(redraws, 3);
}

// Ticks a camera and an updatable component; counts the ticks and reports a change when told.
class Ticker : public ComponentBase, public virtual IUpdatable
{
public:
    using ComponentBase::ComponentBase;
    // The result says whether this tick changed something that has to be drawn; the elapsed time
    // is logged either way.
    bool update(std::int64_t elapsed) override
    {
        ticks.push_back(elapsed);
        return changed;
    }
    std::vector<std::int64_t> ticks;
    bool changed = false;
};

TEST_F(SceneBaseTest, theTickAdvancesEverythingAndAsksForARedrawWhenAnythingChanged)
{
    const auto node = attach({ 0, 0, 0 });
    const auto quiet = addTo<Ticker>(node);
    const auto busy = addTo<Ticker>(node);
    const auto hidden = addTo<Ticker>(node);
    hidden->setVisible(false);
    // Would ask for a redraw if it were ticked, so the first update below also fails if hidden
    // components are not skipped.
    hidden->changed = true;

    // Building the nodes may already have raised the counter, so the checks count from here.
    const int before = world.scene->updateRequests;
    EXPECT_FALSE(world.scene->update(16));
    EXPECT_EQ(world.scene->updateRequests, before);
    busy->changed = true;
    // The update returns false even though something changed; the redraw request is seen only in
    // the counter. The quiet component must get this tick too, so a change in one does not stand
    // in for ticking the others.
    EXPECT_FALSE(world.scene->update(17));
    EXPECT_EQ(world.scene->updateRequests, before + 1);
    EXPECT_EQ(quiet->ticks, (std::vector<std::int64_t> { 16, 17 }));
    EXPECT_EQ(busy->ticks, (std::vector<std::int64_t> { 16, 17 }));
    EXPECT_TRUE(hidden->ticks.empty()) << "invisible objects are not ticked";
}

// A camera and a component that count the frames they were prepared for.
class PreparedCamera : public FixedCamera, public IRenderPreparationStage
{
public:
    using FixedCamera::FixedCamera;
    void prepare(std::shared_ptr<sRenderingParams>) override { ++frames; }
    int frames = 0;
};

class PreparedStage : public ComponentBase, public virtual IRenderPreparationStage
{
public:
    using ComponentBase::ComponentBase;
    void prepare(std::shared_ptr<sRenderingParams>) override { ++frames; }
    int frames = 0;
};

// A fade of one tick that remembers what was applied.
class OneTickFade : public IAnimator
{
public:
    bool update(std::int64_t) override
    {
        // One tick both changes the value and ends the fade, so it is already finished before any
        // frame has applied it.
        m_finished = true;
        return true;
    }
    const sAnimationKey &key() const override { return m_key; }
    bool isFinished() const override { return m_finished; }
    void start() override { m_finished = false; }
    void stop() override { m_finished = true; }
    void apply() override { ++applies; }
    int applies = 0;

private:
    sAnimationKey m_key { 1, "color" };
    bool m_finished = false;
};

TEST_F(SceneBaseTest, aFrameAppliesTheAnimationsAndPreparesTheCameraAndTheStages)
{
    const auto node = attach({ 0, 0, 0 });
    const auto shown = addTo<PreparedStage>(node);
    const auto hidden = addTo<PreparedStage>(node);
    hidden->setVisible(false);
    const auto fade = std::make_shared<OneTickFade>();
    world.scene->animationCenter()->addAnimation(fade);
    // Ticking and applying are separate steps: this tick finishes the fade, but its value is
    // applied only when the next frame is prepared. Dropping finished animations during the tick
    // would lose that last value.
    world.scene->update(16);
    const auto prepared
        = std::make_shared<PreparedCamera>(camera->viewMatrix(), camera->projectionMatrix());
    // Replaces the fixture's camera with one that is also a preparation stage, keeping the same
    // matrices. Prepare has to take it from the frame's parameters and prepare it like the visible
    // stage components.
    params->camera = prepared;

    world.scene->prepare(params);
    EXPECT_EQ(world.scene->camera(), prepared) << "the frame's camera";
    EXPECT_EQ(prepared->frames, 1);
    EXPECT_EQ(shown->frames, 1);
    EXPECT_EQ(hidden->frames, 0);
    EXPECT_EQ(fade->applies, 1) << "the finished fade's last value";
    world.scene->prepare(params);
    EXPECT_EQ(fade->applies, 1) << "and then it is gone";
}

} // namespace
