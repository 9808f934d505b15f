// The gizmo base (follow modes, constant screen size, extent), the box gizmo and the
// transform-control gizmo's edits through its target's hooks, in a scene under a root node.
#include "app/renderer/core/AABB.h"
#include "app/renderer/gizmos/GizmoBox.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/scene/LinesComponent.h"

#include "tests/app/renderer/gizmos/GizmoTestKit.h"
#include "tests/app/renderer/scene/SceneTestKit.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/TestPipeline.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace app::renderer;

namespace {

const glm::vec3 kX(1, 0, 0);
const glm::vec3 kZ(0, 0, 1);

glm::mat4 translate(const glm::vec3 &at) { return glm::translate(glm::mat4(1.0f), at); }

// Compares entry by entry with a tolerance, since products of rotations are rarely exact. EXPECT
// lets the loop go on, so a failure lists each wrong entry. glm indexes by column first, which the
// message follows.
void expectNear(const glm::mat4 &actual, const glm::mat4 &expected)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], 1e-5f) << "column " << c << " row " << r;
    }
}

// A target at (1, 2, 3) turned 90° about Z, with a gizmo of kind G attached.
template <typename G> struct GizmoOnTarget : qv::test::SceneWithRoot
{
    GizmoOnTarget()
    {
        // The rotation is applied first and the translation last, so the target's position is
        // exactly (1, 2, 3) whatever the turn.
        target->setLocalTransform(
            translate({ 1, 2, 3 }) * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), kZ));
        root->addChild(target);
        target->attachGizmo(gizmo);
    }

    // Default member initialisers run before the constructor's body, so target and gizmo already
    // exist when the body links them.
    std::shared_ptr<qv::test::RecordingTarget> target
        = std::make_shared<qv::test::RecordingTarget>();
    std::shared_ptr<G> gizmo = std::make_shared<G>();
};

TEST(GizmoBaseTest, followsTheWholeTargetWhileActiveAndItsPositionOnlyWhileInactive)
{
    GizmoOnTarget<GizmoBase> s;
    EXPECT_TRUE(s.gizmo->isActive());
    EXPECT_FALSE(s.gizmo->screenSize());
    EXPECT_EQ(s.gizmo->target(), s.target);
    expectNear(s.gizmo->worldTransform(), s.target->worldTransform());

    s.gizmo->setActive(false);
    // Turning the gizmo inactive moves the target's position into its own local transform and
    // leaves the 90° turn out.
    expectNear(s.gizmo->localTransform(), translate({ 1, 2, 3 }));
    expectNear(s.gizmo->worldTransform(), translate({ 1, 2, 3 }));
    // The target moves and turns: the inactive gizmo takes its position only.
    s.target->setLocalTransform(translate({ 4, 5, 6 }) * glm::rotate(glm::mat4(1.0f), 1.0f, kX));
    expectNear(s.gizmo->worldTransform(), translate({ 4, 5, 6 }));
    s.gizmo->setActive(false);
    // The same mode again changes nothing.
    expectNear(s.gizmo->worldTransform(), translate({ 4, 5, 6 }));

    s.gizmo->setActive(true);
    // Becoming active again must clear the stored position; otherwise it would be added on top of
    // the target's transform.
    expectNear(s.gizmo->localTransform(), glm::mat4(1.0f));
    expectNear(s.gizmo->worldTransform(), s.target->worldTransform());
}

TEST(GizmoBaseTest, aFollowModeChangeDuringAnEditWaitsForItsEnd)
{
    GizmoOnTarget<GizmoControl> s;
    // The gizmo's own matrix: for a controller, the non-const form is its target's.
    const IVisualInstance3D &gizmo = *s.gizmo;
    // From here to endEdit() the mode is frozen: isActive() answers with the new value at once,
    // but the gizmo keeps following the whole target so that it doesn't jump during a drag.
    s.gizmo->beginEdit(nullptr);
    s.gizmo->setActive(false);
    EXPECT_FALSE(s.gizmo->isActive());
    EXPECT_FALSE(s.gizmo->ignoresParentTransform()) << "held back";
    s.gizmo->endEdit(nullptr);
    EXPECT_TRUE(s.gizmo->ignoresParentTransform());
    expectNear(gizmo.worldTransform(), translate({ 1, 2, 3 }));
    // A null initiator does not stop the hooks, and the mode change adds no call of its own.
    EXPECT_EQ(s.target->calls, (std::vector<std::string> { "begin", "end" }));

    // The same delay in the other direction: after the edit the gizmo follows the whole target
    // again.
    s.gizmo->beginEdit(nullptr);
    s.gizmo->setActive(true);
    s.gizmo->endEdit(nullptr);
    expectNear(gizmo.worldTransform(), s.target->worldTransform());
}

struct ScreenSizeCase
{
    const char *name;
    // In pixels; without a value the gizmo simply inherits the target's scale.
    std::optional<float> screenSize;
    float cameraDistance; // a pixel covers distance / 100 world units at the gizmo
    float targetScale;
    // At distance 1 the 90° camera sees 2 units across 200 pixels, so 100 pixels cover 1 unit. The
    // box is 2 units wide, which gives 1 / 2 = 0.5. At distance 2 the same pixels cover 2 units
    // and the scale is 1.
    float expectedScale;
};

void PrintTo(const ScreenSizeCase &c, std::ostream *out) { *out << c.name; }

// GLTest is already a test fixture, so the parameter comes from WithParamInterface; TestWithParam
// would bring in testing::Test a second time.
class GizmoScreenSizeTest : public qv::test::GLTest,
                            public ::testing::WithParamInterface<ScreenSizeCase>
{
};

// A 200 x 200 frame through a 90° camera looking down -z at the gizmo.
TEST_P(GizmoScreenSizeTest, spansTheScreenSizeWhateverTheTargetScaleAndCameraDistance)
{
    const ScreenSizeCase &c = GetParam();
    GizmoOnTarget<GizmoBase> s;
    s.target->setLocalTransform(glm::scale(glm::mat4(1.0f), glm::vec3(c.targetScale)));
    // The sides are 2, 1 and 0.5, all different, so the expected scale also shows that the longest
    // side is the one measured.
    qv::test::addBox(s.gizmo, { -1.0f, -0.5f, -0.25f }, { 1.0f, 0.5f, 0.25f });
    s.gizmo->setScreenSize(c.screenSize);
    auto params = std::make_shared<sRenderingParams>();
    params->target = makeFramebuffer(QSize(200, 200));
    params->camera = std::make_shared<qv::test::FixedCamera>(
        glm::lookAt(glm::vec3(0, 0, c.cameraDistance), glm::vec3(0.0f), glm::vec3(0, 1, 0)),
        glm::perspective(glm::radians(90.0f), 1.0f, 0.1f, 100.0f));
    // The scale depends on the frame's size and camera, which arrive with prepare(), so the
    // transform is read only after it.
    s.gizmo->prepare(params);
    const glm::mat4 &world = s.gizmo->worldTransform();
    // The length of each of the first three columns is the scale along that axis; all three must
    // agree, so the gizmo is not distorted.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(glm::length(glm::vec3(world[axis])), c.expectedScale, 1e-5f);
    EXPECT_EQ(glm::vec3(world[3]), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Sizes, GizmoScreenSizeTest,
    ::testing::Values(ScreenSizeCase { "pixelOfOneHundredth", 100.0f, 1.0f, 1.0f, 0.5f },
        ScreenSizeCase { "pixelOfTwoHundredths", 100.0f, 2.0f, 1.0f, 1.0f },
        ScreenSizeCase { "scaledTarget", 100.0f, 1.0f, 3.0f, 0.5f },
        ScreenSizeCase { "noScreenSize", std::nullopt, 1.0f, 3.0f, 3.0f }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(GizmoBaseTest, measuresItsExtentOnceFromTheFirstProperBoxInItsOwnSpace)
{
    GizmoOnTarget<GizmoBase> s;
    // The offset of 5 on x must show up in the extent, while the target's own position and turn
    // must not.
    const auto part = qv::test::makeNode({ 5, 0, 0 });
    s.gizmo->addChild(part);
    // This box has no depth. The missing result is not remembered, so the extent can still be
    // measured once a proper box exists.
    const auto flat = qv::test::addBox(part, { 0, 0, 0 }, { 1, 1, 0 });
    EXPECT_FALSE(s.gizmo->extent()) << "flat boxes give none";
    flat->localBox = std::make_shared<AABB>(glm::vec3(0.0f), glm::vec3(1, 2, 3));
    // Spans -1 to 0 on each axis. Joined with the part's box, at 5..6, 0..2 and 0..3 in the
    // gizmo's space, it gives the 7 x 3 x 4 below.
    qv::test::addBox(s.gizmo, glm::vec3(-1.0f), glm::vec3(0.0f));
    ASSERT_TRUE(s.gizmo->extent());
    EXPECT_EQ(*s.gizmo->extent(), glm::vec3(7, 3, 4)) << "-1..6, -1..2, -1..3";
    // Measured again, this would reach x = 15 and give a width of 16; the first result stays
    // instead.
    flat->localBox = std::make_shared<AABB>(glm::vec3(0.0f), glm::vec3(10.0f));
    EXPECT_EQ(*s.gizmo->extent(), glm::vec3(7, 3, 4)) << "kept";
}

class GizmoBoxTest : public qv::test::GLTest
{
};

TEST_F(GizmoBoxTest, drawsTheTwelveEdgesWithTheMaterialAndWidth)
{
    const auto pipeline = std::make_shared<qv::test::TestPipeline>(backend());
    const auto material = ColorMaterial<SolidColorMarker>::create(pipeline, Qt::blue);
    const auto gizmo = GizmoBox::create(
        std::make_shared<AABB>(glm::vec3(0.0f), glm::vec3(1, 2, 3)), material, 2.0f);
    ASSERT_EQ(gizmo->components().size(), 1u);
    const auto lines = std::dynamic_pointer_cast<LinesComponent>(*gizmo->components().begin());
    ASSERT_TRUE(lines);
    // Twelve edges with two end points each; corners are repeated, not shared.
    EXPECT_EQ(lines->points().size(), 24u);
    EXPECT_EQ(lines->width(), 2.0f);
    EXPECT_EQ(lines->material(), material);
    EXPECT_FALSE(gizmo->screenSize());
    EXPECT_TRUE(gizmo->isActive());
}

struct EditCase
{
    const char *name;
    // Takes the controller interface, as handles do, and makes a single edit.
    std::function<void(IGizmoController &)> edit;
    glm::mat4 expected;
};

void PrintTo(const EditCase &c, std::ostream *out) { *out << c.name; }

class GizmoControlEditTest : public ::testing::TestWithParam<EditCase>
{
};

// Scale, then rotation, then translation, with three different scales so that a mixed-up axis
// shows in the result. Must stay below kZ, which it reads during static initialisation.
const glm::mat4 kTarget = translate({ 1, 2, 3 })
    * glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), kZ)
    * glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4));

TEST_P(GizmoControlEditTest, writesThroughTheTargetsEditHook)
{
    GizmoOnTarget<GizmoControl> s;
    s.target->setLocalTransform(kTarget);
    GetParam().edit(*s.gizmo);
    // Exactly one call: a single edit opens no begin and end pair by itself, and placing the
    // target with setLocalTransform() is not recorded.
    EXPECT_EQ(s.target->calls, (std::vector<std::string> { "edit" }));
    expectNear(s.target->worldTransform(), GetParam().expected);
}

// Works on its own copy, so kTarget stays unchanged for the other cases.
glm::mat4 withColumn3(glm::mat4 matrix, const glm::vec3 &at)
{
    matrix[3] = glm::vec4(at, 1.0f);
    return matrix;
}

INSTANTIATE_TEST_SUITE_P(Edits, GizmoControlEditTest,
    ::testing::Values(EditCase { "positionKeepsRotationAndScale",
                          [](IGizmoController &g) {
                              g.setPosition({ 5, 6, 7 });
                          },
                          withColumn3(kTarget, { 5, 6, 7 }) },
        EditCase { "rotationReplacesTheOldOne",
            [](IGizmoController &g) {
                // glm::quat takes w first, so this is a turn of 90° about X. It sends Y to Z and Z
                // to -Y: the columns become (2, 0, 0), (0, 0, 3) and (0, -4, 0). The old 30° about
                // Z is gone; scale and position stay.
                g.rotate(glm::quat(
                    std::cos(glm::radians(45.0f)), std::sin(glm::radians(45.0f)), 0.0f, 0.0f));
            },
            glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 0, 3, 0), glm::vec4(0, -4, 0, 0),
                glm::vec4(1, 2, 3, 1)) },
        EditCase { "identityRotationKeepsPositionAndScale",
            [](IGizmoController &g) { g.rotate(glm::quat(1, 0, 0, 0)); },
            translate({ 1, 2, 3 }) * glm::scale(glm::mat4(1.0f), glm::vec3(2, 3, 4)) }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(GizmoControlTest, withoutTargetOnlyTheWorldTransformComplains)
{
    GizmoControl gizmo;
    try {
        // The cast picks the controller's worldTransform(), which means the target's matrix and so
        // needs a target. The const cast at the end of the test picks the gizmo's own matrix,
        // which does not.
        static_cast<IGizmoController &>(gizmo).worldTransform();
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "GizmoControl::worldTransform() called on an un-attached gizmo.");
    }
    // Without a target, edits are dropped quietly and beginEdit() opens nothing, so isEditing()
    // stays false.
    gizmo.setPosition({ 1, 2, 3 });
    gizmo.rotate(glm::quat(0, 1, 0, 0));
    gizmo.beginEdit(nullptr);
    EXPECT_FALSE(gizmo.isEditing());
    gizmo.endEdit(nullptr);
    EXPECT_FALSE(gizmo.isEditing());
    expectNear(static_cast<const IVisualInstance3D &>(gizmo).worldTransform(), glm::mat4(1.0f));
}

} // namespace
