#pragma once

#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/EdgesList.h"

#include <set>
#include <vector>

namespace quorvel4 {

// What outlines and faces share: a walk over the planar graph. Closed loops run clockwise with
// y pointing up (negative shoelace sum) and do not repeat their start; a point may occur twice
// when the walk passes through it twice.
struct LoopBase
{
    std::vector<PointIndex> points; // walk order
    bool closed = false;
    // Some walked edge is a crease; set for closed loops only.
    bool creaseOnBoundary = false;
    std::set<EdgeKey> edges; // walked directed edges (from, to)
    std::set<PointIndex> pointSet;
    DrawingBounds bounds = DrawingBounds::empty();

protected:
    LoopBase() = default;
    ~LoopBase() = default;
};

} // namespace quorvel4
