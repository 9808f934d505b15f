#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

// The first step of engines V2 and V3: cut curves become clean straight cut edges, with tiny
// pieces, misaligned ends, duplicates and overlaps reported, and edges split where they cross
// or meet. Generation thread.
namespace quorvel23 {

// The cut edges of `cuts`, flattened at `lod` (0 to 1); every finding is appended to problems.
std::vector<CutEdge> createCutEdges(const Rules &rules, const std::vector<quorvel::Path> &cuts,
    quorvel::Problems &problems, double lod);

// The passes of createCutEdges, in the order it runs them.

// "Elements are too small": pieces with a chord under 0.5 pt and controls within 0.5 pt of
// their ends, with the centres of their clusters under 100 pt across.
void reportTinyPieces(const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems);
// V2's misaligned ends: the ends of pieces inside a cut, and the end points of different cuts,
// that miss each other by more than 0.01 and less than 0.1 mm; in the scan's order.
std::vector<Point2> misalignedEnds(const std::vector<quorvel::Path> &cuts);
// The pieces not repeated (within 0.01), in order; each cut's repeats reported as
// "Overlapping elements".
std::vector<quorvel::CubicSegment> distinctPieces(
    const Rules &rules, const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems);
// The flattened pieces as edges at least 0.01 long, each piece ending exactly at its end; V3
// collects the pieces' ends into `ends`.
std::vector<CutEdge> flattenPieces(const Rules &rules,
    const std::vector<quorvel::CubicSegment> &pieces, double lod, std::vector<Point2> &ends);
// V3: the ends that pass within 0.1 mm beside an edge without lying on it, as one "Misaligned
// elements" problem.
void reportEndsBesideEdges(const std::vector<Point2> &ends, const std::vector<CutEdge> &edges,
    quorvel::Problems &problems);

} // namespace quorvel23
