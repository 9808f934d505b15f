#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

// What the 3D math tests share: angles and a componentwise check of vectors.
namespace qv::test {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

inline void expectNear(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace qv::test
