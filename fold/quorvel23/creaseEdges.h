#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

// The crease side of engines V2 and V3 before grouping: the drawing's folds become straight
// crease edges, repeated and curved creases are reported and left out; V3 warns about long
// creases a little off the axes. Generation thread.
namespace quorvel23 {

// One edge per segment of every straight fold, in fold and segment order, with the fold's angle
// in degrees. Repeated segments give "Overlapping elements" per fold, a fold with a curved
// segment "Crease line is not straight" and no edge at all.
std::vector<sFoldEdge> collectEdges(
    const Rules &rules, const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems);

// "Almost vertical" or "Almost horizontal" for every crease edge of 10 pt or more that lies
// within one degree of an axis without being on it.
void checkAlmostAxisAligned(const std::vector<sFoldEdge> &edges, quorvel::Problems &problems);

// "Overlapping elements" for the duplicates of one cut or fold: the pieces, and the first one's
// start when they all fit in a box whose diagonal is under 10 pt.
quorvel::ProblemPtr duplicatesProblem(const std::vector<quorvel::CubicSegment> &duplicates);

} // namespace quorvel23
