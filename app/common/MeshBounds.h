#pragma once

#include <array>
#include <memory>
#include <vector>

namespace quorvel {
struct Geometry;
} // namespace quorvel

namespace aux {

// Minimum x, y, z, then maximum x, y, z.
using MeshBox = std::array<double, 6>;

// The box around every vertex position of the meshes, in their units. Coordinates that are
// not numbers and empty pointers are skipped; without any vertex the box is inverted (minima
// at the largest single-precision value, maxima at its negative). Any thread.
MeshBox meshBoundingBox(const std::vector<std::shared_ptr<quorvel::Geometry>> &geometries);

} // namespace aux
