/*
 * Holds parseCreaseAnimation() to a table of texts, each with the keyframes it must give or the
 * reason it is rejected. A blank text folds from 0 to the crease angle between times 0 and 1, a
 * lone number is a fold order, and text with colons lists time:angle pairs. Every row is parsed
 * with and without an error string, and a rejected text gives no keyframes. NaN, which equality
 * cannot check, and the overload that takes a whole Fold have a test of their own.
 */
#include "fold/animation/parseCreaseAnimation.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using dielines::CreaseKeyframes;
using dielines::parseCreaseAnimation;

namespace {

struct AnimationCase
{
    const char *what;
    double angle;
    const char *text;
    CreaseKeyframes keyframes; // empty: rejected
    const char *error; // the rejection reason, "" when accepted
};

std::ostream &operator<<(std::ostream &out, const AnimationCase &c)
{
    return out << '"' << c.text << "\" at " << c.angle;
}

class CreaseAnimationText : public ::testing::TestWithParam<AnimationCase>
{
};

TEST_P(CreaseAnimationText, givesKeyframesOrReason)
{
    const AnimationCase &c = GetParam();
    // Starts out filled, so an accepted text has to clear the error and not merely leave it alone.
    std::string error = "stale";
    EXPECT_EQ(parseCreaseAnimation(c.angle, c.text, &error), c.keyframes);
    EXPECT_EQ(error, c.error);
    // The error is only a diagnostic: the keyframes do not depend on asking for it.
    EXPECT_EQ(parseCreaseAnimation(c.angle, c.text), c.keyframes);
}

// Order n folds between times n - 1 and n, so 3 gives 2 and 3. A number ends at the first
// character that cannot continue it: 2.5 is order 2, and 0x1p3 is time 0. The largest order needs
// care, as 2147483646 and 2147483647 both round to 2147483648 as floats. Keyframes stay in text
// order, even when times fall. The first fault from the left gives the reason, so in 0:0 5 x:1 the
// 5 is reported before x is read.
const AnimationCase kCases[] = {
    // Default animation
    { "empty", 90, "", { { 0, 0 }, { 1, 90 } }, "" },
    { "three blanks", 90, "   ", { { 0, 0 }, { 1, 90 } }, "" },
    { "blanks of every kind", -45, " \t\n\v\f\r", { { 0, 0 }, { 1, -45 } }, "" },
    // Fold order
    { "order 1", -90, "1", { { 0, 0 }, { 1, -90 } }, "" },
    { "order 3", -90, "3", { { 2, 0 }, { 3, -90 } }, "" },
    { "order with plus and blanks", 30, "\t+4 ", { { 3, 0 }, { 4, 30 } }, "" },
    { "order 2.5 reads 2", 60, "2.5", { { 1, 0 }, { 2, 60 } }, "" },
    { "order 3x reads 3", 60, "3x", { { 2, 0 }, { 3, 60 } }, "" },
    { "largest order", 90, "2147483647", { { 2147483646.f, 0 }, { 2147483647.f, 90 } }, "" },
    { "order 0", 90, "0", {}, "invalid order" },
    { "order -2", 90, "-2", {}, "invalid order" },
    { "order abc", 90, "abc", {}, "invalid number" },
    { "order beyond 32 bits", 90, "99999999999", {}, "invalid number" },
    { "order with two signs", 90, "+-3", {}, "invalid number" },
    // Keyframes
    { "two keyframes", 45, "0:0 1:90", { { 0, 0 }, { 1, 90 } }, "" },
    { "keyframes keep their order", 45, "1:90 0:0", { { 1, 90 }, { 0, 0 } }, "" },
    { "one keyframe", 45, "0.5:45", { { 0.5f, 45 } }, "" },
    { "negative angle", 45, "0:-30", { { 0, -30 } }, "" },
    { "tab and line feed", 45, "0:0\t2:180\n", { { 0, 0 }, { 2, 180 } }, "" },
    { "exponent", 45, "1e1:5", { { 10, 5 } }, "" },
    { "second colon ends the angle", 45, "1:2:3", { { 1, 2 } }, "" },
    { "unit after the angle", 45, "0:45deg", { { 0, 45 } }, "" },
    { "signs and bare decimal points", 45, "+.5:+5. 2:-.25", { { 0.5f, 5 }, { 2, -0.25f } }, "" },
    { "minus zero time passes", 45, "-0:10", { { -0.0f, 10 } }, "" },
    { "infinite words", 45, "INF:-Infinity",
        { { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() } },
        "" },
    { "hexadecimal is not a number form", 45, "0x1p3:7", { { 0, 7 } }, "" },
    { "second token without colon", 45, "0:0 1", {}, "colon missed" },
    { "negative time", 45, "-1:30", {}, "negative keyframe" },
    { "negative time after good ones", 45, "0:0 1:90 -2:0", {}, "negative keyframe" },
    { "negative infinite time", 45, "0:0 -inf:0", {}, "negative keyframe" },
    { "time is no number", 45, "x:10", {}, "invalid number" },
    { "time missing", 45, ":10", {}, "invalid number" },
    { "angle missing", 45, "1:", {}, "invalid number" },
    { "time beyond float", 45, "1e39:0", {}, "invalid number" },
    { "angle beyond float", 45, "0:0 1:-1e39", {}, "invalid number" },
    { "colon missed wins over a later bad number", 45, "0:0 5 x:1", {}, "colon missed" },
    // The crease angle itself must fit a float where it is used.
    { "angle beyond float in the default", 1e300, "", {}, "invalid number" },
    { "angle beyond float unused by keyframes", 1e300, "0:0 1:90", { { 0, 0 }, { 1, 90 } }, "" },
};

INSTANTIATE_TEST_SUITE_P(
    Texts, CreaseAnimationText, ::testing::ValuesIn(kCases), qv::test::NameFromWhat());

TEST(CreaseAnimationSpecialValues, nanTimePassesAndCreaseRecordsAreRead)
{
    // NaN is unequal to itself, so a table row could not match. It is not below zero either, so
    // -NaN is not rejected as a negative time.
    const CreaseKeyframes nanTime = parseCreaseAnimation(0, "nan:5 -NaN:6");
    ASSERT_EQ(nanTime.size(), 2u);
    EXPECT_TRUE(std::isnan(nanTime[0].first));
    EXPECT_EQ(nanTime[0].second, 5.0f);
    EXPECT_TRUE(std::isnan(nanTime[1].first));

    // A NaN crease angle goes through as the folded angle, like any other value.
    const CreaseKeyframes nanAngle = parseCreaseAnimation(std::nan(""), "");
    ASSERT_EQ(nanAngle.size(), 2u);
    EXPECT_TRUE(std::isnan(nanAngle[1].second));

    quorvel::Fold fold;
    fold.angle = 120.25;
    fold.animation = "2";
    // 120.25 has an exact float value, so the comparison needs no tolerance.
    EXPECT_EQ(parseCreaseAnimation(fold), (CreaseKeyframes { { 1, 0 }, { 2, 120.25f } }));
    fold.animation = "0:0 1";
    std::string error;
    EXPECT_TRUE(parseCreaseAnimation(fold, &error).empty());
    EXPECT_EQ(error, "colon missed");
}

} // namespace
