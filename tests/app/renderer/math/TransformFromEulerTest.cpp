/*
 * Checks that a translation and three angles in degrees become a matrix that first rotates and
 * then moves. Each parameterised case compares the rotation block with a product of single-axis
 * rotations built here, and the remaining entries with exact values. A last test pins the turning
 * direction about x without that reference, so a sign error shared by both sides would still show.
 */
#include "app/renderer/math/transformFromEuler.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

using app::renderer::math::transformFromEuler;

namespace {

// Rz(z)·Ry(-y)·Rx(-x) made from axis rotations, independently of quaternions.
glm::mat4 expectedRotation(const glm::vec3 &degrees)
{
    const glm::mat4 one(1.0f);
    // The rightmost factor acts first, so points turn about x, then y, then z. The order only
    // matters when several angles are set, as in the "all three" case.
    return glm::rotate(one, glm::radians(degrees.z), glm::vec3(0, 0, 1))
        * glm::rotate(one, glm::radians(-degrees.y), glm::vec3(0, 1, 0))
        * glm::rotate(one, glm::radians(-degrees.x), glm::vec3(1, 0, 0));
}

struct PlacedEulerCase
{
    const char *what;
    glm::vec3 translation;
    glm::vec3 degrees;
};

void PrintTo(const PlacedEulerCase &c, std::ostream *out) { *out << c.what; }

class TransformFromEulerTest : public testing::TestWithParam<PlacedEulerCase>
{
};

} // namespace

TEST_P(TransformFromEulerTest, rotatesThenPlaces)
{
    const PlacedEulerCase &c = GetParam();
    const glm::mat4 m = transformFromEuler(c.translation, c.degrees);
    const glm::mat4 rotation = expectedRotation(c.degrees);
    const float *values = glm::value_ptr(m);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(m[column][row], rotation[column][row], 1e-6f) << column << "," << row;
    // The values are stored column by column, so 12 to 14 are the translation and 3, 7 and 11 the
    // bottom row. They involve no trigonometry, which is why they are compared exactly.
    EXPECT_EQ(values[12], c.translation.x);
    EXPECT_EQ(values[13], c.translation.y);
    EXPECT_EQ(values[14], c.translation.z);
    EXPECT_EQ(values[15], 1.0f);
    EXPECT_EQ(values[3], 0.0f);
    EXPECT_EQ(values[7], 0.0f);
    EXPECT_EQ(values[11], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Angles, TransformFromEulerTest,
    testing::Values(PlacedEulerCase { "identity", { 1, 2, 3 }, { 0, 0, 0 } },
        PlacedEulerCase { "x quarter turn", { 0, 0, 0 }, { 90, 0, 0 } },
        PlacedEulerCase { "y quarter turn", { 0, 0, 0 }, { 0, 90, 0 } },
        PlacedEulerCase { "z quarter turn", { 0, 0, 0 }, { 0, 0, 90 } },
        PlacedEulerCase { "all three", { -4, 5.5f, 0.25f }, { 30, -45, 120 } }),
    qv::test::NameFromWhat());

TEST(TransformFromEuler, xQuarterTurnTakesYToMinusZ)
{
    // Rx(-90°) turns +y into -z.
    const glm::vec4 turned = transformFromEuler({ 0, 0, 0 }, { 90, 0, 0 }) * glm::vec4(0, 1, 0, 0);
    EXPECT_NEAR(turned.y, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.z, -1.0f, 1e-6f);
}
