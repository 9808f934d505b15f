/*
 * Compares floats, vectors and matrices within a tolerance and wraps angles into one turn. The
 * vector versions share one strict template, while the matrix version builds on the inclusive
 * scalar test.
 */
#include "app/renderer/math/compare.h"

#include <cmath>

namespace app::renderer::math {

namespace {

constexpr float kTwoPi = 6.2831855f;

template <typename V> bool allStrictlyCloser(const V &a, const V &b, float epsilon)
{
    for (int i = 0; i < V::length(); ++i) {
        // Written as a negation so that a NaN component counts as different. With an epsilon of 0
        // even identical vectors fail.
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    }
    return true;
}

} // namespace

bool nearlyEqual(float a, float b, float epsilon) { return std::fabs(a - b) <= epsilon; }

bool nearlyEqualVec2(const glm::vec2 &a, const glm::vec2 &b, float epsilon)
{
    return allStrictlyCloser(a, b, epsilon);
}

bool nearlyEqualVec3(const glm::vec3 &a, const glm::vec3 &b, float epsilon)
{
    return allStrictlyCloser(a, b, epsilon);
}

bool nearlyEqualVec4(const glm::vec4 &a, const glm::vec4 &b, float epsilon)
{
    return allStrictlyCloser(a, b, epsilon);
}

bool nearlyEqualMat4(const glm::mat4 &a, const glm::mat4 &b, float epsilon)
{
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!nearlyEqual(a[column][row], b[column][row], epsilon))
                return false;
        }
    }
    return true;
}

float wrapAngle(float angle)
{
    const float y = angle + kTwoPi;
    // floor rounds downwards, so negative angles wrap too: -1 becomes 5.283 and stays there, while
    // 7 becomes 13.283 and loses two turns to give 0.717.
    return y - std::floor(y / kTwoPi) * kTwoPi;
}

} // namespace app::renderer::math
