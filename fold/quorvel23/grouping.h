#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

// Crease grouping of engines V2 and V3: crease edges become the crease lines the model folds
// along, and the outline gets a vertex wherever a line must start, end or cross another.
// Generation thread.
namespace quorvel23 {

// Phases 1 and 2: each seed (taken from the back of the crease edges) swallows the edges of its
// angle that continue it end to start in its direction (within half a degree), then splits the
// outline edges its line meets. The lines come out in seed order, angle in radians.
std::vector<sFoldEdge> mergeAndSplit(const Rules &rules, GenerationInfo &info,
    std::vector<sEdge> &outline, const std::vector<sFoldEdge> &creaseEdges);

// Phase 4: a vertex and a lone-point outline edge (at the front) where two lines cross away from
// every outline vertex; one per place.
void addCrossings(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    const std::vector<sFoldEdge> &lines, double width, double height);

// Phase 5: the lines whose ends are both held, in order; loose ends are "Invalid crease line",
// near misses "Crease line issue". V2 then drops lines through fewer than two distinct vertices.
std::vector<sFoldEdge> validateLines(const Rules &rules, const GenerationInfo &info,
    const std::vector<sEdge> &outline, const std::vector<sFoldEdge> &lines,
    quorvel::Problems &problems);

// The whole grouping: merge and split, overlapping stretches removed ("Overlapping elements"),
// crossings, validation. Crease edges in degrees in, crease lines in radians out.
std::vector<sFoldEdge> group(const Rules &rules, GenerationInfo &info, std::vector<sEdge> &outline,
    quorvel::Problems &problems, const std::vector<sFoldEdge> &creaseEdges, double width,
    double height);

} // namespace quorvel23
