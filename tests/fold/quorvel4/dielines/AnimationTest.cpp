/*
 * Checks keyframed folding from the single crease up to the whole dieline. Keys added to a crease
 * must land in time order, since an angle is read by blending between neighbouring keys. The
 * dieline tests then key creases by name and read the result back through keysOf, which flattens a
 * crease's keys into pairs that compare exactly.
 */
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace dielines;

namespace {

std::vector<std::pair<float, float>> keysOf(const Crease &crease)
{
    std::vector<std::pair<float, float>> keys;
    // A crease has no animation until its first key, so one never keyed yields an empty list.
    if (crease.animation) {
        for (const Keyframe &key : crease.animation->keyframes)
            keys.emplace_back(key.time, key.angle);
    }
    return keys;
}

using Keys = std::vector<std::pair<float, float>>;

TEST(CreaseKeyframes, stayTimeSortedAndEqualTimesGoFirst)
{
    Crease crease;
    EXPECT_FALSE(crease.animation);
    crease.addKeyframe(1.0f, 90.0f);
    crease.addKeyframe(0.0f, 0.0f);
    EXPECT_EQ(keysOf(crease), (Keys { { 0.0f, 0.0f }, { 1.0f, 90.0f } }));
    // Time 1 is already taken by 90: the new key neither replaces it nor follows it, but goes in
    // before it.
    crease.addKeyframe(1.0f, 45.0f);
    EXPECT_EQ(keysOf(crease), (Keys { { 0.0f, 0.0f }, { 1.0f, 45.0f }, { 1.0f, 90.0f } }));
    EXPECT_FLOAT_EQ(crease.animation->duration(), 1.0f);
}

struct AngleCase
{
    float time;
    float angle;
};

void PrintTo(const AngleCase &c, std::ostream *out) { *out << "time " << c.time; }

class AngleAt : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(AngleAt, clampsAtTheEndsAndInterpolatesBetween)
{
    Animation animation;
    // Uneven spans and a falling one: time 2 is halfway from 1 to 3, so 90 and -30 blend to 30.
    animation.keyframes = { { 0.0f, 0.0f }, { 1.0f, 90.0f }, { 3.0f, -30.0f } };
    EXPECT_FLOAT_EQ(animation.angleAt(GetParam().time), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Times, AngleAt,
    ::testing::Values(AngleCase { -1.0f, 0.0f }, AngleCase { 0.0f, 0.0f },
        AngleCase { 0.5f, 45.0f }, AngleCase { 1.0f, 90.0f }, AngleCase { 2.0f, 30.0f },
        AngleCase { 3.0f, -30.0f }, AngleCase { 7.0f, -30.0f },
        // no place on the time line: the start pose
        AngleCase { std::numeric_limits<float>::quiet_NaN(), 0.0f }),
    qv::test::NameFromIndexAnd<&AngleCase::time>());

TEST(AngleAt, onTwoKeyframesAtOneTimeJumpsWithoutDividingByZero)
{
    Animation animation;
    // At exactly 1 the earlier of the two keys answers, 10; past it the later one starts the next
    // span, so 1.5 gives 90.
    animation.keyframes = { { 0.0f, 0.0f }, { 1.0f, 10.0f }, { 1.0f, 90.0f }, { 2.0f, 90.0f } };
    EXPECT_FLOAT_EQ(animation.angleAt(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(animation.angleAt(1.0f), 10.0f);
    EXPECT_FLOAT_EQ(animation.angleAt(1.5f), 90.0f);
}

TEST(DielineAuthoring, animatesCreasesByName)
{
    Dieline dieline;
    const auto lid = makeCrease(&dieline, { 0, 0 }, { 1, 0 }, "lid");
    const auto lid2 = makeCrease(&dieline, { 0, 1 }, { 1, 1 }, "lid");
    const auto side = makeCrease(&dieline, { 0, 2 }, { 1, 2 }, "side");
    EXPECT_EQ(dieline.creasesNamed("lid"), (std::vector<std::shared_ptr<Crease>> { lid, lid2 }));
    EXPECT_TRUE(dieline.creasesNamed("Lid").empty());

    EXPECT_FLOAT_EQ(dieline.animateNamed("lid", 2.0f, 1.5f, 10.0f, 80.0f), 2.0f);
    // The second key falls at start plus duration, 2 + 1.5 = 3.5.
    EXPECT_EQ(keysOf(*lid2), (Keys { { 2.0f, 10.0f }, { 3.5f, 80.0f } }));
    EXPECT_FLOAT_EQ(dieline.animateNamed("none", 2.0f, 1.5f, 10.0f, 80.0f), 0.0f);
    EXPECT_FALSE(side->animation);

    // Each name folds to 90 after the one before, starting from its pose at that time.
    EXPECT_FLOAT_EQ(dieline.animateInSequence({ "side", "lid" }, 2.0f), 4.0f);
    EXPECT_EQ(keysOf(*side), (Keys { { 0.0f, 0.0f }, { 2.0f, 90.0f } }));
    // Depends on the keys set above: lid's turn runs from 2 to 4, its pose at 2 is 10, so that key
    // appears twice, and the old key at 3.5 stays between.
    EXPECT_EQ(keysOf(*lid),
        (Keys { { 2.0f, 10.0f }, { 2.0f, 10.0f }, { 3.5f, 80.0f }, { 4.0f, 90.0f } }));
}

} // namespace
