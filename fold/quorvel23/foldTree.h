#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

// The fold tree of engines V2 and V3. Generation thread.
namespace quorvel23 {

// Slot k of each triangle's neighbour: the slot 3u + j of triangle u across that edge, or -1.
// V2 reads what the triangulation recorded (an entry naming no triangle of the mesh, or one
// missing, counts as -1); V3 pairs the slots running opposite ways between the same vertices,
// vertex by vertex, leaving the outline's edges without neighbour.
std::vector<std::int32_t> slotNeighbours(
    const Rules &rules, const GenerationInfo &info, const std::vector<sEdge> &outline);

// Splits the flat mesh into panels bounded by the crease lines and folds it: the panel of the
// largest triangle stays, every other panel turns about the crease a depth-first walk reaches
// it through, on top of its parent's turn. "Impossible crease line" for each triangle edge on a
// crease inside one panel, "Impossible shape" once per edge whose folded ends part (in x and y).
// The folded mesh replaces info's vertices and indices. Nothing happens without outline edges or
// crease lines. The walk keeps its own stack, so long strips need no deep call stack.
void buildFoldTree(const Rules &rules, GenerationInfo &info, const std::vector<sFoldEdge> &lines,
    const std::vector<sEdge> &outline, quorvel::Problems &problems);

} // namespace quorvel23
