#pragma once

#include "fold/quorvel1/GenerationInfo.h"
#include "fold/quorvel4/CurveFlattener.h"

#include <optional>
#include <utility>
#include <vector>

namespace quorvel1 {

// The cut side of a V1 generation: cut curves become straight cut edges in cm (kept as cubic
// segments with their controls on their ends), split where they cross, traced into closed loops
// (the outer outline first, then holes) and oriented. Generation thread.

using Edge = quorvel::CubicSegment;
using Loop = std::vector<Edge>;

Edge straightEdge(const Point2 &start, const Point2 &end);

// Points to cm, then drops the segments shorter than 1e-5 cm.
void prepareCurve(std::vector<quorvel::CubicSegment> &segments);

// The flattened curve (cm) with left normals, as V1 flattens cuts and loop edges.
void flattenCurve(
    const quorvel::CubicSegment &segment, std::vector<quorvel4::PolylinePoint> &points);

// The straight cut edges of every cut curve in drawing order; false when there are none.
bool buildCutEdges(const quorvel::DieDrawing &drawing, std::vector<Edge> &edges);

// Splits edges at their mutual crossings, in place, keeping the list order.
void splitCrossingEdges(std::vector<Edge> &edges);

// Consumes the edges into closed loops; false (with what to highlight) when a loop cannot be
// closed, there is none, or the outer one is smaller than 0.1 cm2.
bool buildLoops(std::vector<Loop> &loops, std::vector<Edge> &edges,
    std::vector<Point2> &highlightPoints, std::vector<Point2> &highlightSegments);

// The pool edge that continues a loop whose last edge is `lastEdge` at `point`, oriented to start
// there: the sharpest clockwise turn. The flag tells whether the edge must be reversed.
std::optional<std::pair<std::size_t, bool>> nextLoopEdge(
    const Edge &lastEdge, const Point2 &point, const std::vector<Edge> &edges);

// The outer loop clockwise, the holes counter-clockwise (y up).
void orientLoops(std::vector<Loop> &loops);

} // namespace quorvel1
