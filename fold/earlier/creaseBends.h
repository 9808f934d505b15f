#pragma once

#include "fold/earlier/meshEdges.h"
#include "fold/earlier/sMesh.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace quorvel {

// Appends to `arc` the indices of a circular arc of `segs` segments in `mesh` around `centre`,
// from vertex i to vertex j: i, segs - 1 new vertices whose normals turn from i's normal to j's,
// then j. The new vertices lie at i's distance from the centre; where the two normals are
// parallel or opposite they all lie on i.
void buildBendArc(sMesh &mesh, int segs, std::uint32_t i, std::uint32_t j, const glm::dvec3 &centre,
    std::vector<std::uint32_t> &arc);

// The rounded bend of every seam on the outer side of its fold, in `front` or `back`, and its
// two fan-shaped end caps in `edgeBand`. `middle` holds the middle-surface vertices with the
// texture coordinates the band quads left in them.
void addCreaseBends(sMesh &front, sMesh &back, sMesh &edgeBand, const std::vector<sVertex> &middle,
    const std::vector<Seam> &seams);

} // namespace quorvel
