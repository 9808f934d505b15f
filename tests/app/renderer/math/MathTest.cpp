// The preview's 3D math against the cases its callers rely on: comparisons, angles, the orbit
// camera, Euler angles, decomposition, rays, planes, axes, boxes and pixel sizes.
#include "app/renderer/math/compare.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transformFromEuler.h"
#include "app/renderer/math/transforms.h"

#include "tests/app/renderer/math/MathTestKit.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

using namespace app::renderer::math;

namespace {

using qv::test::expectNear;
using qv::test::kPi;
using qv::test::kTwoPi;

// The scalar and matrix comparisons accept a difference equal to the epsilon, while the vector
// ones need every component strictly below it. The differences of 0.5 are exact in binary, so
// these checks sit right on the boundary and would notice a swap of <= and <.
TEST(MathCompare, scalarsAllowTheEpsilonAndVectorsStayBelowIt)
{
    EXPECT_TRUE(nearlyEqual(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(nearlyEqualVec2({ 1, 0 }, { 1.5f, 0 }, 0.5f));
    EXPECT_TRUE(nearlyEqualVec3({ 1, 2, 3 }, { 1.4f, 2, 3 }, 0.5f));
    EXPECT_FALSE(nearlyEqualVec4({ 1, 2, 3, 4 }, { 1, 2, 3, 4.5f }, 0.5f));
    glm::mat4 moved(1.0f);
    // The identity holds 0 in this cell, so the difference is exactly the 1e-4f passed as epsilon,
    // with no rounding to blur the boundary.
    moved[3][2] = 1e-4f;
    EXPECT_TRUE(nearlyEqualMat4(glm::mat4(1.0f), moved, 1e-4f));
    moved[3][2] = 2e-4f;
    EXPECT_FALSE(nearlyEqualMat4(glm::mat4(1.0f), moved, 1e-4f));
}

struct WrapCase
{
    const char *what;
    float angle;
    float wrapped;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter by
// its description instead of its raw bytes. It therefore has to stay in the same namespace as the
// struct.
void PrintTo(const WrapCase &c, std::ostream *out) { *out << c.what; }

class WrapAngleTest : public testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapAngleTest, bringsTheAngleIntoOneTurn)
{
    EXPECT_NEAR(wrapAngle(GetParam().angle), GetParam().wrapped, 1e-5f);
}

// One full turn has to come back as 0, not as 2π, so the upper end of the range is excluded. The
// last case starts at about -17.85, where adding a single turn would still leave a negative angle;
// only removing whole turns until the range is reached gives 1.
INSTANTIATE_TEST_SUITE_P(Angles, WrapAngleTest,
    testing::Values(WrapCase { "slightly negative", -0.1f, kTwoPi - 0.1f },
        WrapCase { "one turn", kTwoPi, 0.0f }, WrapCase { "more than a turn", 7.0f, 7.0f - kTwoPi },
        WrapCase { "zero", 0.0f, 0.0f }, WrapCase { "minus three turns", -3 * kTwoPi + 1, 1.0f }),
    qv::test::NameFromWhat());

struct OrbitCase
{
    const char *what;
    float yaw;
    float pitch;
    glm::vec3 eye;
    glm::vec3 up;
};

void PrintTo(const OrbitCase &c, std::ostream *out) { *out << c.what; }

class OrbitViewTest : public testing::TestWithParam<OrbitCase>
{
};

TEST_P(OrbitViewTest, placesTheEyeAroundTheTarget)
{
    const OrbitCase &c = GetParam();
    const glm::vec3 target(1, 2, 3);
    const glm::mat4 view = orbitViewMatrix(target, c.yaw, c.pitch, 10.0f);
    // The inverse of a view matrix is the camera's pose in the world: column 3 is the eye, column
    // 1 its up axis and column 2 its backward axis. That lets the test check the pose directly
    // instead of comparing matrix entries.
    const glm::mat4 world = glm::inverse(view);
    expectNear(glm::vec3(world[3]), target + c.eye, 1e-3f);
    expectNear(glm::vec3(world[1]), c.up, 1e-4f);
    // The camera looks at the target: its -z axis points there.
    expectNear(-glm::vec3(world[2]), glm::normalize(-c.eye), 1e-4f);
}

// With both angles at zero the eye sits 10 units away on the -x side. Yaw carries it about z, and
// pitch lifts it: at 45 degrees both offsets are 10 · 0.7071 = 7.071. Looking straight down, the
// view direction is parallel to z, so z can't serve as the up hint; the expected up is then +x.
INSTANTIATE_TEST_SUITE_P(Poses, OrbitViewTest,
    testing::Values(OrbitCase { "level", 0, 0, { -10, 0, 0 }, { 0, 0, 1 } },
        OrbitCase { "quarter yaw", kPi / 2, 0, { 0, -10, 0 }, { 0, 0, 1 } },
        OrbitCase { "eighth pitch", 0, kPi / 4, { -7.0710678f, 0, 7.0710678f },
            { 0.70710678f, 0, 0.70710678f } },
        OrbitCase { "straight down", 0, kPi / 2, { 0, 0, 10 }, { 1, 0, 0 } }),
    qv::test::NameFromWhat());

TEST(MathEuler, theApplicationConventionPlacesPoints)
{
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0), and the translation is added
    // afterwards, giving (1, 3, 3). Translating first would turn the offset as well.
    const glm::mat4 turned = transformFromEuler({ 1, 2, 3 }, { 0, 0, 90 });
    expectNear(transformPoint({ 1, 0, 0 }, turned), { 1, 3, 3 });
    expectNear(transformDirection({ 0, 1, 0 }, transformFromEuler({ 0, 0, 0 }, { 90, 0, 0 })),
        { 0, 0, -1 });
}

struct EulerAnglesCase
{
    const char *what;
    glm::vec3 angles;
};

void PrintTo(const EulerAnglesCase &c, std::ostream *out) { *out << c.what; }

class EulerRoundTripTest : public testing::TestWithParam<EulerAnglesCase>
{
};

TEST_P(EulerRoundTripTest, quaternionAndMatrixGiveTheAnglesBack)
{
    const glm::vec3 angles = GetParam().angles;
    // The quaternion functions work in radians and transformFromEuler in degrees, so the angles
    // are converted for the placement below. Both paths must describe one rotation, or a stored
    // transform would change when edited through quaternions.
    const glm::quat q = quatFromEuler(angles);
    expectNear(eulerFromQuat(q), angles);
    // The same rotation as the degree-based placement every stored transform uses.
    const glm::mat4 placed = transformFromEuler({ 4, 5, 6 }, glm::degrees(angles));
    // Comparing the rotation columns avoids the sign ambiguity of quaternions, where q and -q mean
    // the same turn.
    const glm::mat4 fromQuat = glm::mat4_cast(q);
    for (int c = 0; c < 3; ++c)
        expectNear(glm::vec3(placed[c]), glm::vec3(fromQuat[c]));
    // The placement also carries a translation of (4, 5, 6), which must not leak into the angles
    // read back.
    expectNear(eulerFromMatrix(placed), angles);
}

// Every y angle stays within a quarter turn, about 1.5708 either way. Beyond that a different
// triple describes the same rotation, and the round trip could rightly return other numbers. The
// last case, at 1.5, is only about 0.07 short of the limit.
INSTANTIATE_TEST_SUITE_P(Angles, EulerRoundTripTest,
    testing::Values(EulerAnglesCase { "none", { 0, 0, 0 } },
        EulerAnglesCase { "x", { 0.7f, 0, 0 } }, EulerAnglesCase { "y", { 0, -1.2f, 0 } },
        EulerAnglesCase { "z", { 0, 0, 2.5f } }, EulerAnglesCase { "all", { 0.3f, 0.4f, -2.9f } },
        EulerAnglesCase { "near the pole", { -1, 1.5f, 1 } }),
    qv::test::NameFromWhat());

TEST(MathEuler, atThePoleOnlyTheSumOfXAndZIsKnown)
{
    // At a y angle of a quarter turn the x and z axes line up, so many pairs of x and z give the
    // same rotation and only y can be compared. The sine is flat there: a rounding of 1e-7 in it
    // moves the angle by about 4.5e-4, hence the wider tolerance.
    for (const float pitch : { kPi / 2, -kPi / 2 }) {
        const glm::vec3 back = eulerFromQuat(quatFromEuler({ 0.3f, pitch, 0.2f }));
        EXPECT_NEAR(std::fabs(back.y), kPi / 2, 1e-3f);
        EXPECT_NEAR(back.y, pitch, 1e-3f);
    }
}

TEST(MathDecompose, splitsTranslationRotationAndScale)
{
    const glm::quat rotation = quatFromEuler({ 0.2f, -0.5f, 1.1f });
    // The scale is applied first, then the rotation, then the translation. In this order the
    // length of each of the first three columns is the scale of that axis, and the last column is
    // the untouched translation.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), { 3, -4, 5 }) * glm::mat4_cast(rotation)
        * glm::scale(glm::mat4(1.0f), { 2, 3, 0.5f });
    glm::vec3 t, s;
    glm::quat r;
    decompose(m, t, r, s);
    expectNear(t, { 3, -4, 5 });
    expectNear(s, { 2, 3, 0.5f });
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1 rather than the components.
    EXPECT_NEAR(std::fabs(glm::dot(r, rotation)), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(glm::dot(rotationOf(m), rotation)), 1.0f, 1e-5f);
    expectNear(translationOf(m), { 3, -4, 5 });
    expectNear(scaleOf(m), { 2, 3, 0.5f });

    // From here on the matrix is modified, so the reads of the original parts have to come before.
    // The columns still have lengths 2, 3 and 0.5, which means the new scale must replace the old
    // one rather than multiply it.
    setScale(m, { 1, 1, 1 });
    expectNear(scaleOf(m), { 1, 1, 1 });
    setTranslation(m, { 0, 0, 0 });
    expectNear(translationOf(m), { 0, 0, 0 });
    // Clearing the translation must leave the homogeneous 1 in the same column alone, or the
    // matrix would no longer be affine.
    EXPECT_EQ(m[3][3], 1.0f);
}

TEST(MathDecompose, aSkewedMatrixStillGivesAUnitRotation)
{
    glm::mat4 skewed(1.0f);
    // Normalising the columns isn't enough here: the y column (0.4, 1, 0) still isn't
    // perpendicular to x, so the conversion has to normalise the quaternion too.
    skewed[1][0] = 0.4f; // y leans towards x
    EXPECT_NEAR(glm::length(rotationOf(skewed)), 1.0f, 1e-5f);
    // Each of the four largest-component branches of the conversion.
    for (const glm::vec3 &axis : { glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1) }) {
        // A turn of 162 degrees makes w only cos 81° ≈ 0.156 while the component along the axis is
        // sin 81° ≈ 0.988. Each axis thus makes a different vector component the largest.
        const glm::quat half = glm::angleAxis(kPi * 0.9f, axis);
        EXPECT_NEAR(std::fabs(glm::dot(rotationOf(glm::mat4_cast(half)), half)), 1.0f, 1e-5f);
    }
}

TEST(MathProject, projectsIntoTheUnitCube)
{
    const glm::mat4 projection = glm::perspective(1.0f, 1.5f, 1.0f, 100.0f);
    const glm::vec3 centre = projectPoint({ 0, 0, -10 }, projection);
    EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
    // Perspective depth isn't linear: a point 10 units away, between planes at 1 and 100, already
    // lands at about 0.91. Only the open range is checked here; the near plane itself must give 0.
    EXPECT_GT(centre.z, 0.0f);
    EXPECT_LT(centre.z, 1.0f);
    EXPECT_NEAR(projectPoint({ 0, 0, -1 }, projection).z, 0.0f, 1e-6f);
}

TEST(MathRays, viewportPointsBecomeNearAndFarPoints)
{
    // Pixel (50, 25) is the middle of the 100 by 50 viewport. With an identity matrix the result
    // is in clip space, where the near plane is at z = -1 and the far plane at 1.
    const auto [nearCentre, farCentre]
        = viewportPointToRay({ 50, 25 }, { 100, 50 }, glm::mat4(1.0f));
    expectNear(nearCentre, { 0, 0, -1 });
    expectNear(farCentre, { 0, 0, 1 });
    const auto [corner, cornerFar] = viewportPointToRay({ 0, 0 }, { 100, 50 }, glm::mat4(1.0f));
    EXPECT_FLOAT_EQ(corner.x, -1.0f);
    // Viewport rows count downwards while clip space y points up, so the top left pixel corner
    // maps to y = +1.
    EXPECT_FLOAT_EQ(corner.y, 1.0f);
    // Through a camera: the ray under the centre runs along the viewing direction.
    const glm::mat4 view = orbitViewMatrix({ 0, 0, 0 }, 0, 0, 10);
    const glm::mat4 viewProjection = glm::perspective(1.0f, 2.0f, 1.0f, 100.0f) * view;
    const auto [from, to] = viewportPointToRay({ 50, 25 }, { 100, 50 }, viewProjection);
    expectNear(glm::normalize(to - from), { 1, 0, 0 });
    // The eye is at x = -10 and the near plane 1 unit in front of it, so the near point lies at x
    // = -9.
    expectNear(from, { -9, 0, 0 }, 1e-3f);
}

TEST(MathRays, planesRejectNearlyParallelRaysOnly)
{
    // The plane comes first, as point and normal, then the ray. The direction meets the normal
    // with a dot product of 0.009, which still counts as parallel.
    EXPECT_FALSE(intersectRayPlane({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 1 }, { 1, 0, 0.009f }));
    // The ray starts at z = 1 and points away from the plane. The hit one unit behind its origin
    // is still returned, so callers that want only hits in front must check for themselves.
    const auto behind = intersectRayPlane({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 1 });
    ASSERT_TRUE(behind);
    expectNear(*behind, { 0, 0, 0 });

    // The ray drops from (4, 5, 10) onto the plane z = 0 at (4, 5, 0), and the result is that hit
    // projected onto the x axis: (4, 0, 0). The axis and normal have lengths 2 and 3, which must
    // not scale it.
    const auto onAxis = intersectRayPlaneNormalized(
        { 0, 0, 0 }, { 2, 0, 0 }, { 0, 0, 3 }, { 4, 5, 10 }, { 0, 0, -1 });
    ASSERT_TRUE(onAxis);
    expectNear(*onAxis, { 4, 0, 0 });
    EXPECT_FALSE(intersectRayPlaneNormalized(
        { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0, 1 }, { 4, 5, 10 }, { 1, 0, 0.001f }));
}

TEST(MathRays, theAxisPointNearestToARay)
{
    // The two lines pass each other 2 units apart in z, and the answer is the point on the axis,
    // not the one on the ray.
    const auto crossing
        = closestPointOnAxis({ 0, 0, 0 }, { 1, 0, 0 }, { 3, -5, 2 }, { 0, 1, 0 }, 0.0f);
    ASSERT_TRUE(crossing);
    expectNear(*crossing, { 3, 0, 0 });
    // Parallel: the point `parameter` along the ray, projected.
    const auto parallel
        = closestPointOnAxis({ 0, 0, 0 }, { 1, 0, 0 }, { 3, 1, 0 }, { -1, 0, 0 }, 2.0f);
    ASSERT_TRUE(parallel);
    // Two units along the ray from (3, 1, 0) is (1, 1, 0), which projects to x = 1 on the axis.
    expectNear(*parallel, { 1, 0, 0 });
}

// The box runs from -1 to 1 on every axis. `span`: where the whole line enters and leaves it.
struct BoxRayCase
{
    const char *what;
    glm::vec3 origin;
    glm::vec3 direction;
    // Both values are multiples of the direction as given, not distances: from x = 5 with
    // direction -2 the faces at 1 and -1 are reached at 2 and 3. They are negative where the box
    // lies behind the origin, and an empty optional means a miss.
    std::optional<std::pair<float, float>> span;
};

void PrintTo(const BoxRayCase &c, std::ostream *out) { *out << c.what; }

class RayBoxTest : public testing::TestWithParam<BoxRayCase>
{
};

TEST_P(RayBoxTest, testsTheWholeLine)
{
    const BoxRayCase &c = GetParam();
    EXPECT_EQ(
        intersectRayAABB(c.origin, c.direction, { -1, -1, -1 }, { 1, 1, 1 }), c.span.has_value());
    const auto span = rayAABBInterval(c.origin, c.direction, { -1, -1, -1 }, { 1, 1, 1 });
    // Has to stop the test on a mismatch, because the expected span is dereferenced below whenever
    // the actual one exists.
    ASSERT_EQ(span.has_value(), c.span.has_value());
    if (span) {
        EXPECT_FLOAT_EQ(span->first, c.span->first);
        EXPECT_FLOAT_EQ(span->second, c.span->second);
    }
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A zero component needs its own inclusive containment test, since dividing by it on a face gives
// 0 / 0. The component 1e-30 must take that path too: divided normally, y would leave the box at
// 0, before x enters at 4, and the line would be reported as a miss. With no direction at all a
// contained point stays inside for every parameter, so the span is infinite.
INSTANTIATE_TEST_SUITE_P(Lines, RayBoxTest,
    testing::Values(BoxRayCase { "through", { -5, 0, 0 }, { 1, 0, 0 }, std::pair(4.0f, 6.0f) },
        BoxRayCase { "box behind the origin", { 5, 0, 0 }, { 1, 0, 0 }, std::pair(-6.0f, -4.0f) },
        BoxRayCase { "beside the line", { -5, 2, 0 }, { 1, 0, 0 }, std::nullopt },
        BoxRayCase { "diagonal", { -5, -5, -5 }, { 1, 1, 1 }, std::pair(4.0f, 6.0f) },
        BoxRayCase { "misses in z", { -5, 0, 3 }, { 1, 0, 0 }, std::nullopt },
        BoxRayCase { "grazes a face", { -5, 1, 0 }, { 1, 0, 0 }, std::pair(4.0f, 6.0f) },
        BoxRayCase { "grazes the lower face backwards", { 5, -1, 0 }, { -2, -0.0f, 0 },
            std::pair(2.0f, 3.0f) },
        BoxRayCase { "runs along an edge", { -5, 1, -1 }, { 1, 0, 0 }, std::pair(4.0f, 6.0f) },
        BoxRayCase {
            "parallel just outside a face", { -5, 1.0001f, 0 }, { 1, 0, 0 }, std::nullopt },
        BoxRayCase { "a tiny component counts as none", { -5, 1, 0 }, { 1, 1e-30f, 0 },
            std::pair(4.0f, 6.0f) },
        BoxRayCase { "origin inside", { 0.5f, 0.5f, 0.5f }, { 0, 0, 1 }, std::pair(-1.5f, 0.5f) },
        BoxRayCase { "no direction, inside", { 0.5f, 0.5f, 0.5f }, { 0, 0, 0 },
            std::pair(-kInfinity, kInfinity) },
        BoxRayCase {
            "no direction, on a face", { 1, 0, 0 }, { 0, 0, 0 }, std::pair(-kInfinity, kInfinity) },
        BoxRayCase { "no direction, outside", { 5, 0, 0 }, { 0, 0, 0 }, std::nullopt },
        BoxRayCase {
            "no direction, outside on two sides", { 5, -5, 0 }, { 0, 0, 0 }, std::nullopt }),
    qv::test::NameFromWhat());

TEST(MathPlanes, pointsLinesAndPlanes)
{
    EXPECT_FLOAT_EQ(signedDistanceToPlane({ 1, 2, 5 }, { 0, 0, 2 }, { 0, 0, 1 }), 3.0f);
    expectNear(projectPointOnPlane({ 1, 2, 5 }, { 0, 0, 2 }, { 0, 0, 1 }), { 1, 2, 2 });
    // The third argument has length 2, yet the result is x = 3: its length is divided out, and the
    // line goes on past it.
    expectNear(closestPointOnLine({ 3, 4, 0 }, { 0, 0, 0 }, { 2, 0, 0 }), { 3, 0, 0 });
    // The four numbers are the plane equation z - 2 = 0, so the point is the normal times minus
    // the last value.
    const auto [point, normal] = planePointNormal({ 0, 0, 1, -2 });
    expectNear(point, { 0, 0, 2 });
    expectNear(normal, { 0, 0, 1 });
}

TEST(MathPixels, aPixelGrowsWithDepthInPerspective)
{
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    const float fov = 1.0f;
    const glm::mat4 projection = glm::perspective(fov, 2.0f, 1.0f, 100.0f);
    const glm::vec2 size = pixelSizeAt({ 0, 0, 0 }, view, projection, { 200, 100 }, false);
    // The visible height at depth 10 is 2 · 10 · tan(0.5) ≈ 10.93, shared by 100 rows: about 0.109
    // per pixel. The later point is 20 from the camera, so its pixel is twice as large.
    EXPECT_NEAR(size.y, 2.0f * 10.0f * std::tan(fov / 2) / 100.0f, 1e-5f);
    EXPECT_NEAR(size.x, size.y, 1e-5f) << "square pixels at aspect 2";
    EXPECT_NEAR(
        pixelSizeAt({ 0, 0, -10 }, view, projection, { 200, 100 }, false).y, 2 * size.y, 1e-5f);
    const glm::mat4 ortho = glm::ortho(-4.0f, 4.0f, -2.0f, 2.0f, 1.0f, 100.0f);
    // An orthographic view is 8 by 4 units at any depth, so a point 60 units from the camera still
    // gives 0.04 per pixel.
    const glm::vec2 flat = pixelSizeAt({ 0, 0, -50 }, view, ortho, { 200, 100 }, true);
    EXPECT_NEAR(flat.x, 8.0f / 200.0f, 1e-6f);
    EXPECT_NEAR(flat.y, 4.0f / 100.0f, 1e-6f);
}

} // namespace
