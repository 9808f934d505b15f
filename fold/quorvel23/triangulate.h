#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/EdgeTree.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <optional>
#include <vector>

// Panel triangulation of engines V2 and V3: an advancing front fills the region to the right of
// the outline edges, taking for the front's last edge the corner that sees it under the largest
// angle, with no triangle edge across a crease line or the front. Generation thread.
namespace quorvel23 {

// The front of one triangulation: its edges in order (V2's `third` holding the slot of the
// triangle edge that made the edge, -1 for outline edges), the tree of its edges for the crossing
// tests (the same answers as a scan of the whole front, for V2 too), and the neighbour of every
// slot of the triangles made so far (V2).
struct Front
{
    Front(const std::vector<Point2> &positions, std::vector<sEdge> initial);

    std::vector<sEdge> edges;
    EdgeTree tree;
    std::vector<std::int32_t> neighbours; // per slot of the triangles made, -1 for none
};

// Whether the new edge from->to crosses no front edge (within 0.01 pt of its ends) and no crease
// line it does not lie along.
bool canAddEdge(const Rules &rules, const GenerationInfo &info, const Front &front,
    std::uint32_t from, std::uint32_t to, const std::vector<sFoldEdge> &creases);

// Closes the first front edge running the other way between the same points, linking the two
// slots, or appends from->to with its slot `link`.
void addFrontEdge(const Rules &rules, const GenerationInfo &info, Front &front, std::uint32_t from,
    std::uint32_t to, std::int32_t link);

// Takes out the first front edge from p to q (points within 0.1 mm); none when there is none.
std::optional<sEdge> removeFrontEdge(
    const Rules &rules, const GenerationInfo &info, Front &front, const Point2 &p, const Point2 &q);

// Fills the region bounded by `front` (a copy of the outline edges) with triangles (a, w, b),
// clockwise with y up, appended to info's indices; lone points become corners. "Triangulation
// failed" when a front edge finds neither a corner nor its partner (the triangles made stay),
// or when nothing could be made; "Maximum triangles count is reached" past twice the front's
// size, dropping this call's triangles. V2 appends three neighbour slots per appended triangle
// to info's adjacency: a degenerate triangle that is not appended passes its neighbours' links
// through to each other, so the table stays in step with the indices.
void triangulate(const Rules &rules, GenerationInfo &info, std::vector<sEdge> front,
    const std::vector<sFoldEdge> &creases, quorvel::Problems &problems);

} // namespace quorvel23
