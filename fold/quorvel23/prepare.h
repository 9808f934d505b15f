#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

namespace quorvel23 {

// Outline preparation of engines V2 and V3: each loop's corners are welded onto the corners of
// earlier loops they touch (within 0.001), corners closer than 0.1 mm merged, and every corner
// made a vertex of `info` (texture coordinates on the width x height pt canvas, 0 along an axis
// without extent) joined to the next by an outline edge. The loops the hole check names are
// removed and the preparation runs again until it names none; its problems of every pass stay.
// Rewrites info's vertices and positions; returns the outline edges. Generation thread.
std::vector<sEdge> prepare(const Rules &rules, const std::vector<Loop> &loops, GenerationInfo &info,
    quorvel::Problems &problems, double width, double height);

} // namespace quorvel23
