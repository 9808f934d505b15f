// The geometry of handle drags: the picking plane of an axis, the depth rule, the move under
// rescaling, the front arc of a ring, the sweep angle, its sector and the ring's turn.
#include "app/renderer/math/handleDrag.h"
#include "app/renderer/math/rays.h"

#include "tests/app/renderer/math/MathTestKit.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace app::renderer::math;

namespace {

using qv::test::expectNear;
using qv::test::kPi;
using qv::test::kTwoPi;

// One view for the X arrow: which of the two candidate planes must be chosen, and which point on
// the axis the ray through `rayThrough` must yield.
struct PlaneCase
{
    const char *what;
    glm::vec3 viewDirection;
    glm::vec3 normal;
    glm::vec3 rayThrough; // the ray runs along the view direction through this point
    glm::vec3 axisPoint;
};

void PrintTo(const PlaneCase &c, std::ostream *out) { *out << c.what; }

class AxisPickingPlaneTest : public testing::TestWithParam<PlaneCase>
{
};

// The X arrow: axis (1, 0, 0), candidate normals (0, 1, 0) and (0, 0, 1).
TEST_P(AxisPickingPlaneTest, takesThePlaneFacingTheCameraAndFindsTheAxisPoint)
{
    const PlaneCase &c = GetParam();
    // The candidate along which the view direction has the larger share wins, which keeps the ray
    // from running almost parallel to the picking plane.
    const glm::vec3 normal
        = axisPickingNormal({ 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 1.0f }, c.viewDirection);
    expectNear(normal, c.normal);
    // The ray starts 50 units before `rayThrough`. The result is a point on the axis, not the raw
    // hit: from above, the ray meets the plane at (5, 3, 0) and the answer is (5, 0, 0).
    const auto hit = intersectRayPlaneNormalized({ 0.0f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f }, normal,
        c.rayThrough - 50.0f * c.viewDirection, c.viewDirection);
    // Fatal, since the optional is dereferenced next.
    ASSERT_TRUE(hit.has_value());
    expectNear(*hit, c.axisPoint);
}

// In the tie both shares are 0.707 and the second candidate, Z, is taken. In the last case Y has 1
// against 0.3 for Z before normalising, so Y wins.
INSTANTIATE_TEST_SUITE_P(Views, AxisPickingPlaneTest,
    testing::Values(PlaneCase { "from above", { 0, 0, -1 }, { 0, 0, 1 }, { 5, 3, 0 }, { 5, 0, 0 } },
        PlaneCase { "from the front", { 0, -1, 0 }, { 0, 1, 0 }, { 5, 0, 3 }, { 5, 0, 0 } },
        PlaneCase { "tie takes the second column", glm::normalize(glm::vec3(0, -1, -1)),
            { 0, 0, 1 }, { 4, 0, 0 }, { 4, 0, 0 } },
        PlaneCase { "mostly from the front", glm::normalize(glm::vec3(0.2f, -1, -0.3f)),
            { 0, 1, 0 }, { 2, 0, 0 }, { 2, 0, 0 } }),
    qv::test::NameFromWhat());

// A world point and the verdict its depth must get. The verdict also decides what pickedPoint()
// has to return.
struct DepthCase
{
    const char *what;
    glm::vec3 point;
    eDepthVerdict verdict;
};

void PrintTo(const DepthCase &c, std::ostream *out) { *out << c.what; }

class DepthRuleTest : public testing::TestWithParam<DepthCase>
{
};

// Eye at (0, 0, 10) looking at the origin, near 0.1, far 100.
TEST_P(DepthRuleTest, sortsPointsByTheirDepth)
{
    const glm::mat4 viewProjection = glm::perspective(0.8f, 1.5f, 0.1f, 100.0f)
        * glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0.0f), glm::vec3(0, 1, 0));
    EXPECT_EQ(depthVerdict(GetParam().point, viewProjection), GetParam().verdict);
    const glm::vec3 fallback(7.0f, 7.0f, 7.0f);
    // The three verdicts lead to three results: a point that is too near cancels the pick, one
    // that is too far is replaced by the fallback, and a usable one is returned unchanged.
    const std::optional<glm::vec3> picked = pickedPoint(GetParam().point, fallback, viewProjection);
    switch (GetParam().verdict) {
    case eDepthVerdict::TooNear:
        EXPECT_FALSE(picked.has_value());
        break;
    case eDepthVerdict::TooFar:
        ASSERT_TRUE(picked.has_value());
        expectNear(*picked, fallback);
        break;
    case eDepthVerdict::Usable:
        ASSERT_TRUE(picked.has_value());
        expectNear(*picked, GetParam().point);
        break;
    }
    // A ray that hit nothing is treated like a point that is too far: the fallback takes over, so
    // the result still has a value.
    const std::optional<glm::vec3> missed = pickedPoint(std::nullopt, fallback, viewProjection);
    ASSERT_TRUE(missed.has_value());
    expectNear(*missed, fallback);
}

// Distances from the eye are 0.2 and 0.05 around the near plane at 0.1, and 105 against the far
// plane at 100. The point behind the eye has a distance of -10, and dividing by this negative
// value puts its depth slightly above 1, on the far side, which agrees with TooFar.
INSTANTIATE_TEST_SUITE_P(Points, DepthRuleTest,
    testing::Values(DepthCase { "in view", { 1, 1, 0 }, eDepthVerdict::Usable },
        DepthCase { "just beyond the near plane", { 0, 0, 9.8f }, eDepthVerdict::Usable },
        DepthCase { "between eye and near plane", { 0, 0, 9.95f }, eDepthVerdict::TooNear },
        DepthCase { "beyond the far plane", { 0, 0, -95 }, eDepthVerdict::TooFar },
        DepthCase { "behind the eye", { 0, 0, 20 }, eDepthVerdict::TooFar }),
    qv::test::NameFromWhat());

// A drag from `start` to `current`, both in world space, during which the handle's scale may
// change. `position` is where the target must end up.
struct MoveCase
{
    const char *what;
    glm::vec3 centre; // target and handle at the press
    float scaleAtPress;
    float scaleNow;
    glm::vec3 start;
    glm::vec3 current;
    glm::vec3 position;
};

void PrintTo(const MoveCase &c, std::ostream *out) { *out << c.what; }

class MovedPositionTest : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MovedPositionTest, keepsTheGrabbedPointUnderThePointer)
{
    const MoveCase &c = GetParam();
    // The target is rotated by 0.4 although no expected position reflects it: its rotation must
    // not turn the move. The handle matrices carry only translation and scale.
    const glm::mat4 target = glm::translate(glm::mat4(1.0f), c.centre)
        * glm::rotate(glm::mat4(1.0f), 0.4f, glm::vec3(0, 0, 1));
    const glm::mat4 handleAtPress
        = glm::scale(glm::translate(glm::mat4(1.0f), c.centre), glm::vec3(c.scaleAtPress));
    const glm::mat4 handleNow
        = glm::scale(glm::translate(glm::mat4(1.0f), c.centre), glm::vec3(c.scaleNow));
    expectNear(movedPosition(handleAtPress, target, handleNow, c.start, c.current), c.position);
}

// The grabbed offset grows with the handle and is taken off the pointer's position. Doubled: 8 - 5
// · 2 = -2. Halved: 8 - 5 · 1.5 / 3 = 5.5. In the last case the offset is (5, 0, 0), so (6, 6, 1)
// gives (1, 6, 1).
INSTANTIATE_TEST_SUITE_P(Drags, MovedPositionTest,
    testing::Values(
        MoveCase { "along an axis", { 0, 0, 0 }, 1, 1, { 5, 0, 0 }, { 8, 0, 0 }, { 3, 0, 0 } },
        MoveCase { "scale doubled since the press", { 0, 0, 0 }, 1, 2, { 5, 0, 0 }, { 8, 0, 0 },
            { -2, 0, 0 } },
        MoveCase { "scale halved since the press", { 0, 0, 0 }, 3, 1.5f, { 5, 0, 0 }, { 8, 0, 0 },
            { 5.5f, 0, 0 } },
        MoveCase { "in a plane away from the origin", { 1, 2, 3 }, 1, 1, { 6, 2, 3 }, { 6, 6, 1 },
            { 1, 6, 1 } }),
    qv::test::NameFromWhat());

// An eye position and gizmo size with the arc of the ring that must stay visible, in radians from
// u towards v.
struct ArcCase
{
    const char *what;
    glm::vec3 eye;
    float sphereRadius;
    float scale; // of the gizmo: radius and sphere grow with it
    float start;
    float end;
};

void PrintTo(const ArcCase &c, std::ostream *out) { *out << c.what; }

class RingFrontArcTest : public testing::TestWithParam<ArcCase>
{
};

// A ring of radius 12 about Y at the origin: u = (1, 0, 0), v = (0, 0, 1).
TEST_P(RingFrontArcTest, leavesOutThePartBehindTheSphere)
{
    const ArcCase &c = GetParam();
    // Radius and sphere grow by the same factor, so their ratio and with it the arc's angles do
    // not depend on the scale.
    const sArc arc = ringFrontArc(glm::vec3(0.0f), c.eye, { 1, 0, 0 }, { 0, 0, 1 }, 12.0f * c.scale,
        c.sphereRadius * c.scale);
    // The tolerance is this wide because the expected angles are written with four decimals.
    EXPECT_NEAR(arc.start, c.start, 1e-3f);
    EXPECT_NEAR(arc.end, c.end, 1e-3f);
}

// The hidden part is centred on the ring point farthest from the eye: angle 0 for an eye at -X,
// π/2 for one at -Z. In the quarter case `end` is smaller than `start`, so the arc runs on through
// 2π. For the tilted view the ring reaches only 12 · 0.3 = 3.6 along the view line, short of h ≈
// 4.18, and stays whole.
INSTANTIATE_TEST_SUITE_P(Views, RingFrontArcTest,
    testing::Values(ArcCase { "looking along the axis", { 0, 50, 0 }, 11.25f, 1, 0, kTwoPi },
        // h = sqrt(12² - 11.25²) ≈ 4.1758, β = h / 12 ≈ 0.348, α ≈ 1.2154 about φ = 0.
        ArcCase {
            "view line in the ring plane", { -50, 0, 0 }, 11.25f, 1, 1.2154f, kTwoPi - 1.2154f },
        ArcCase { "same at twice the size", { -50, 0, 0 }, 11.25f, 2, 1.2154f, kTwoPi - 1.2154f },
        ArcCase { "view line turned a quarter", { 0, 0, -50 }, 11.25f, 1, kPi / 2 + 1.2154f,
            kPi / 2 - 1.2154f },
        ArcCase { "ring does not reach the cut plane", { -0.3f * 50, -0.9539392f * 50, 0 }, 11.25f,
            1, 0, kTwoPi },
        ArcCase { "sphere as large as the ring", { -50, 0, 0 }, 12.0f, 1, 0, kTwoPi },
        ArcCase { "sphere larger than the ring", { -50, 0, 0 }, 13.0f, 1, 0, kTwoPi },
        ArcCase { "eye on the centre", { 0, 0, 0 }, 11.25f, 1, 0, kTwoPi }),
    qv::test::NameFromWhat());

// A pointer position with the signed angle it must give and the sector to be drawn for that angle.
struct SweepCase
{
    const char *what;
    glm::vec3 to;
    bool turnsWithTarget;
    float sweep;
    float sectorStart;
    float sectorEnd;
};

void PrintTo(const SweepCase &c, std::ostream *out) { *out << c.what; }

class RingSweepTest : public testing::TestWithParam<SweepCase>
{
};

// The Y ring (axis column (0, -1, 0)) seen from the front, grabbed at (1, 0, 0).
TEST_P(RingSweepTest, measuresTheTurnAndItsSector)
{
    const SweepCase &c = GetParam();
    // The angle is positive about the axis column: from +X to +Z is a positive quarter turn about
    // (0, -1, 0), as the cross product of the two points along it.
    const float sweep
        = ringSweepAngle(glm::vec3(0.0f), { 0, -1, 0 }, { 0, -1, 0 }, { 1, 0, 0 }, c.to);
    EXPECT_NEAR(sweep, c.sweep, 1e-5f);
    const sArc sector = sweepSector(sweep, c.turnsWithTarget);
    EXPECT_NEAR(sector.start, c.sectorStart, 1e-5f);
    EXPECT_NEAR(sector.end, c.sectorEnd, 1e-5f);
}

// A negative sweep of -π/2 gives a sector up to 2π - π/2 = 3π/2, so its end does not fall below
// its start. When the ring turns with its target the sector runs back from the new position, -π/2
// to 0. A pointer on the centre has no direction and counts as no turn, and an exact half turn
// must come out as +π.
INSTANTIATE_TEST_SUITE_P(Turns, RingSweepTest,
    testing::Values(SweepCase { "quarter turn up", { 0, 0, 1 }, false, kPi / 2, 0, kPi / 2 },
        SweepCase { "quarter turn down", { 0, 0, -1 }, false, -kPi / 2, 0, 3 * kPi / 2 },
        SweepCase { "ring turning with its target", { 0, 0, 1 }, true, kPi / 2, -kPi / 2, 0 },
        SweepCase { "pointer on the centre", { 0, 0, 0 }, false, 0, 0, 0 },
        SweepCase { "half turn", { -1, 0, 0 }, false, kPi, 0, kPi }),
    qv::test::NameFromWhat());

// Only the third argument differs from the "quarter turn up" case. If the sign flipped with it, a
// ring seen from behind would turn against the pointer.
TEST(RingSweep, followsTheViewSideTheAxisPointsTo)
{
    // Seen from behind the same turn counts the other way about the view line, but the same
    // way about the ring's axis.
    EXPECT_NEAR(
        ringSweepAngle(glm::vec3(0.0f), { 0, -1, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 }),
        kPi / 2, 1e-5f);
}

// Which axes the turn uses, and the resulting image of +X that tells the two modes apart.
struct TurnCase
{
    const char *what;
    bool worldAxes;
    glm::vec3 xImage; // where the result takes +X
};

void PrintTo(const TurnCase &c, std::ostream *out) { *out << c.what; }

class RingTurnTest : public testing::TestWithParam<TurnCase>
{
};

// A quarter turn of the Y ring (axis column (0, -1, 0)) on a target already turned a quarter
// about Z.
TEST_P(RingTurnTest, turnsAboutTheWorldOrTheTargetAxis)
{
    // At the press the target already takes +X to +Y, so the order in which the two rotations are
    // combined matters.
    const glm::quat atPress = glm::angleAxis(kPi / 2, glm::vec3(0, 0, 1));
    const glm::quat turned = ringTurn(atPress, { 0, -1, 0 }, kPi / 2, GetParam().worldAxes);
    expectNear(turned * glm::vec3(1, 0, 0), GetParam().xImage);
}

// With world axes the new turn comes after the old one: +X goes to +Y, which lies on the turning
// axis and stays. With target axes it comes first: +X goes to +Z, which the turn about Z leaves
// alone.
INSTANTIATE_TEST_SUITE_P(Axes, RingTurnTest,
    testing::Values(TurnCase { "world axes", true, { 0, 1, 0 } },
        TurnCase { "target axes", false, { 0, 0, 1 } }),
    qv::test::NameFromWhat());

TEST(RingTurn, quarterTurnOfTheYRingTakesXToZ)
{
    // glm's quaternion constructor takes w first, so this is the identity and the result is the
    // turn alone.
    const glm::quat turn = ringTurn(glm::quat(1, 0, 0, 0), { 0, -1, 0 }, kPi / 2, true);
    EXPECT_NEAR(turn.x, 0.0f, 1e-6f);
    // A quaternion holds the sine and cosine of half the angle, here π/4, so y is -0.707 and w is
    // 0.707. The minus sign comes from the axis column pointing along -Y.
    EXPECT_NEAR(turn.y, -std::sin(kPi / 4), 1e-6f);
    EXPECT_NEAR(turn.z, 0.0f, 1e-6f);
    EXPECT_NEAR(turn.w, std::cos(kPi / 4), 1e-6f);
    expectNear(turn * glm::vec3(1, 0, 0), { 0, 0, 1 });
}

} // namespace
