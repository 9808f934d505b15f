/*
 * Grows one box in a single pass over the vertices of the non-null meshes; slot `axis` holds a
 * minimum and slot `axis + 3` the matching maximum.
 */
#include "app/common/MeshBounds.h"

#include "fold/engine/Snapshot.h"

#include <cmath>
#include <limits>

namespace aux {

MeshBox meshBoundingBox(const std::vector<std::shared_ptr<quorvel::Geometry>> &geometries)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    MeshBox box { kLargest, kLargest, kLargest, -kLargest, -kLargest, -kLargest };
    for (const auto &geometry : geometries) {
        if (!geometry)
            continue;
        for (const quorvel::Vertex &vertex : geometry->vertices) {
            for (int axis = 0; axis < 3; ++axis) {
                const double value = vertex.position[axis];
                // Quiet comparisons: a NaN changes nothing and raises no floating-point fault.
                if (std::isless(value, box[axis]))
                    box[axis] = value;
                // Not an else branch, because one value may set both ends: a lone x of 2 gives
                // box[0] = 2 and box[3] = 2.
                if (std::isgreater(value, box[axis + 3]))
                    box[axis + 3] = value;
            }
        }
    }
    return box;
}

} // namespace aux
