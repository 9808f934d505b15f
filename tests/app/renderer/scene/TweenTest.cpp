// The colour fade's animation on a hand-stepped clock: values along the way, the finish that
// writes exactly the end value, and what an empty callback does.
#include "app/renderer/scene/Tween.h"

#include "tests/support/ManualClock.h"

#include <gtest/gtest.h>

#include <glm/vec4.hpp>

using namespace app::renderer;
using namespace std::chrono_literals;

namespace {

// What a tween animates: an id for its key and the value its setter writes.
struct Swatch
{
    // Ends up in the tween's key, which one test below expects to be { 7, "color" }.
    std::uint64_t id() const { return 7; }
    // No blend of red and blue has a negative component, so -1 still standing means that the
    // setter never ran.
    glm::vec4 value { -1.0f };
    int writes = 0;
};

using SwatchTween = Tween<Swatch, glm::vec4>;

// Both ends have alpha 1, so a blend of them keeps alpha at 1 and just red and blue move.
const glm::vec4 kRed(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Weighs the two ends by t, which is 0 at the start and 1 at the end: 99 ms into 100 ms gives t =
// 0.99, so red 0.01 and blue 0.99.
glm::vec4 linear(const sAnimationParams<glm::vec4> &range, double t)
{
    return range.from * (1.0f - float(t)) + range.to * float(t);
}

void write(const std::shared_ptr<Swatch> &swatch, const glm::vec4 &value)
{
    swatch->value = value;
    ++swatch->writes;
}

struct FadeCase
{
    // Becomes part of the gtest test name, so it may hold only letters, digits and underscores.
    const char *name;
    std::chrono::milliseconds after;
    glm::vec4 expected; // the value written by apply; -1 everywhere: nothing written
    bool changed;
    bool finished;
};

// gtest finds this through the argument's namespace, so it has to stay beside FadeCase; without it
// a failing row is printed as raw bytes.
void PrintTo(const FadeCase &c, std::ostream *out) { *out << c.name; }

class TweenFadeTest : public ::testing::TestWithParam<FadeCase>
{
};

TEST_P(TweenFadeTest, givesTheValueOfItsOwnClock)
{
    const FadeCase &c = GetParam();
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    SwatchTween fade(
        swatch, "color", { kRed, kBlue, 100ms }, linear, write, nullptr, nullptr, nullptr, clock);
    fade.start();
    // Time passes here and nowhere else, so the result of update depends on the row alone and not
    // on how fast the test runs.
    clock->advance(c.after);
    // The tick's elapsed time is not what the fade goes by.
    EXPECT_EQ(fade.update(5000), c.changed);
    EXPECT_EQ(fade.isFinished(), c.finished);
    // update works the value out and apply hands it to the setter. In the atStart row update found
    // no change, so apply must leave the -1 in place.
    fade.apply();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(swatch->value[i], c.expected[i], 1e-6f) << "component " << i;
    // With no update in between there is nothing new to write. The limit is "at most 1" because
    // the atStart row never writes at all.
    fade.apply();
    EXPECT_LE(swatch->writes, 1) << "a value is written once";
}

// The 99 ms and 100 ms rows sit on either side of the end, which shows that reaching the duration
// exactly already counts as finished. A late update, 1 s into a 100 ms fade, gives the end value
// and does not overshoot.
INSTANTIATE_TEST_SUITE_P(Fades, TweenFadeTest,
    ::testing::Values(FadeCase { "atStart", 0ms, glm::vec4(-1.0f), false, false },
        FadeCase { "halfway", 50ms, glm::vec4(0.5f, 0.0f, 0.5f, 1.0f), true, false },
        FadeCase { "justBeforeTheEnd", 99ms, glm::vec4(0.01f, 0.0f, 0.99f, 1.0f), true, false },
        FadeCase { "atTheEnd", 100ms, kBlue, true, true },
        FadeCase { "wellPastTheEnd", 1s, kBlue, true, true }),
    [](const auto &row) { return std::string(row.param.name); });

// At t = 1 this interpolator would give 3 in every component. The exact comparison with kBlue
// shows that the last value comes from the range and not from the interpolator.
TEST(TweenTest, finishesOnExactlyTheEndValueWhateverTheInterpolatorGives)
{
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    SwatchTween fade(
        swatch, "color", { kRed, kBlue, 100ms },
        [](const sAnimationParams<glm::vec4> &, double t) { return glm::vec4(float(t) * 3.0f); },
        write, nullptr, nullptr, nullptr, clock);
    fade.start();
    clock->advance(100ms);
    EXPECT_TRUE(fade.update(0));
    fade.apply();
    EXPECT_EQ(swatch->value, kBlue);
}

// The finish test runs once per update and gets the raw progress, which may pass 1, and the eased
// progress held at 1. Here the raw values are 0.5, 1.5 and 2.0.
TEST(TweenTest, easingFinishTestAndChangeTestDecideWhenGiven)
{
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    std::vector<std::pair<double, double>> progress;
    SwatchTween fade(
        swatch, "color", { kRed, kBlue, 100ms }, linear, write,
        [](double raw) { return raw * raw; },
        [&](double raw, double clamped) {
            progress.emplace_back(raw, clamped);
            return raw >= 2.0;
        },
        [](const glm::vec4 &, const glm::vec4 &) { return false; }, clock);
    fade.start();
    clock->advance(50ms);
    EXPECT_FALSE(fade.update(0)) << "the change test says nothing changed";
    fade.apply();
    EXPECT_EQ(swatch->writes, 0);
    // Now 150 ms have passed, so raw is 1.5. The default would have finished at 1.0, but a given
    // finish test replaces that rule.
    clock->advance(100ms);
    EXPECT_FALSE(fade.update(0));
    EXPECT_FALSE(fade.isFinished()) << "the finish test waits for twice the duration";
    // At 200 ms raw reaches 2.0 and the tween finishes. update then reports a change even though
    // the change test still says no, so the end value is not lost.
    clock->advance(50ms);
    EXPECT_TRUE(fade.update(0));
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_DOUBLE_EQ(progress[0].first, 0.5);
    EXPECT_DOUBLE_EQ(progress[0].second, 0.25) << "eased";
    EXPECT_DOUBLE_EQ(progress[1].second, 1.0) << "clamped";
}

// Had the second start kept the first start time, 80 + 50 = 130 ms would be past the end and the
// value blue. Half red and half blue shows that just the last 50 ms count.
TEST(TweenTest, restartsFromTheBeginningAndStopsWithoutWriting)
{
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    SwatchTween fade(
        swatch, "color", { kRed, kBlue, 100ms }, linear, write, nullptr, nullptr, nullptr, clock);
    EXPECT_EQ(fade.key(), (sAnimationKey { 7, "color" }));
    fade.start();
    clock->advance(80ms);
    fade.start();
    clock->advance(50ms);
    fade.update(0);
    fade.apply();
    EXPECT_EQ(swatch->value, glm::vec4(0.5f, 0.0f, 0.5f, 1.0f));
    // Stopping marks the tween finished but does not jump to the end value, so the count stays at
    // the one write made above.
    fade.stop();
    EXPECT_TRUE(fade.isFinished());
    EXPECT_EQ(swatch->writes, 1);
}

// The clock is not advanced: with no duration the tween is over at once, whereas a 100 ms fade at
// the same moment reports no change.
TEST(TweenTest, aZeroDurationFinishesAtTheFirstUpdate)
{
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    SwatchTween fade(
        swatch, "color", { kRed, kBlue, 0ms }, linear, write, nullptr, nullptr, nullptr, clock);
    fade.start();
    EXPECT_TRUE(fade.update(0));
    EXPECT_TRUE(fade.isFinished());
}

// Construction and start accept the empty callbacks. Each one fails when it is first called: the
// interpolator in update, the setter in apply.
TEST(TweenTest, missingInterpolatorOrSetterThrowsBadFunctionCall)
{
    const auto clock = std::make_shared<qv::test::ManualClock>();
    const auto swatch = std::make_shared<Swatch>();
    SwatchTween noInterpolator(
        swatch, "color", { kRed, kBlue, 100ms }, nullptr, write, nullptr, nullptr, nullptr, clock);
    noInterpolator.start();
    EXPECT_THROW(noInterpolator.update(0), std::bad_function_call);
    SwatchTween noSetter(
        swatch, "color", { kRed, kBlue, 100ms }, linear, nullptr, nullptr, nullptr, nullptr, clock);
    noSetter.start();
    // Without some progress update would find no change, and apply would have no value to pass to
    // the empty setter.
    clock->advance(10ms);
    noSetter.update(0);
    EXPECT_THROW(noSetter.apply(), std::bad_function_call);
}

} // namespace
