#pragma once

#include "fold/quorvel1/GenerationInfo.h"

#include <vector>

namespace quorvel1 {

// Cuts the flat sheet inside the outline edges into triangles by an advancing front, with the
// crease lines as barriers, and links every triangle edge to its neighbour's (`adjacency`, one
// entry per half-edge of an emitted triangle). False on failure: with the front edge left open
// highlighted, or without highlight when the front would not close. Generation thread.
bool triangulate(GenerationInfo &info, const std::vector<sEdge> &outlineEdges,
    const std::vector<CreaseLine> &creaseLines);

// Whether the triangle edge p-q may be used: it crosses no front edge and no crease line (unless
// it runs along that crease).
bool edgeAllowed(const GenerationInfo &info, std::uint32_t p, std::uint32_t q,
    const std::vector<sEdge> &front, const std::vector<CreaseLine> &creaseLines);

// Closes the front edge y->x against the new edge x->y (linking their half-edges), or adds x->y
// with half-edge `slot` to the front.
void updateFront(GenerationInfo &info, std::vector<sEdge> &front, std::uint32_t x, std::uint32_t y,
    std::int32_t slot);

} // namespace quorvel1
