// The orbit controllers: the rigid mapping of pointer travel to angles, and the reactive one,
// whose angles follow the same travel while its smoothing time drops for fast pointer events.
// Time comes from a clock the tests step by hand.
#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/CameraMotionControllerRigid.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace app::renderer;
using namespace std::chrono_literals;

namespace {

struct RigidCase
{
    const char *name;
    glm::vec2 press;
    glm::vec2 viewport;
    glm::vec2 pointer;
    glm::vec2 base;
    glm::vec2 expected;
};

void PrintTo(const RigidCase &c, std::ostream *out) { *out << c.name; }

class RigidControllerTest : public ::testing::TestWithParam<RigidCase>
{
};

TEST_P(RigidControllerTest, mapsTheOffsetFromThePressToAngles)
{
    const RigidCase &c = GetParam();
    CameraMotionControllerRigid controller;
    controller.reset(c.base, c.press);
    EXPECT_EQ(controller.angles(), c.base) << "no motion yet";
    controller.move(c.pointer, c.viewport);
    EXPECT_NEAR(controller.angles().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(controller.angles().y, c.expected.y, 1e-4f);
    // Only the last position counts: back at the press the angles are the base ones again.
    controller.move(c.press, c.viewport);
    EXPECT_EQ(controller.angles(), c.base);
}

INSTANTIATE_TEST_SUITE_P(Moves, RigidControllerTest,
    ::testing::Values(
        // Right lowers the yaw (720 degrees per width), up lowers the pitch (360 per height).
        RigidCase { "rightAndUp", { 100, 100 }, { 800, 600 }, { 200, 40 }, { 10, 20 },
            { 10 - 90, 20 - 36 } },
        RigidCase { "leftAndDown", { 400, 100 }, { 800, 600 }, { 0, 400 }, { 0, 0 }, { 360, 180 } },
        RigidCase {
            "stillAtThePress", { 50, 50 }, { 100, 100 }, { 50, 50 }, { -30, 45 }, { -30, 45 } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CameraMotionController, defaultsAndAccessors)
{
    CameraMotionControllerRigid rigid;
    EXPECT_EQ(rigid.smoothingTime(), 0);
    EXPECT_EQ(rigid.horizontalSensitivity(), 720.0f);
    EXPECT_EQ(rigid.verticalSensitivity(), 360.0f);
    rigid.setHorizontalSensitivity(360.0f);
    rigid.reset({ 0, 0 }, { 0, 0 });
    rigid.move({ 100, 0 }, { 100, 100 });
    EXPECT_FLOAT_EQ(rigid.angles().x, -360.0f) << "the sensitivity is read at the move";

    CameraMotionControllerReactive reactive(std::make_shared<qv::test::ManualClock>());
    EXPECT_EQ(reactive.accelerationLimit(), 2.0f);
    EXPECT_EQ(reactive.accelerationPower(), 1.0f);
    reactive.setSmoothingTime(62);
    EXPECT_EQ(reactive.smoothingTime(), 62);
}

// The camera holds its controller by a pointer to the interface: deleting through it must
// run the whole controller's destructor.
TEST(CameraMotionController, isDestroyedThroughItsInterface)
{
    static_assert(std::has_virtual_destructor_v<ICameraMotionController>);
    const auto clock = std::make_shared<qv::test::ManualClock>();
    std::unique_ptr<ICameraMotionController> controller
        = std::make_unique<CameraMotionControllerReactive>(clock);
    EXPECT_EQ(clock.use_count(), 2);
    controller.reset();
    EXPECT_EQ(clock.use_count(), 1) << "the reactive controller's members were destroyed";
}

class ReactiveControllerTest : public ::testing::Test
{
protected:
    ReactiveControllerTest() { controller->setSmoothingTime(62); }

    // One pointer event `interval` after the previous sample, sampled at once.
    glm::vec2 moveAfter(std::chrono::milliseconds interval, const glm::vec2 &to)
    {
        clock->advance(interval);
        controller->move(to, kViewport);
        return controller->angles();
    }

    static constexpr glm::vec2 kViewport { 800.0f, 600.0f };
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    std::shared_ptr<CameraMotionControllerReactive> controller
        = std::make_shared<CameraMotionControllerReactive>(clock);
};

TEST_F(ReactiveControllerTest, anglesFollowTheTotalTravelLikeTheRigidController)
{
    CameraMotionControllerRigid rigid;
    rigid.reset({ 10, 20 }, { 100, 100 });
    controller->reset({ 10, 20 }, { 100, 100 });
    EXPECT_EQ(controller->angles(), glm::vec2(10, 20)) << "no sample right after the press";
    const glm::vec2 path[] = { { 120, 90 }, { 180, 60 }, { 150, 70 }, { 200, 40 } };
    for (const glm::vec2 &point : path) {
        rigid.move(point, kViewport);
        const glm::vec2 angles = moveAfter(3ms, point);
        EXPECT_NEAR(angles.x, rigid.angles().x, 1e-3f);
        EXPECT_NEAR(angles.y, rigid.angles().y, 1e-3f);
    }
    EXPECT_NEAR(controller->angles().x, 10.0f - 90.0f, 1e-3f);
    EXPECT_NEAR(controller->angles().y, 20.0f - 36.0f, 1e-3f);
}

TEST_F(ReactiveControllerTest, motionThatReturnsToItsStartIsStillSampled)
{
    controller->reset({ 5, 5 }, { 100, 100 });
    clock->advance(5ms);
    controller->move({ 140, 100 }, kViewport);
    controller->move({ 100, 100 }, kViewport);
    EXPECT_EQ(controller->angles(), glm::vec2(5, 5)) << "no angle change";
    EXPECT_EQ(controller->smoothingTime(), 54) << "a sample 5 ms after the press was taken";
}

TEST_F(ReactiveControllerTest, stopReturnsToTheRestingSmoothingTime)
{
    controller->reset({ 0, 0 }, { 0, 0 });
    moveAfter(5ms, { 10, 0 });
    EXPECT_LT(controller->smoothingTime(), 62);
    controller->stop();
    EXPECT_EQ(controller->smoothingTime(), 62);
}

// The multiplier after one sample, given the event interval and the profile's acceleration:
// the reported smoothing time is 62 ms divided by it.
struct SampleCase
{
    const char *name;
    int intervalMs;
    float limit;
    float power;
    std::int64_t expected;
};

void PrintTo(const SampleCase &c, std::ostream *out) { *out << c.name; }

class ReactiveSampleTest : public ReactiveControllerTest,
                           public ::testing::WithParamInterface<SampleCase>
{
};

TEST_P(ReactiveSampleTest, fasterEventsShortenTheSmoothing)
{
    const SampleCase &c = GetParam();
    controller->setAccelerationLimit(c.limit);
    controller->setAccelerationPower(c.power);
    controller->reset({ 0, 0 }, { 0, 0 });
    moveAfter(std::chrono::milliseconds(c.intervalMs), { 8, 8 });
    EXPECT_EQ(controller->smoothingTime(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Intervals, ReactiveSampleTest,
    ::testing::Values(
        // Ratio 15 / 20 = 0.75 counts as 1: the multiplier stays 1.
        SampleCase { "slowerThanTheReference", 20, 2.0f, 1.0f, 62 },
        SampleCase { "atTheReference", 15, 2.0f, 1.0f, 62 },
        // Ratio 3, clamped to 2; one spring step of 5 ms takes the multiplier to 1.145.
        SampleCase { "fast", 5, 2.0f, 1.0f, 54 },
        // The profile's values: 3^2.5 clamped to 4; the multiplier reaches 1.435.
        SampleCase { "fastWithTheProfile", 5, 4.0f, 2.5f, 43 },
        // 0 ms counts as 1 for the ratio, but a spring step of no time moves nothing.
        SampleCase { "noTimeAtAll", 0, 2.0f, 1.0f, 62 }),
    [](const auto &row) { return std::string(row.param.name); });

// A fast sample (value 2) followed by one after `gap`: within the 45 ms window it still sets
// the peak the multiplier is pulled to, from 45 ms on it no longer counts.
struct WindowCase
{
    const char *name;
    int gapMs;
    std::int64_t expected;
};

void PrintTo(const WindowCase &c, std::ostream *out) { *out << c.name; }

class ReactiveWindowTest : public ReactiveControllerTest,
                           public ::testing::WithParamInterface<WindowCase>
{
};

TEST_P(ReactiveWindowTest, oldSamplesLeaveThePeak)
{
    controller->reset({ 0, 0 }, { 0, 0 });
    moveAfter(5ms, { 4, 0 });
    moveAfter(std::chrono::milliseconds(GetParam().gapMs), { 8, 0 });
    EXPECT_EQ(controller->smoothingTime(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ReactiveWindowTest,
    ::testing::Values(
        WindowCase { "insideTheWindow", 44, 31 }, WindowCase { "atTheWindow", 45, 59 }),
    [](const auto &row) { return std::string(row.param.name); });

// The tracker is the controller's own member: it must not keep the controller alive.
TEST_F(ReactiveControllerTest, theTrackerDoesNotKeepTheControllerAlive)
{
    controller->reset({ 0, 0 }, { 0, 0 });
    moveAfter(5ms, { 4, 0 });
    const std::weak_ptr<CameraMotionControllerReactive> watch = controller;
    controller.reset();
    EXPECT_TRUE(watch.expired());
}

} // namespace
