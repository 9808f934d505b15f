#pragma once

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

// The slab test of a ray against axis-aligned boxes, the one every box test of picking runs: the
// hot loop of the picking hierarchy, the meshes' boxes, the bounds met before a hierarchy is
// built and the analytic box. The ray is made ready once, and each box costs a few vector
// operations without a branch per axis. Inline, any thread.
namespace app::renderer::math {

// Direction components this small or smaller count as none: the ray runs parallel to that
// axis's slabs.
inline constexpr float kTinyDirectionComponent = 1e-20f;

// A box test and a triangle test round differently: what they compare is moved on by this much
// of its size, so that a hit right at a box's edge is never lost.
inline constexpr float kRoundingMargin = 1e-4f;

// A ray made ready for slab tests.
struct sSlabRay
{
    sSlabRay(const glm::vec3 &from, const glm::vec3 &towards)
        : origin(from)
        , direction(towards)
        , anyParallel(std::min({ std::fabs(towards.x), std::fabs(towards.y), std::fabs(towards.z) })
              <= kTinyDirectionComponent)
    {
        // No division by zero, which traps where floating-point traps are on: a component the
        // ray runs parallel to has an inverse of one. The common ray divides straight away.
        if (anyParallel) {
            for (int axis = 0; axis < 3; ++axis)
                inverse[axis] = parallel(axis) ? 1.0f : 1.0f / towards[axis];
        } else {
            inverse = glm::vec3(1.0f / towards.x, 1.0f / towards.y, 1.0f / towards.z);
        }
    }

    // Whether the ray runs parallel to the axis's slabs.
    bool parallel(int axis) const { return std::fabs(direction[axis]) <= kTinyDirectionComponent; }

    glm::vec3 origin;
    glm::vec3 direction;
    // 1 / direction, and one on an axis the ray runs parallel to: there the slab's distances
    // from the origin, undivided, say whether the ray is inside it.
    glm::vec3 inverse;
    // Whether the ray runs parallel to any axis: one comparison for the common ray.
    bool anyParallel;
};

// The parameters where the ray's line enters and leaves the box, its faces included; the line
// meets the box when `entry` <= `exit`. On an axis the line runs parallel to, it is inside the
// slab everywhere (-infinity to +infinity) or nowhere (+infinity to the lowest finite number):
// `exit` is never -infinity, which the rounding margin would turn into not a number. A hot loop
// that has checked `anyParallel` once for its ray passes false for `kMayRunParallel` on a ray
// that runs parallel to no axis, and leaves that check out of every box.
template <bool kMayRunParallel = true>
inline void slabInterval(
    const glm::vec3 &min, const glm::vec3 &max, const sSlabRay &ray, float &entry, float &exit)
{
    const glm::vec3 t0 = (min - ray.origin) * ray.inverse;
    const glm::vec3 t1 = (max - ray.origin) * ray.inverse;
    glm::vec3 low = glm::min(t0, t1);
    glm::vec3 high = glm::max(t0, t1);
    if (kMayRunParallel && ray.anyParallel) {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            if (!ray.parallel(axis))
                continue;
            // The axis divides as one: its slab is `min - origin` to `max - origin`.
            const bool inside = low[axis] <= 0.0f && 0.0f <= high[axis];
            low[axis] = inside ? -kInfinity : kInfinity;
            high[axis] = inside ? kInfinity : std::numeric_limits<float>::lowest();
        }
    }
    entry = std::max(low.x, std::max(low.y, low.z));
    exit = std::min(high.x, std::min(high.y, high.z));
}

// Whether the line meets the box whose slabInterval this is.
inline bool meets(float entry, float exit) { return entry <= exit; }

// `t` moved on by kRoundingMargin of its size (at least of 1).
inline float withRoundingMargin(float t)
{
    return t + kRoundingMargin * std::max(1.0f, std::fabs(t));
}

} // namespace app::renderer::math
