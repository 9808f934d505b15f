#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/records.h"

#include <functional>
#include <vector>

// Straight pieces lying on top of each other, in engines V2 and V3. Generation thread.
namespace quorvel23 {

using ProblemFactory = std::function<quorvel::ProblemPtr()>;

// "Overlapping elements", the problem every caller of splitOverlaps reports.
quorvel::ProblemPtr makeOverlapProblem();

// Sweeps the queue front to back, accepting each item that lies along no accepted one (within
// 1/114 pt of its line and more than 0.01 pt along it). An item that does is reported with the
// overlapped stretch (and its start when shorter than 10 pt); its parts before and after the
// stretch join the back of the queue. Returns the accepted pieces in acceptance order; a
// crease piece keeps its angle. Accepted pieces are looked up through a grid, in acceptance
// order, so the first overlap found is the one a full scan finds.
template <class Segment>
std::vector<Segment> splitOverlaps(
    std::vector<Segment> queue, quorvel::Problems &problems, const ProblemFactory &makeProblem);

// Reports creases lying on cuts or on other creases (cut edges are free of overlaps among
// themselves already): the sweep over the cut edges, then the creases of 0.1 mm or more.
void checkForOverlapping(const std::vector<CutEdge> &cuts, const std::vector<sFoldEdge> &creases,
    quorvel::Problems &problems);

} // namespace quorvel23
