#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Problem.h"
#include "fold/engine/Snapshot.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <memory>

namespace quorvel23 {

// One generation of engine V2 or V3 into `info` (emptied first): the outline steps, crease
// grouping, triangulation, fold tree, the final vertex passes (V2 turns the model over) and the
// anchors. Every step runs whatever the earlier ones reported, on what they left; the problems
// come in the order the steps report them. lod is the level of detail (0 to 1). Any thread.
quorvel::Problems generate(
    const Rules &rules, const quorvel::DieDrawing &drawing, double lod, GenerationInfo &info);

// A fresh generation handed to the mesh back end: three geometries (front, back, edge band)
// with the parameters' thickness and flute, every problem, no bones, no animation.
std::shared_ptr<quorvel::Snapshot> foldSnapshot(const Rules &rules,
    const quorvel::DieDrawing &drawing, const quorvel::FoldingParameters &parameters);

} // namespace quorvel23
