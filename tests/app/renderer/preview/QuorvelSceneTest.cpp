// The document scene on llvmpipe: it mirrors the document's elements as models, picks and
// reports clicks on them, turns background drags into document camera moves, keeps its grid
// under the pipeline's profile and below the ground, and asks for redraws on the message bus.
// The folded pizza box sample is shown through the preview manager's frame steps.
#include "app/renderer/preview/QuorvelScene.h"
#include "app/common/MessageDispatcher.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/core/IAABB.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/materials/SurfaceMaterial.h"
#include "app/renderer/preview/QuorvelDieline3D.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/ISurface3D.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/MouseEventProcessor.h"
#include "app/renderer/scene/Node3DBase.h"
#include "tests/app/renderer/scene/SceneTestKit.h"
#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPreviewHost.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QUndoStack>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

using namespace app::renderer;

namespace {

// Two fixtures carry these tests. PizzaSceneTest folds a sample, shows it through the harness and
// keeps the model that the scene made for the element; SceneGridTest wires a scene and a flat
// pipeline by hand, without an element. The gesture, selection, zoom and grid placement tests
// derive from one of them and read their inputs from tables of cases. Input goes in through the
// document, the scene or the message bus, and geometry and grid changes show only after a later
// frame or backend change. kSceneSide is both sides of the preview and the scale of mouse
// positions, so projected points serve directly as pointer positions.
constexpr int kSceneSide = 128;

// Every redraw request of the message bus, by sender.
struct RedrawLog
{
    explicit RedrawLog(QObject *context)
    {
        MessageDispatcher::instance()->registerListener(context,
            QString::fromLatin1(Quorvel::kPreviewUdate),
            [this](void *sender, const QVariant &) { senders.push_back(sender); });
    }
    // One entry per message in order of arrival, repeats included, so the size counts the requests
    // made since the log was created.
    std::vector<void *> senders;
};

// The pizza box folded and shown in the flat pipeline through the document camera.
class PizzaSceneTest : public qv::test::FoldedPreviewTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so it has to be
        // looked for here; otherwise folding would go on after the failure.
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(foldSample(QStringLiteral("30x30 Pizza Box")));
        showInPreview(2, QSize(kSceneSide, kSceneSide));
        // Connected before any test sends input, so the list of clicks starts empty and misses
        // none.
        connect();
        frame();
        // The model is made by the scene, not by the fixture, so it is asked for last, when the
        // sample has been shown and a frame has run.
        model = harness->scene->modelOf(element.get());
        ASSERT_TRUE(model);
    }

    void TearDown() override
    {
        // Members live until the fixture is destroyed, which is after the tear-down. Dropping this
        // reference first keeps the fixture from holding the model while the base takes the
        // preview down.
        model.reset();
        FoldedPreviewTest::TearDown();
    }

    // Records each report as it comes, null included: a click on the background adds a null entry,
    // which a test can tell from no click at all.
    void connect()
    {
        QObject::connect(harness->scene.get(), &QuorvelScene::elementSelected,
            [this](app::model::QuorvelElement *clicked) { selected.push_back(clicked); });
    }

    // The centre of the bounds is in the model's own space. The fourth coordinate of 1 makes the
    // world matrix apply its translation as well as its rotation.
    glm::vec3 worldCentre() const
    {
        return glm::vec3(model->worldTransform() * glm::vec4(model->totalAABB()->center(), 1.0f));
    }

    // The pixel on which the centre of the model's bounds is seen.
    glm::vec2 projectedCentre() const
    {
        const glm::vec4 clip
            = harness->camera->viewProjectionMatrix() * glm::vec4(worldCentre(), 1.0f);
        // Dividing by w brings the visible range to -1 to 1 on both axes. It needs a centre in
        // front of the camera, where w is positive.
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        // The y axis is turned over because pixel rows count downwards. With a side of 128, the
        // point (0, 0) lands on pixel (64, 64), and a y of 1 lands on row 0 at the top.
        return glm::vec2((ndc.x + 1.0f) * 0.5f * kSceneSide, (1.0f - ndc.y) * 0.5f * kSceneSide);
    }

    // The viewport has the size used for the projection, so a pixel from projectedCentre needs no
    // conversion. The buttons are those held during the event: 0 for hovering and for a release, 1
    // for left and 2 for right.
    sMouseInfo mouseAt(const glm::vec2 &at, int buttons) const
    {
        sMouseInfo info;
        info.pointer = at;
        info.buttons = buttons;
        info.viewport = QSizeF(kSceneSide, kSceneSide);
        return info;
    }

    std::shared_ptr<QuorvelModel3D> model;
    std::vector<app::model::QuorvelElement *> selected;
};

TEST_F(PizzaSceneTest, theFoldedModelHasItsSurfacesColliderAndDielineLines)
{
    for (const auto surface : { QuorvelModel3D::Front, QuorvelModel3D::Back, QuorvelModel3D::Side })
        EXPECT_TRUE(model->surface(surface)->mesh()) << surface;
    ASSERT_TRUE(model->meshCollider());
    // The general collider query has to give the very same object as the mesh collider, not a
    // second one that happens to be equal.
    EXPECT_EQ(model->collider(), model->meshCollider());
    ASSERT_TRUE(model->dielineLines());
    EXPECT_TRUE(model->dielineLines()->cutLines()->material()) << "given the pipeline";
    EXPECT_EQ(model->dielineLines()->parent(), model);
}

// Only the document scene's models draw dieline lines: in another scene the same element shows
// its surfaces and collider but no lines.
TEST_F(PizzaSceneTest, theDielineLinesAreAViewOfTheDocumentSceneOnly)
{
    qv::test::SceneWithRoot other;
    other.scene->onRendererChanged(harness->activePipeline);
    // The same element now has two models in two scenes, so any difference between them comes from
    // the scene and not from the element's geometry.
    auto stranger = std::make_shared<QuorvelModel3D>(
        element, harness->activePipeline->shaderProgram("Shaders::kSurface"));
    other.root->addChild(stranger);
    // The backend change comes last, with pipeline and model in place, so that the model has built
    // its surfaces and collider before they are checked.
    other.scene->onBackendChanged(backendPtr(), false);

    EXPECT_TRUE(stranger->surface(QuorvelModel3D::Front)->mesh());
    EXPECT_TRUE(stranger->meshCollider());
    EXPECT_FALSE(stranger->dielineLines());
}

TEST_F(PizzaSceneTest, pickingAtTheModelsProjectedCentreGivesItsNode)
{
    const auto hit = harness->scene->pickAt(mouseAt(projectedCentre(), 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, model);
    // Pixel (2, 2) is in the top left corner, outside the outline of the box, so the pick has to
    // come back empty.
    EXPECT_FALSE(harness->scene->pickAt(mouseAt(glm::vec2(2.0f), 0)));
}

// A small box between the camera and the model that takes the mouse.
class HoverNode : public Node3DBase, public MouseEventProcessor
{
public:
    HoverNode()
    {
        onEnter = [this](const sMouseInfo &) { return log("enter"); };
        onLeave = [this](const sMouseInfo &) { return log("leave"); };
    }

    // Both handlers write to one list, so a single comparison shows which events came, how often
    // and in what order.
    bool log(const char *what)
    {
        events.push_back(what);
        return true;
    }

    std::vector<std::string> events;
};

// The folded model itself takes no mouse events; an object in front of it gets enter and leave
// as the pointer crosses it.
TEST_F(PizzaSceneTest, theObjectUnderThePointerGetsEnterAndLeave)
{
    const glm::vec3 eye = harness->camera->position();
    auto hover = std::make_shared<HoverNode>();
    // Half of the way from the eye to the model's centre lies on the same line of sight, so the
    // node projects onto the same pixel as that centre but is nearer and gets picked first. For an
    // eye at height 10 above a centre at 0 it would sit at height 5.
    hover->setLocalTransform(glm::translate(glm::mat4(1.0f), eye + (worldCentre() - eye) * 0.5f));
    harness->scene->root()->addChild(hover);
    hover->addComponent(std::make_shared<ColliderMesh>(
        hover.get(), qv::test::TestMeshData::box(glm::vec3(-0.5f), glm::vec3(0.5f)), nullptr));

    // Twenty pixels to the side misses the small box but still meets the model, which the pick
    // further down confirms. Enter and leave are thus tested against the model behind, not against
    // empty space.
    const glm::vec2 aside = projectedCentre() + glm::vec2(20.0f, 0.0f);
    QuorvelScene &scene = *harness->scene;
    scene.processMouseEvent(int(eMouseEvent::Move), mouseAt(aside, 0));
    EXPECT_TRUE(hover->events.empty());
    ASSERT_TRUE(scene.pickAt(mouseAt(aside, 0)));
    EXPECT_EQ(scene.pickAt(mouseAt(aside, 0))->node, model);
    scene.processMouseEvent(int(eMouseEvent::Move), mouseAt(projectedCentre(), 0));
    EXPECT_EQ(hover->events, std::vector<std::string> { "enter" });
    scene.processMouseEvent(int(eMouseEvent::Move), mouseAt(aside, 0));
    EXPECT_EQ(hover->events, (std::vector<std::string> { "enter", "leave" }));
    // Moves without a press are no gesture, so crossing the model must not report a click.
    EXPECT_TRUE(selected.empty());
}

struct GestureCase
{
    const char *what;
    bool onModel;
    // Held for the press and the moves; the release is sent with no button held.
    int buttons;
    std::vector<glm::vec2> moves; // offsets from the press
    bool clicked;
    bool turns; // yaw or pitch of the document camera changed
    bool pans; // its centre changed
};

// The test framework finds this overload by the argument's type and prints the case's name instead
// of its raw bytes.
void PrintTo(const GestureCase &c, std::ostream *out) { *out << c.what; }

class SceneGestureTest : public PizzaSceneTest, public ::testing::WithParamInterface<GestureCase>
{
};

// Every move while pressed drags the document camera, turning it with the left button and
// panning it otherwise; a press and release less than 2 pixels apart (summed over the moves) is
// also a click, reporting the element under the pointer or null. A click does not change the
// scene's own selection.
TEST_P(SceneGestureTest, clicksSelectAndDragsMoveTheDocumentCamera)
{
    const GestureCase &c = GetParam();
    // The background press is at (3, 125), near the bottom left corner and off the model.
    const glm::vec2 start = c.onModel ? projectedCentre() : glm::vec2(3.0f, kSceneSide - 3.0f);
    const auto before = element->document() ? sceneParams->camera()->cameraInfo() : nullptr;
    ASSERT_TRUE(before);
    // Copied by value, so the later comparison does not depend on what the drag does to the object
    // behind the pointer.
    const app::model::sCameraInfo pose = *before;

    QuorvelScene &scene = *harness->scene;
    scene.processMouseEvent(int(eMouseEvent::Press), mouseAt(start, c.buttons));
    for (const glm::vec2 &move : c.moves) {
        // Time passes between the moves, so that the drag does not happen in a single instant of
        // the manual clock.
        harness->clock->advance(std::chrono::milliseconds(16));
        scene.processMouseEvent(int(eMouseEvent::Move), mouseAt(start + move, c.buttons));
    }
    // Offsets count from the press and not from the previous move, so the last one alone gives the
    // release point: the orbit case lets go at start + (30, 12), not at the sum of both offsets.
    const glm::vec2 end = c.moves.empty() ? start : start + c.moves.back();
    scene.processMouseEvent(int(eMouseEvent::Release), mouseAt(end, 0));

    if (c.clicked) {
        ASSERT_EQ(selected.size(), 1u);
        // The list must hold one entry even on the background, where that entry is null.
        EXPECT_EQ(selected.front(), c.onModel ? element.get() : nullptr);
    } else {
        EXPECT_TRUE(selected.empty());
    }
    EXPECT_TRUE(scene.selection().empty());
    const auto after = sceneParams->camera()->cameraInfo();
    // Comparing the outcome with the flag checks both directions: a turn that should happen and
    // one that should not. The floats are compared exactly because an untouched camera keeps its
    // very values.
    EXPECT_EQ(after->yaw != pose.yaw || after->pitch != pose.pitch, c.turns);
    EXPECT_EQ(after->centerX != pose.centerX || after->centerY != pose.centerY
            || after->centerZ != pose.centerZ,
        c.pans);
    EXPECT_FLOAT_EQ(after->distance, pose.distance);
}

// The wiggle travels about 0.7 pixels, so it is a click and still turns the camera. The two-pixel
// case goes 1 pixel right and then 1 down: the sum of 2 is no longer below the limit, although the
// release is only about 1.4 pixels from the press. Orbit and pan share one path and differ only in
// the button.
INSTANTIATE_TEST_SUITE_P(Gestures, SceneGestureTest,
    ::testing::Values(GestureCase { "click on the box", true, 1, {}, true, false, false },
        GestureCase { "click on the background", false, 1, {}, true, false, false },
        GestureCase { "small wiggle", true, 1, { { 0.5f, 0.5f } }, true, true, false },
        GestureCase {
            "two pixels", true, 1, { { 1.0f, 0.0f }, { 1.0f, 1.0f } }, false, true, false },
        GestureCase {
            "orbit", false, 1, { { 10.0f, 0.0f }, { 30.0f, 12.0f } }, false, true, false },
        GestureCase { "pan", false, 2, { { 10.0f, 0.0f }, { 30.0f, 12.0f } }, false, false, true }),
    qv::test::NameFromWhat());

TEST_F(PizzaSceneTest, thePreviewCameraGoesWhereTheDocumentCameraIs)
{
    app::model::sCameraInfo pose = *sceneParams->camera()->cameraInfo();
    EXPECT_FLOAT_EQ(harness->camera->smoother().target().yaw, pose.yaw);
    pose.yaw = -60.0f;
    pose.distance *= 1.5f;
    sceneParams->camera()->setCamera(pose);
    // Two frames with two seconds before each give the new pose time to reach the preview camera
    // and its smoothing time to settle. The checks below read the current pose, not the target, so
    // they would notice a camera still on its way.
    harness->clock->advance(std::chrono::seconds(2));
    frame();
    harness->clock->advance(std::chrono::seconds(2));
    frame();

    EXPECT_NEAR(harness->camera->smoother().current().yaw, -60.0f, 0.01f);
    EXPECT_NEAR(harness->camera->smoother().current().distance, pose.distance, 0.01f);
}

TEST_F(PizzaSceneTest, aPublishedGeometryIsTakenAtTheNextSynchronisation)
{
    // Listening starts before the fold, so that the redraw asked for when the geometry is
    // published gets recorded.
    RedrawLog redraws(harness->scene.get());
    ASSERT_TRUE(qv::test::foldAfter(*document, element, [&] { element->set_animation(0.0); }));
    // Publishing only marks the geometry as pending; the model takes it in the frame further down.
    EXPECT_TRUE(model->pendingUpdates().count(QuorvelModel3D::Geometry));
    EXPECT_FALSE(redraws.senders.empty());
    // Holding the old lines keeps their address in use, so the later inequality proves that a new
    // object was made.
    const auto folded = model->dielineLines();

    frame();
    EXPECT_TRUE(model->pendingUpdates().empty());
    EXPECT_NE(model->dielineLines(), folded) << "the lines follow the fold";
    EXPECT_GT(model->totalAABB()->size().x, 60.0f) << "the flat sheet";
}

// A scene with the flat pipeline's profile, without document.
class SceneGridTest : public qv::test::GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        scene->setRoot(std::make_shared<RootNode>(scene));
        pipeline->setup(backendPtr());
        // The scene takes its profiles from the pipeline, and the grid is built at a backend
        // change only when a pipeline is there, so these two calls must keep their order.
        scene->onRendererChanged(pipeline);
        scene->onBackendChanged(backendPtr(), false);
    }

    void TearDown() override
    {
        // The scene and the pipeline are let go while the GL context is still up; as members they
        // would otherwise outlive the base tear-down.
        scene.reset();
        pipeline.reset();
        GLTest::TearDown();
    }

    // Prepares a frame seen from `eye` with the environment's switches.
    void prepare(const glm::vec3 &eye, bool drawGrid, bool offscreen)
    {
        auto params = std::make_shared<sRenderingParams>();
        params->renderer = pipeline;
        params->backend = backendPtr();
        params->target = makeFramebuffer(QSize(32, 32), true);
        params->scene = scene;
        // The view looks at the origin with z up, so the eye must not be straight above or below
        // it, where the view direction and the up vector would be parallel. It also has to stay
        // within the far plane at 1000; the highest case is 500 away.
        params->camera = std::make_shared<qv::test::FixedCamera>(
            glm::lookAt(eye, glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, 1.0f)),
            glm::perspective(glm::radians(40.0f), 1.0f, 1.0f, 1000.0f));
        auto environment = std::make_shared<QuorvelEnvironment>();
        environment->setDrawGrid(drawGrid);
        environment->setOffscreen(offscreen);
        params->environment = environment;
        scene->prepare(params);
    }

    // Both objects are made with the fixture, before SetUp runs, so the backend reaches them only
    // through the calls made there.
    std::shared_ptr<QuorvelScene> scene = std::make_shared<QuorvelScene>();
    std::shared_ptr<RendererFlat> pipeline = std::make_shared<RendererFlat>(
        RendererProfile::profileFallback(), VisualProfile::makeDefault());
};

TEST_F(SceneGridTest, aNewPipelineDropsTheGridUntilTheNextBackendChange)
{
    // The reference keeps the first grid alive after the scene drops it, so its address cannot be
    // reused and the last comparison is a true one.
    const auto grid = scene->grid();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->parent(), scene->root());
    EXPECT_EQ(scene->visualProfile(), pipeline->visualProfile());
    EXPECT_EQ(scene->rendererProfile(), RendererProfile::profileFallback());

    const auto next = std::make_shared<RendererFlat>(
        RendererProfile::profileFallback(), VisualProfile::makeDefault());
    next->setup(backendPtr());
    scene->onRendererChanged(next);
    EXPECT_FALSE(scene->grid());
    // Clearing the scene's own pointer is not enough: the old grid must also leave the root's
    // children, or it would stay in the scene.
    EXPECT_FALSE(scene->root()->children().count(grid));
    scene->onBackendChanged(backendPtr(), false);
    ASSERT_TRUE(scene->grid());
    EXPECT_NE(scene->grid(), grid);
}

struct GridCase
{
    const char *what;
    glm::vec3 eye;
    bool drawGrid;
    bool offscreen;
    bool visible;
    float z; // of the grid, when visible
};

void PrintTo(const GridCase &c, std::ostream *out) { *out << c.what; }

class GridPlacementTest : public SceneGridTest, public ::testing::WithParamInterface<GridCase>
{
};

// Near the ground the grid sits just below it; seen from higher up it drops further.
TEST_P(GridPlacementTest, theGridFollowsTheSwitchesAndDropsWithTheCameraHeight)
{
    prepare(GetParam().eye, GetParam().drawGrid, GetParam().offscreen);
    EXPECT_EQ(scene->grid()->isVisible(), GetParam().visible);
    if (GetParam().visible) {
        // Column 3 of the matrix holds the translation. The tolerance is a hundredth of the
        // smallest expected drop, 0.001, so a grid lying exactly on the ground would fail.
        EXPECT_NEAR(scene->grid()->worldTransform()[3].z, GetParam().z, 1e-5f);
    }
}

// The half-way value is the mean of the extremes: (-0.5 - 0.001) / 2 = -0.2505. Its eye is below
// the ground, at z -100, so the drop does not need a positive height. The offscreen case leaves
// the grid switched on, which shows that offscreen alone hides it.
INSTANTIATE_TEST_SUITE_P(Heights, GridPlacementTest,
    ::testing::Values(
        GridCase { "high above", { 0.0f, -300.0f, 400.0f }, true, false, true, -0.5f },
        GridCase { "level", { 0.0f, -300.0f, 0.0f }, true, false, true, -0.001f },
        GridCase { "half way", { 0.0f, -300.0f, -100.0f }, true, false, true, -0.2505f },
        GridCase { "switched off", { 0.0f, -300.0f, 50.0f }, false, false, false, 0.0f },
        GridCase { "offscreen", { 0.0f, -300.0f, 50.0f }, true, true, false, 0.0f }),
    qv::test::NameFromWhat());

TEST_F(SceneGridTest, withoutADocumentPipelineNothingIsPreparedOrBuilt)
{
    auto bare = std::make_shared<QuorvelScene>();
    bare->setRoot(std::make_shared<RootNode>(bare));
    bare->onBackendChanged(backendPtr(), false);
    EXPECT_FALSE(bare->grid());
    EXPECT_FALSE(bare->visualProfile());
    // Renderer, backend and target stay empty on purpose: preparation has to stop before it needs
    // them. The camera is set so that its absence from the scene afterwards means something.
    auto params = std::make_shared<sRenderingParams>();
    params->camera = std::make_shared<qv::test::FixedCamera>(glm::mat4(1.0f), glm::mat4(1.0f));
    bare->prepare(params);
    EXPECT_FALSE(bare->camera()) << "the base's preparation did not run";
}

// The document's elements as models: one per element, added and removed with the list; models
// made before the first pipeline get their programs from it.
TEST_F(SceneGridTest, theModelsFollowTheDocumentsElements)
{
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    // These references keep an erased element alive, so its address can still be used to ask for
    // its model without matching a newer element.
    std::vector<std::shared_ptr<app::model::QuorvelElement>> elements;
    for (int i = 0; i < 3; ++i) {
        elements.push_back(app::model::createQuorvelElement(&document));
        document.model()->elementsList()->append(elements.back());
    }
    auto early = std::make_shared<QuorvelScene>();
    early->setRoot(std::make_shared<RootNode>(early));
    early->setDocument(&document);
    ASSERT_EQ(early->modelCount(), 3u);
    const auto first = early->modelOf(elements[0].get());
    // Reads the program at the time of the call, so the same model can be asked before and after
    // the pipeline arrives.
    const auto material = [](const std::shared_ptr<QuorvelModel3D> &model) {
        return model->surface(QuorvelModel3D::Front)->material()->shaderProgram();
    };
    EXPECT_FALSE(material(first)) << "no pipeline yet";
    early->onRendererChanged(pipeline);
    EXPECT_TRUE(material(first));

    const auto kept = early->modelOf(elements[2].get());
    // Erasing the middle element moves the third one to index 1. Its model must stay the same
    // object, which shows that models belong to elements and not to positions.
    document.model()->elementsList()->erase(1);
    EXPECT_EQ(early->modelCount(), 2u);
    EXPECT_FALSE(early->modelOf(elements[1].get()));
    EXPECT_EQ(early->modelOf(elements[0].get()), first);
    EXPECT_EQ(early->modelOf(elements[2].get()), kept);
    // The sets must match exactly, so the erased element's model may not linger. There is no grid
    // among the children because this scene has had no backend change.
    EXPECT_EQ(early->root()->children(), (INode::NodeSet { first, kept }));

    auto late = app::model::createQuorvelElement(&document);
    document.model()->elementsList()->append(late);
    ASSERT_TRUE(early->modelOf(late.get()));
    EXPECT_TRUE(material(early->modelOf(late.get()))) << "made with the pipeline's program";

    early->setDocument(nullptr);
    EXPECT_EQ(early->modelCount(), 0u);
    EXPECT_TRUE(early->root()->children().empty());
}

TEST_F(SceneGridTest, redrawRequestsGoOutOnTheMessageBus)
{
    app::model::registerModelTypes();
    app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
    scene->setDocument(&document);
    // Created after the document is set, so requests caused by that step are not counted and
    // exactly one is expected next.
    RedrawLog redraws(scene.get());
    scene->requestUpdate();
    ASSERT_EQ(redraws.senders.size(), 1u);
    // The log holds untyped pointers. An object with several bases can have a different address
    // for each, so the scene is cast to QObject before comparing.
    EXPECT_EQ(redraws.senders.front(), static_cast<QObject *>(scene.get()));

    // The earlier request is still in the log, so more than one entry means that the parameter
    // change added its own.
    document.model()->submodel<app::model::SceneParams>("sceneParams")->set_drawGrid(false);
    EXPECT_GT(redraws.senders.size(), 1u) << "a scene parameter changed";
}

struct SelectionCase
{
    const char *what;
    const char *subject;
    bool elementSelected; // the host's selection is the box, else nothing
    bool startSelected; // the box's model was selected before the message
    bool modelSelected; // afterwards
};

void PrintTo(const SelectionCase &c, std::ostream *out) { *out << c.what; }

class SceneSelectionTest : public PizzaSceneTest,
                           public ::testing::WithParamInterface<SelectionCase>
{
};

// The application's selection reaches the scene only through its message; other subjects and
// clicks leave the selection alone.
TEST_P(SceneSelectionTest, theSelectionMessageSelectsTheModelOfTheSelectedElement)
{
    const SelectionCase &c = GetParam();
    qv::test::TestPreviewHost host;
    host.selected = c.elementSelected ? element.get() : nullptr;
    if (c.startSelected)
        harness->scene->setSelection({ model });
    // The log starts after the initial selection, so a redraw caused by setting that up cannot
    // pass for an answer to the message.
    RedrawLog redraws(harness->scene.get());

    MessageDispatcher::instance()->send(QString::fromLatin1(c.subject), &host);

    const IScene::Selection &selection = harness->scene->selection();
    ASSERT_EQ(selection.size(), c.modelSelected ? 1u : 0u);
    if (c.modelSelected) {
        // The selection holds weak references, so the entry has to be locked; a model that had
        // gone would give null and fail here.
        EXPECT_EQ(selection.front().lock(), model);
    }
    // Making one side a string compares the text; two plain character pointers would be compared
    // by address.
    const bool handled = c.subject == std::string(Quorvel::kSelectionChanged);
    EXPECT_EQ(!redraws.senders.empty(), handled);
}

// Each starting state is the opposite of what a wrong reaction would leave. The cleared case
// starts selected, and the last case pairs a selected model with an empty host, so acting on the
// wrong subject would clear it.
INSTANTIATE_TEST_SUITE_P(Messages, SceneSelectionTest,
    ::testing::Values(
        SelectionCase { "the box selected", Quorvel::kSelectionChanged, true, false, true },
        SelectionCase { "nothing selected", Quorvel::kSelectionChanged, false, true, false },
        SelectionCase { "another subject", Quorvel::kProfileChanged, true, false, false },
        SelectionCase { "another subject keeps", Quorvel::kPreviewReady, false, true, true }),
    qv::test::NameFromWhat());

struct ZoomCase
{
    const char *what;
    float step;
    float factor; // of the distance
};

void PrintTo(const ZoomCase &c, std::ostream *out) { *out << c.what; }

class SceneZoomTest : public PizzaSceneTest, public ::testing::WithParamInterface<ZoomCase>
{
};

TEST_P(SceneZoomTest, aWheelStepScalesTheDocumentCamerasDistance)
{
    const float before = sceneParams->camera()->cameraInfo()->distance;
    harness->scene->zoomBy(GetParam().step);
    // The tolerance grows with the distance, so the check is equally strict wherever the camera
    // starts.
    EXPECT_NEAR(
        sceneParams->camera()->cameraInfo()->distance, before * GetParam().factor, before * 1e-5f);
}

// The factor is 1.07 to the power of step / 120: one notch away gives 1.07, one notch closer 1 /
// 1.07, and 240 gives 1.07 * 1.07 = 1.1449. Equal steps in both directions therefore cancel out.
INSTANTIATE_TEST_SUITE_P(Steps, SceneZoomTest,
    ::testing::Values(ZoomCase { "away", 120.0f, 1.07f }, ZoomCase { "closer", -120.0f, 1 / 1.07f },
        ZoomCase { "two notches away", 240.0f, 1.07f * 1.07f }),
    qv::test::NameFromWhat());

// Zooming far out stops where the content would shrink out of view; the limit follows the
// models' present bounds, also after the root has cached an older box. The grid is hidden: it
// would be the largest content.
TEST_F(PizzaSceneTest, zoomingOutStopsAtTheLimitOfTheContentAsItIsNow)
{
    sceneParams->set_drawGrid(false);
    // Hiding the grid needs a frame to take effect before the limit is measured.
    frame();
    const app::model::sCameraInfo pose = *sceneParams->camera()->cameraInfo();
    // Two hundred notches at once would multiply the distance by more than 700,000, so a result
    // below 100 times the start can only come from the limit.
    harness->scene->zoomBy(120.0f * 200.0f);
    const float foldedLimit = sceneParams->camera()->cameraInfo()->distance;
    EXPECT_LT(foldedLimit, pose.distance * 100.0f) << "limited";

    // The second zoom starts from the same pose as the first, so the two limits differ only
    // through the content.
    sceneParams->camera()->setCamera(pose);
    // The result is dropped on purpose. The call makes the root compute its box while the model is
    // still folded, and a limit taken from that old box would fail the last check.
    std::dynamic_pointer_cast<RootNode>(harness->scene->root())->totalAABB();
    ASSERT_TRUE(qv::test::foldAfter(*document, element, [&] { element->set_animation(0.0); }));
    frame();
    harness->scene->zoomBy(120.0f * 200.0f);
    EXPECT_GT(sceneParams->camera()->cameraInfo()->distance, foldedLimit * 1.2f)
        << "the flat sheet reaches farther than the folded box";
}

} // namespace
