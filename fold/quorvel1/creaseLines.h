#pragma once

#include "fold/quorvel1/GenerationInfo.h"

#include <vector>

namespace quorvel1 {

// The folds become validated straight crease lines that split the outline edges they cross and
// meet at crossing vertices. Generation thread.

// 0 or 5 (with what to highlight in `info`).
int buildCreaseLines(const quorvel::DieDrawing &drawing, double width, double height,
    GenerationInfo &info, std::vector<CreaseLine> &creaseLines, std::vector<sEdge> &outlineEdges);

// Moves the start back over the last segments of the list that continue the line exactly.
bool extendCreaseStart(
    Point2 &start, const Point2 &end, std::vector<quorvel::CubicSegment> &segments);
// Moves the end on over the first segments of the list that continue the line exactly.
bool extendCreaseEnd(
    const Point2 &start, Point2 &end, std::vector<quorvel::CubicSegment> &segments);

// The crease CD crosses outline edge AB at `t` along it (well inside the edge).
bool creaseCrossesEdge(
    const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d, double &t);

// 0, or 5 when a crease line does not span two distinct vertices.
int checkCreaseSpans(GenerationInfo &info, const std::vector<CreaseLine> &creaseLines);

} // namespace quorvel1
