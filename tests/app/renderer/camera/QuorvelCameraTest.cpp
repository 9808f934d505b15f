// The preview camera on a clock the tests step by hand: the glide to the document camera and
// its end, the yaw seam, drags and the wheel writing the document camera, the clip-plane fit
// and the view-space bounds of boxes.
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/CameraMotionControllerRigid.h"
#include "app/renderer/core/AABB.h"
#include "app/renderer/scene/IMouseEventProcessor.h"

#include "tests/app/renderer/camera/CameraTestKit.h"
#include "tests/app/renderer/support/SceneDoubles.h"
#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace app::renderer;
using namespace std::chrono_literals;
using qv::test::FakeDocumentCamera;

namespace {

constexpr QSize kViewport(800, 600);

class QuorvelCameraTest : public ::testing::Test
{
protected:
    QuorvelCameraTest()
    {
        controller->setSmoothingTime(62);
        camera->setMotionController(controller);
        camera->setSmoothing(true);
        camera->followDocument(document);
        frame();
    }

    // One frame 16 ms after the previous one; true when the camera then asks for another.
    bool frame()
    {
        clock->advance(16ms);
        camera->prepare(qv::test::frameOf(camera, kViewport));
        return camera->update(16);
    }

    // Frames until the camera asks for no more (at most `cap`); how many it took.
    int glide(int cap = 1000)
    {
        int frames = 1;
        while (frame() && frames < cap)
            ++frames;
        return frames;
    }

    void press(const glm::vec2 &at)
    {
        camera->beginDrag(document, std::make_shared<sMouseAnchor>(at, 1));
    }

    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    std::shared_ptr<CameraMotionControllerReactive> controller
        = std::make_shared<CameraMotionControllerReactive>(clock);
    std::shared_ptr<QuorvelCamera> camera = std::make_shared<QuorvelCamera>(clock);
    FakeDocumentCamera document;
};

TEST_F(QuorvelCameraTest, theFirstPoseIsTakenAtOnce)
{
    EXPECT_TRUE(camera->smoother().current().nearlyEquals(document.pose));
    EXPECT_FALSE(camera->update(16));
    // Yaw 0, pitch 0: the eye sits on -x, looking along +x.
    EXPECT_NEAR(camera->position().x, -10.0f, 1e-4f);
    EXPECT_NEAR(camera->direction().x, 1.0f, 1e-6f);
}

TEST_F(QuorvelCameraTest, glidesToTheDocumentPoseThenAsksForNoMoreFrames)
{
    document.pose = { 30.0f, 20.0f, glm::vec3(1.0f, 2.0f, 3.0f), 40.0f };
    camera->followDocument(document);
    ASSERT_TRUE(frame()) << "a new document pose starts a glide";
    const sOrbitState early = camera->smoother().current();
    EXPECT_GT(early.yaw, 0.0f);
    EXPECT_LT(early.yaw, 30.0f) << "the first frame is on the way, not there";
    EXPECT_GT(early.distance, 10.0f);
    EXPECT_LT(early.distance, 40.0f);

    const int frames = glide();
    EXPECT_GT(frames, 5);
    EXPECT_LT(frames, 1000);
    EXPECT_TRUE(camera->smoother().current().nearlyEquals(document.pose));
    const glm::mat4 still = camera->viewMatrix();
    EXPECT_FALSE(frame()) << "at the pose the camera asks for no more frames";
    EXPECT_EQ(camera->viewMatrix(), still);
}

TEST_F(QuorvelCameraTest, idleTimeIsNotTakenAsTheFirstStep)
{
    clock->advance(10s);
    document.pose.yaw = 90.0f;
    camera->followDocument(document);
    frame();
    EXPECT_LT(camera->smoother().current().yaw, 45.0f) << "one 16 ms step, not ten seconds";
}

TEST_F(QuorvelCameraTest, tellsTheSceneTheViewChangedWhileItGlides)
{
    const auto scene = std::make_shared<qv::test::TestScene>();
    const auto root = std::make_shared<qv::test::TestNode>();
    scene->setRoot(root);
    const auto sceneFrame = [&] {
        clock->advance(16ms);
        camera->prepare(qv::test::frameOf(camera, kViewport, scene));
        return camera->update(16);
    };
    sceneFrame();
    EXPECT_TRUE(root->events.empty()) << "a still camera sends nothing";
    document.pose.distance = 20.0f;
    camera->followDocument(document);
    sceneFrame();
    EXPECT_EQ(root->events, std::vector<int> { int(eSceneEvent::ViewChanged) });
}

// Crossing the seam of the document's yaw during an orbit: the document goes from 179 to -179
// while the controller's yaw runs on to 181, and the glide turns 2 degrees, not 358.
TEST_F(QuorvelCameraTest, theGlideCrossesTheYawSeamTheShortWay)
{
    const auto rigid = std::make_shared<CameraMotionControllerRigid>();
    rigid->setHorizontalSensitivity(800.0f); // one degree per pixel
    camera->setMotionController(rigid);
    document.pose.yaw = 179.0f;
    camera->followDocument(document);
    glide();

    press({ 400, 300 });
    camera->drag(document, { 398, 300 }, { 800, 600 }, true);
    EXPECT_FLOAT_EQ(document.pose.yaw, -179.0f) << "the document keeps its yaw wrapped";
    camera->followDocument(document);
    frame();
    EXPECT_FLOAT_EQ(camera->smoother().target().yaw, 181.0f);
    float lowest = 360.0f;
    float highest = -360.0f;
    do {
        lowest = std::min(lowest, camera->smoother().current().yaw);
        highest = std::max(highest, camera->smoother().current().yaw);
    } while (frame());
    camera->endDrag();
    EXPECT_GE(lowest, 179.0f - 1e-3f);
    EXPECT_LE(highest, 181.0f + 0.1f);
    EXPECT_NEAR(camera->smoother().current().yaw, 181.0f, 1e-3f);
}

TEST_F(QuorvelCameraTest, aDocumentYawAwayFromTheControllersIsTakenAsItIs)
{
    document.pose.yaw = 120.0f;
    camera->followDocument(document);
    frame();
    EXPECT_FLOAT_EQ(camera->smoother().target().yaw, 120.0f);
}

// The controller's angles as the document receives them: yaw wrapped into [-180, 180], pitch
// clamped to +-90, yaw written before pitch.
struct OrbitCase
{
    const char *name;
    glm::vec2 pointerOffset; // pixels; one degree each with the test's sensitivities
    float yaw;
    float pitch;
};

void PrintTo(const OrbitCase &c, std::ostream *out) { *out << c.name; }

class OrbitWriteTest : public QuorvelCameraTest, public ::testing::WithParamInterface<OrbitCase>
{
};

TEST_P(OrbitWriteTest, writesWrappedYawAndClampedPitch)
{
    const auto rigid = std::make_shared<CameraMotionControllerRigid>();
    rigid->setHorizontalSensitivity(800.0f);
    rigid->setVerticalSensitivity(600.0f);
    camera->setMotionController(rigid);
    press({ 400, 300 });
    document.writes.clear();
    camera->drag(document, glm::vec2(400, 300) + GetParam().pointerOffset, { 800, 600 }, true);
    EXPECT_FLOAT_EQ(document.pose.yaw, GetParam().yaw);
    EXPECT_FLOAT_EQ(document.pose.pitch, GetParam().pitch);
    EXPECT_EQ(document.writes, (std::vector<std::string> { "yaw", "pitch" }));
}

INSTANTIATE_TEST_SUITE_P(Angles, OrbitWriteTest,
    ::testing::Values(OrbitCase { "plain", { -30, 20 }, 30, 20 },
        OrbitCase { "yaw540", { -540, 0 }, 180, 0 },
        OrbitCase { "yawMinus200", { 200, 0 }, 160, 0 },
        OrbitCase { "pitchOver90", { 0, 120 }, 0, 90 },
        OrbitCase { "pitchUnderMinus90", { 0, -100 }, 0, -90 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(QuorvelCameraTest, orbitingWithoutControllerThrows)
{
    camera->setMotionController(nullptr);
    press({ 0, 0 });
    try {
        camera->drag(document, { 5, 5 }, { 800, 600 }, true);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Camera doesn't have motion controller.");
    }
    EXPECT_TRUE(document.writes.empty());
}

// Seen from yaw 0, pitch 0 at distance 10 the camera's right axis is -y and its up axis +z;
// a pan moves the centre from where it was at the press so the content follows the pointer.
TEST_F(QuorvelCameraTest, panningMovesTheCentreFromThePressSoTheContentFollows)
{
    press({ 400, 300 });
    camera->drag(document, { 440, 330 }, { 800, 600 }, false);
    camera->drag(document, { 480, 360 }, { 800, 600 }, false);
    const float tanHalf = std::tan(glm::radians(20.0f));
    const float right = 10.0f * (2.0f * 80.0f / 800.0f) * (800.0f / 600.0f) * tanHalf;
    const float up = 10.0f * (2.0f * 60.0f / 600.0f) * tanHalf;
    EXPECT_NEAR(document.pose.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(document.pose.center.y, right, 1e-4f);
    EXPECT_NEAR(document.pose.center.z, up, 1e-4f);
    EXPECT_EQ(document.writes, (std::vector<std::string> { "center", "center" }));
}

TEST_F(QuorvelCameraTest, aPressEndsTheGlideWhereTheDocumentIs)
{
    document.pose.yaw = 60.0f;
    camera->followDocument(document);
    ASSERT_TRUE(frame());
    press({ 10, 10 });
    EXPECT_TRUE(camera->smoother().current().nearlyEquals(document.pose));
    EXPECT_FALSE(frame());
}

// With smoothing off an orbit drag shows each pose in the next frame, while the wheel still
// glides.
TEST_F(QuorvelCameraTest, withoutSmoothingOrbitingJumpsButZoomingGlides)
{
    camera->setSmoothing(false);
    press({ 400, 300 });
    clock->advance(16ms);
    camera->drag(document, { 300, 300 }, { 800, 600 }, true);
    camera->followDocument(document);
    EXPECT_FALSE(frame());
    EXPECT_NEAR(camera->smoother().current().yaw, document.pose.yaw, 1e-4f);
    camera->endDrag();

    camera->zoom(document, nullptr, 240.0f);
    camera->followDocument(document);
    EXPECT_TRUE(frame());
    EXPECT_LT(camera->smoother().current().distance, document.pose.distance);
}

// The wheel: 1.07 per notch, out with a positive delta, never out beyond the distance from
// which the content box still fills the view (none for an empty box, no box, or a viewport so
// tall that the limit's angle passes a quarter turn); a real box of zero size keeps its limit.
struct ZoomCase
{
    const char *name;
    float delta;
    bool withBox;
    glm::vec3 boxMin;
    glm::vec3 boxMax;
    QSize viewport;
    float expected;
};

void PrintTo(const ZoomCase &c, std::ostream *out) { *out << c.name; }

class ZoomTest : public QuorvelCameraTest, public ::testing::WithParamInterface<ZoomCase>
{
};

TEST_P(ZoomTest, writesTheNewDistance)
{
    const ZoomCase &c = GetParam();
    camera->setZoomLimitFactor(0.75f);
    camera->prepare(qv::test::frameOf(camera, c.viewport));
    std::shared_ptr<IAABB> box;
    if (c.withBox)
        box = std::make_shared<AABB>(c.boxMin, c.boxMax);
    camera->zoom(document, box, c.delta);
    EXPECT_NEAR(document.pose.distance, c.expected, 1e-3f);
    EXPECT_EQ(document.writes, (std::vector<std::string> { "distance" }));
}

// 800 x 600 with 40 degrees: the limit is reach / tan(30 degrees x 0.75).
const float kLimitTangent = std::tan(glm::radians(30.0f * 0.75f));

INSTANTIATE_TEST_SUITE_P(Wheel, ZoomTest,
    ::testing::Values(ZoomCase { "outOneNotch", 120, false, {}, {}, kViewport, 10.7f },
        ZoomCase { "inTwoNotches", -240, false, {}, {}, kViewport, 10.0f / (1.07f * 1.07f) },
        ZoomCase {
            "outWithinTheLimit", 120, true, glm::vec3(-10), glm::vec3(10), kViewport, 10.7f },
        ZoomCase { "outStopsAtTheLimit", 120, true, glm::vec3(-1), glm::vec3(1), kViewport,
            2.0f / kLimitTangent },
        ZoomCase {
            "zeroSizeBoxOnTheCentre", 120, true, glm::vec3(0), glm::vec3(0), kViewport, 0.0f },
        ZoomCase {
            "emptyBoxSetsNoLimit", 120, true, glm::vec3(1), glm::vec3(-1), kViewport, 10.7f },
        ZoomCase { "tallViewportSetsNoLimit", 120, true, glm::vec3(-1), glm::vec3(1),
            QSize(100, 1000), 10.7f }),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(QuorvelCameraTest, clipPlanesFitTheDepthRangeWithinTheLimits)
{
    camera->setNearLimit(1.0f);
    camera->setFarLimit(1000.0f);
    camera->setDepthRange(5.0f, 50.0f);
    EXPECT_FLOAT_EQ(camera->nearZ(), 4.9f);
    EXPECT_FLOAT_EQ(camera->farZ(), 50.1f);
    const glm::mat4 fitted = camera->projectionMatrix();
    EXPECT_FLOAT_EQ(fitted[3][2], -2.0f * 50.1f * 4.9f / (50.1f - 4.9f));

    camera->setDepthRange(0.5f, 5000.0f);
    EXPECT_FLOAT_EQ(camera->nearZ(), 1.0f);
    EXPECT_FLOAT_EQ(camera->farZ(), 1000.0f);

    camera->setNearLimit(2.0f);
    camera->setFarLimit(300.0f);
    EXPECT_FLOAT_EQ(camera->nearZ(), 1.0f) << "limits apply from the next fit";
    camera->setDepthRange(camera->nearLimit(), camera->farLimit());
    EXPECT_FLOAT_EQ(camera->nearZ(), 2.0f);
    EXPECT_FLOAT_EQ(camera->farZ(), 300.0f);
    EXPECT_EQ(camera->viewProjectionMatrix(), camera->projectionMatrix() * camera->viewMatrix());
}

TEST_F(QuorvelCameraTest, viewSpaceBoundsOfBoxes)
{
    // The eye at (-10, 0, 0) looks along +x.
    const sViewSpaceAABB none = camera->viewSpaceAABB(nullptr);
    EXPECT_TRUE(none.visible);
    EXPECT_EQ(none.nearDepth, 0.0f);
    EXPECT_EQ(none.farDepth, 0.0f);

    const sViewSpaceAABB ahead
        = camera->viewSpaceAABB(std::make_shared<AABB>(glm::vec3(-1), glm::vec3(1)));
    EXPECT_TRUE(ahead.visible);
    EXPECT_NEAR(ahead.nearDepth, 9.0f, 1e-4f);
    EXPECT_NEAR(ahead.farDepth, 11.0f, 1e-4f);

    const sViewSpaceAABB behind = camera->viewSpaceAABB(
        std::make_shared<AABB>(glm::vec3(-30, -1, -1), glm::vec3(-20, 1, 1)));
    EXPECT_FALSE(behind.visible);
}

} // namespace
