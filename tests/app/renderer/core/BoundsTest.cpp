// Boxes and the frustum: the empty convention, growth, overlap, the closed-form transform and
// the plane test with its edge cases.
#include "app/renderer/core/AABB.h"
#include "app/renderer/core/Frustum.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cfloat>

using namespace app::renderer;

namespace {

// Exercises the box type on its own, then the frustum's box test and its planes. Expected values
// are worked out by hand, except for one transform that is checked against the box around its
// transformed corners. This helper hands out shared boxes, the form in which boxes are passed to
// each other for growing and overlap. The frustum cases pass bare minimum and maximum corners
// instead.
std::shared_ptr<IAABB> box(const glm::vec3 &min, const glm::vec3 &max)
{
    return std::make_shared<AABB>(min, max);
}

TEST(AABBTest, aNewBoxIsEmptyAndGrowsFromItsFirstPoint)
{
    AABB b;
    EXPECT_TRUE(b.isEmpty());
    EXPECT_TRUE(b.isDegenerate());
    EXPECT_EQ(b.size(), glm::vec3(0.0f));
    // An empty box starts with its minimum at the largest float, so the first point added lowers
    // it on every axis without a special case.
    EXPECT_EQ(b.min(), glm::vec3(FLT_MAX));

    b.extend(glm::vec3(1, 2, 3));
    EXPECT_EQ(b.min(), glm::vec3(1, 2, 3));
    EXPECT_EQ(b.max(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(b.isEmpty());
    // A box around a single point has no extent, so it is degenerate, yet it is no longer empty:
    // the two states must stay distinct.
    EXPECT_TRUE(b.isDegenerate());

    b.extend(std::make_shared<AABB>());
    EXPECT_EQ(b, AABB(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3))) << "an empty box adds nothing";
    // Per axis the smaller minimum and the larger maximum win: x spans -1 to 1, y 2 to 6 and z 0
    // to 4, which gives the size and centre checked below.
    b.extend(box({ -1, 5, 0 }, { 0, 6, 4 }));
    EXPECT_EQ(b, AABB(glm::vec3(-1, 2, 0), glm::vec3(1, 6, 4)));
    EXPECT_EQ(b.size(), glm::vec3(2, 4, 4));
    EXPECT_EQ(b.center(), glm::vec3(0, 4, 2));
    b.reset();
    EXPECT_TRUE(b.isEmpty());
}

TEST(AABBTest, touchingCountsAsOverlapAndFacesAsInside)
{
    const AABB unit(glm::vec3(0), glm::vec3(1));
    EXPECT_TRUE(unit.intersects(box({ 1, 0, 0 }, { 2, 1, 1 })));
    EXPECT_FALSE(unit.intersects(box({ 1.001f, 0, 0 }, { 2, 1, 1 })));
    EXPECT_TRUE(unit.contains({ 1, 0.5f, 0 }));
    EXPECT_FALSE(unit.contains({ 1, 0.5f, -0.001f }));
    AABB grown = unit;
    // The amount is the total growth per axis, split evenly between both sides: 2 on x moves 0 to
    // -1 and 1 to 2.
    grown.inflate({ 2, 4, 6 });
    EXPECT_EQ(grown, AABB(glm::vec3(-1, -2, -3), glm::vec3(2, 3, 4)));
}

TEST(AABBTest, cornersRunByBitAndTransformsStayClosedForm)
{
    const AABB b(glm::vec3(0, 0, 0), glm::vec3(1, 2, 3));
    // Bit 0 of the index picks the maximum on x, bit 1 on y and bit 2 on z, so corner 2 differs
    // from corner 0 only in y and corner 7 is the maximum.
    const auto c = b.corners();
    EXPECT_EQ(c[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(c[1], glm::vec3(1, 0, 0));
    EXPECT_EQ(c[2], glm::vec3(0, 2, 0));
    EXPECT_EQ(c[7], glm::vec3(1, 2, 3));

    AABB cube(glm::vec3(-0.5f), glm::vec3(0.5f));
    // Turned by 45 degrees about z, a corner at (0.5, 0.5) reaches 0.5 * cos 45 + 0.5 * sin 45,
    // about 0.707, along an axis; z is untouched.
    cube.transformed(glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1)));
    EXPECT_NEAR(cube.max().x, std::sqrt(2.0f) / 2, 1e-6f);
    EXPECT_NEAR(cube.max().y, std::sqrt(2.0f) / 2, 1e-6f);
    EXPECT_NEAR(cube.max().z, 0.5f, 1e-6f);

    // The same as the box of the eight transformed corners.
    const glm::mat4 m = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), { 3, -1, 2 }), 0.7f, glm::vec3(1, 2, 3)),
        glm::vec3(2, 0.5f, 1));
    // The transform changes the box in place, hence the copy.
    AABB moved = b;
    moved.transformed(m);
    AABB expected;
    for (const glm::vec3 &corner : c)
        expected.extend(glm::vec3(m * glm::vec4(corner, 1.0f)));
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(moved.min()[i], expected.min()[i], 1e-5f);
        EXPECT_NEAR(moved.max()[i], expected.max()[i], 1e-5f);
    }
}

TEST(AABBTest, aCloneIsIndependent)
{
    const auto source = box({ 0, 0, 0 }, { 1, 1, 1 });
    const auto copy = cloneAsAABB(source);
    // This compares pointers, not contents: the clone must be a separate object, or growing it
    // would move the source as well.
    ASSERT_NE(copy, source);
    copy->extend(glm::vec3(5, 5, 5));
    EXPECT_EQ(source->max(), glm::vec3(1, 1, 1));
    EXPECT_EQ(cloneAsAABB(nullptr), nullptr);
}

struct FrustumCase
{
    const char *what;
    glm::vec3 min;
    glm::vec3 max;
    bool visible;
};

void PrintTo(const FrustumCase &c, std::ostream *out) { *out << c.what; }

class IdentityFrustumTest : public testing::TestWithParam<FrustumCase>
{
};

TEST_P(IdentityFrustumTest, acceptsBoxesThatTouchTheUnitCube)
{
    // With the identity matrix the frustum is the cube from -1 to 1 on each axis, so the cases can
    // be read off directly.
    const Frustum frustum(glm::mat4(1.0f));
    EXPECT_EQ(frustum.intersects(GetParam().min, GetParam().max), GetParam().visible);
}

// A box whose nearest point lies exactly on a plane counts as visible, even when it is flat. The
// enclosing box has all its corners outside the cube, so looking for corners inside would miss it.
INSTANTIATE_TEST_SUITE_P(Boxes, IdentityFrustumTest,
    testing::Values(FrustumCase { "inside", { -0.5f, -0.5f, -0.5f }, { 0.5f, 0.5f, 0.5f }, true },
        FrustumCase { "outside beyond a corner", { 2, 2, 2 }, { 3, 3, 3 }, false },
        FrustumCase { "touching a face", { 1, -0.5f, -0.5f }, { 2, 0.5f, 0.5f }, true },
        FrustumCase { "just beyond a face", { 1.001f, 0, 0 }, { 2, 1, 1 }, false },
        FrustumCase { "straddling", { -3, -3, -3 }, { 0, 0, 0 }, true },
        FrustumCase { "enclosing", { -5, -5, -5 }, { 5, 5, 5 }, true },
        FrustumCase { "behind the near plane", { 0, 0, -3 }, { 0.1f, 0.1f, -2 }, false },
        FrustumCase { "flat on the far plane", { -1, -1, 1 }, { 1, 1, 1 }, true }),
    qv::test::NameFromWhat());

TEST(FrustumTest, planesComeFromTheRowsOfTheMatrix)
{
    const Frustum identity(glm::mat4(1.0f));
    // The fourth row minus the first, (0, 0, 0, 1) - (1, 0, 0, 0), gives the plane that keeps x <=
    // 1; plane 4 is the fourth row plus the third and keeps z >= -1.
    EXPECT_EQ(identity.plane(1), glm::vec4(-1, 0, 0, 1));
    EXPECT_EQ(identity.plane(4), glm::vec4(0, 0, 1, 1));
    const auto copy = std::dynamic_pointer_cast<IFrustum>(identity.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->plane(5), identity.plane(5));

    // Through a perspective camera at the origin looking down -z.
    const Frustum view(glm::perspective(1.0f, 1.0f, 1.0f, 100.0f));
    EXPECT_TRUE(view.intersects({ -1, -1, -11 }, { 1, 1, -10 }));
    EXPECT_FALSE(view.intersects({ -1, -1, 5 }, { 1, 1, 6 })) << "behind the camera";
    EXPECT_FALSE(view.intersects({ -1, -1, -200 }, { 1, 1, -150 })) << "beyond the far plane";
    // With a field of view of 1 radian the half width at depth 11 is 11 * tan 0.5, about 6, so a
    // box starting at x = 50 is well outside.
    EXPECT_FALSE(view.intersects({ 50, -1, -11 }, { 51, 1, -10 })) << "far to the right";
}

} // namespace
