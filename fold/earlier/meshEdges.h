#pragma once

#include "fold/earlier/sMesh.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace quorvel {

// The outline passes of the mesh back end. Each keeps the order and the first matches of a
// literal scan of its list, with hashed lookups instead of scanning inside the loop.

using DirectedEdge = std::pair<std::uint32_t, std::uint32_t>; // from, to
using Seam = std::array<std::uint32_t, 4>; // a, b, c, d: a->b lies on d<-c

// The directed edges (i2->i0, i0->i1, i1->i2 of each triangle, in index order) that no later
// edge cancels by running back between the same two vertex indices.
std::vector<DirectedEdge> findBoundaryEdges(const std::vector<std::uint32_t> &indices);

// For every boundary edge a->b, the first later edge c->d whose d lies on a and c on b (closer
// than `tolerance` on each axis of `positions`, in double precision).
std::vector<Seam> findSeams(const std::vector<sVertex> &middle,
    const std::vector<DirectedEdge> &boundary, double tolerance);

// twin[a] = d, twin[b] = c, twin[c] = b, twin[d] = a for every seam, later seams overwriting.
std::map<std::uint32_t, std::uint32_t> seamTwins(const std::vector<Seam> &seams);

// The boundary edges rearranged into chains: each chain is grown backwards from the last edge
// left, crossing seams through `twins`, and taking the first remaining edge that ends where the
// chain starts.
std::vector<DirectedEdge> chainEdges(
    std::vector<DirectedEdge> boundary, const std::map<std::uint32_t, std::uint32_t> &twins);

} // namespace quorvel
