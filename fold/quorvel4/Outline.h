#pragma once

#include "fold/quorvel4/LoopBase.h"
#include "fold/quorvel4/SeedQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel4 {

struct InnerLoop;

// The outer boundary of one connected part of the planar graph. The first one found is the
// dieline's main outline; the others are nested in a face of the main outline's tree (holes,
// flaps, pieces lying in holes). Its children are the faces traced inside it.
struct Outline : LoopBase
{
    std::vector<std::shared_ptr<InnerLoop>> children; // faces, in the order found
    std::weak_ptr<InnerLoop> parent; // the face holding it; empty for the main
    std::weak_ptr<Outline> owner; // the outline owning that face
    std::int32_t depth = -1; // 0 main, owner's + 1 nested, -1 unplaced
    // A nested outline without a crease on its boundary is a hole or a loose piece, and
    // everything inside a detached outline is detached too. The main outline never is.
    bool detached = false;
    SeedQueue seeds; // directed edges whose faces are still to be traced
};

} // namespace quorvel4
