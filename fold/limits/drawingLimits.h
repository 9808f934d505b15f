#pragma once

#include "fold/engine/Problem.h"

#include <cstddef>

namespace quorvel {

// What makes a drawing expensive to fold, however small its file: every crossing of two lines
// adds points, edges and usually a panel, every crease adds a panel, and every flattened piece
// of a curve is an edge of the graph, the loops and the triangulation. Real dielines stay far
// below each limit; a drawing past one would keep an engine busy for minutes or take gigabytes.
struct DrawingMeasures
{
    // The cut segments flattened at the level of detail, plus the crease segments.
    std::size_t flattenedEdges = 0;
    std::size_t creaseSegments = 0;
    // Pairs of those edges that cross inside both (lines that only touch are not counted).
    std::size_t crossings = 0;
    // Pairs of those edges close together: every edge of the drawing meets the edges near its
    // line while the engines split crossings and snap ends, and edges piled on each other (the
    // same line drawn thousands of times) make that work grow with the square of their number.
    // Counted as engine V4's edge queries meet them, each edge with the edges before it: pairs
    // along each other's lines whose boxes come within the queries' reach (see
    // quorvel4/SegmentIndex.h), so the count depends a little on the positions. A long crease
    // over an outline of short cuts meets only the cuts by its line.
    std::size_t nearPairs = 0;
};

constexpr std::size_t kMostFlattenedEdges = 250000;
constexpr std::size_t kMostCreaseSegments = 5000;
constexpr std::size_t kMostCrossings = 4000;
constexpr std::size_t kMostNearPairs = 20000000;

// The measures of `drawing` at level of detail `lod` (0 to 1). Counting stops one past a limit,
// so the cost stays bounded by the limits; the measures not reached by then stay 0.
DrawingMeasures measureDrawing(const DieDrawing &drawing, double lod);

// The "Dieline is too complex" problem when a measure of the drawing passes its limit;
// null otherwise. Any thread.
ProblemPtr checkDrawingLimits(const DieDrawing &drawing, double lod);

} // namespace quorvel
