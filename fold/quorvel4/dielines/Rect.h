#pragma once

#include <glm/vec2.hpp>

#include <limits>

namespace dielines {

// An axis-aligned float box in the dieline plane. A default box is empty (inverted), so the
// first point extended into it becomes both its corners.
struct Rect
{
    glm::vec2 min { std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    glm::vec2 max { -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max() };

    // Grows the box to hold the point, each coordinate on its own.
    void extend(const glm::vec2 &point)
    {
        if (point.x < min.x)
            min.x = point.x;
        if (point.y < min.y)
            min.y = point.y;
        if (point.x > max.x)
            max.x = point.x;
        if (point.y > max.y)
            max.y = point.y;
    }
};

} // namespace dielines
