#pragma once

#include "fold/quorvel1/GenerationInfo.h"
#include "fold/quorvel1/cutEdges.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvel1 {

// The loops become outline vertices and edges; the holes are checked against the outline and
// each other. Generation thread.

// Snaps points of a new loop onto vertices of earlier loops (closer than the tolerance on each
// axis): the first such vertex in vertex order, found through a grid of tolerance-sized cells.
class VertexSnapper
{
public:
    // Vertices of `vertices` from `first` on take part.
    void add(const std::vector<quorvel::sVertex> &vertices, std::size_t first);
    // The index of the first vertex the point coincides with, or -1.
    std::int64_t find(const std::vector<quorvel::sVertex> &vertices, const Point2 &point) const;

private:
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
};

// Appends the loop's vertices to `info` (with texture coordinates on a canvas of `width` by
// `height` cm), its boundary edges to `outlineEdges` and its points to `points`.
void addLoop(GenerationInfo &info, VertexSnapper &snapper, double width, double height,
    std::vector<sEdge> &outlineEdges, std::vector<Point2> &points, const Loop &loop);

// 0, 3 (a hole outside the outline or crossing it) or 4 (holes crossing or nested).
int checkHoles(GenerationInfo &info, const std::vector<std::vector<Point2>> &loopPoints);

// Every hole point inside the outer loop and no edges crossing; outside points and crossings are
// highlighted.
bool holeInside(const std::vector<Point2> &hole, const std::vector<Point2> &outer,
    std::vector<Point2> &highlightPoints);

// Inside a clockwise loop (or counter-clockwise with `asHole`); a point on the loop's vertices
// counts as inside.
bool pointInLoop(const Point2 &point, const std::vector<Point2> &loop, bool asHole);

// An edge of loop p properly crosses an edge of loop q; every crossing point is collected when a
// list is given.
bool loopsCross(const std::vector<Point2> &p, const std::vector<Point2> &q,
    std::vector<Point2> *highlightPoints);

} // namespace quorvel1
