#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>

// The slab test of one ray against many axis-aligned boxes, the hot loop of picking: the ray's
// inverse direction is made once, and each box costs a few vector operations without a branch
// per axis. Inline, any thread.
namespace app::renderer::math {

// Direction components smaller than this count as this small: the slabs then give huge
// parameters instead of infinite ones, and never 0 x infinity.
inline constexpr float kTinyDirectionComponent = 1e-20f;

// 1 / direction on each axis.
inline glm::vec3 inverseDirection(const glm::vec3 &direction)
{
    glm::vec3 inverse;
    for (int axis = 0; axis < 3; ++axis) {
        const float d = direction[axis];
        inverse[axis] = 1.0f
            / (std::fabs(d) < kTinyDirectionComponent ? std::copysign(kTinyDirectionComponent, d)
                                                      : d);
    }
    return inverse;
}

// The parameters where the ray's line enters and leaves the box; the line misses it when
// `entry` > `exit`.
inline void slabInterval(const glm::vec3 &min, const glm::vec3 &max, const glm::vec3 &origin,
    const glm::vec3 &inverse, float &entry, float &exit)
{
    const glm::vec3 t0 = (min - origin) * inverse;
    const glm::vec3 t1 = (max - origin) * inverse;
    const glm::vec3 low = glm::min(t0, t1);
    const glm::vec3 high = glm::max(t0, t1);
    entry = std::max(low.x, std::max(low.y, low.z));
    exit = std::min(high.x, std::min(high.y, high.z));
}

// A box test and a triangle test round differently: `t` moved on by this margin, relative to
// its size, so that a hit right at a box's edge is never lost.
inline float withRoundingMargin(float t) { return t + 1e-4f * std::max(1.0f, std::fabs(t)); }

} // namespace app::renderer::math
