/*
 * Computes the axis-aligned box around a snapshot's vertices in one pass, growing an inverted box
 * value by value.
 */
#include "fold/engine/Snapshot.h"

#include <cmath>
#include <limits>

namespace quorvel {

BoundingBox Snapshot::boundingBox() const
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    BoundingBox box { kLargest, kLargest, kLargest, -kLargest, -kLargest, -kLargest };
    for (const auto &geometry : geometries) {
        for (const Vertex &vertex : geometry->vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                const float value = vertex.position[axis];
                if (std::isnan(value))
                    continue;
                if (value < box[axis])
                    box[axis] = value;
                // Tested apart from the minimum, not as an else: the first value on an axis must
                // set both bounds.
                if (value > box[axis + 3])
                    box[axis + 3] = value;
            }
        }
    }
    return box;
}

} // namespace quorvel
