#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel4/LoopFinder.h"

#include <memory>

namespace quorvel4 {

// The loop stages of a V4 generation: every cut segment (flattened at `lod`) and crease
// segment into the planar graph, the drawing checks, the hanging-end repairs, the loop search
// with its "Points tree" overlay and, when a main outline exists, the nesting of loops and the
// hanging elements; without one, "Can't find main outline" ends the list. Every finding is
// appended to `problems`, which the returned finder keeps referring to.
std::shared_ptr<LoopFinder> findLoops(
    const quorvel::DieDrawing &drawing, double lod, quorvel::Problems &problems);

} // namespace quorvel4
