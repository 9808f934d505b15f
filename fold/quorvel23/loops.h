#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

// Cut edges chained into closed loops in engines V2 and V3: the first loop is the outline of the
// whole dieline, every later one a hole or an inner cut. Generation thread.
namespace quorvel23 {

// Consumes `edges` into loops (edges no loop takes stay in it, in order). Each loop starts at
// the leftmost point left, turns as sharply clockwise (y up) as it can and walks back along
// open slits; open paths give "Path is not closed" (V2 drops such a loop, V3 keeps it). The
// outline ends clockwise (positive signedArea), every other loop counter-clockwise.
std::vector<Loop> buildLoops(
    const Rules &rules, std::vector<CutEdge> &edges, quorvel::Problems &problems);

// Where the loop turns back on itself: both ends of a one-edge loop, else the start of every
// edge that exactly retraces the edge before it.
std::vector<Point2> deadEnds(const Loop &loop);

// The enclosed area of a clockwise loop (y up), negative for a counter-clockwise one.
double signedArea(const Loop &loop);

// The loop walked the other way.
void reverseLoop(Loop &loop);

} // namespace quorvel23
