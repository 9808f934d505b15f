#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <vector>

namespace quorvel23 {

// What the generation of engines V2 and V3 has made once the outline is prepared.
struct OutlineSteps
{
    std::vector<CutEdge> cutEdges; // as the cut step made them, before the loops took them
    std::vector<sFoldEdge> creaseEdges; // angles in degrees
    std::vector<Loop> loops; // the outline first, then holes and inner cuts
    std::vector<sEdge> outline; // between vertices of the generation record
};

// The generation's steps from the drawing to the prepared outline, in the engine's order, every
// step whatever the earlier ones reported: "No crease lines found" for a drawing without folds,
// cut edges, crease edges, the overlap check (and V3's near-axis warnings), loops, outline
// preparation. `info` is emptied first and gets the outline's vertices and positions; lod is
// the level of detail (0 to 1). Generation thread.
OutlineSteps runOutlineSteps(const Rules &rules, const quorvel::DieDrawing &drawing, double lod,
    GenerationInfo &info, quorvel::Problems &problems);

} // namespace quorvel23
