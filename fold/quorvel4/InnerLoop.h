#pragma once

#include "fold/quorvel4/LoopBase.h"
#include "fold/quorvel4/NestedIndex.h"

#include <memory>
#include <vector>

namespace quorvel4 {

struct Outline;

// A face traced inside an outline: a region bounded by cuts and creases that becomes a panel.
// Its children are the outlines nested in it.
struct InnerLoop : LoopBase
{
    std::vector<std::shared_ptr<Outline>> children;
    NestedIndex nested; // the children's boxes; added to with them
    std::weak_ptr<Outline> parent; // the outline it was traced in
    // Some walked edge is also a walked edge of its outline.
    bool touchesOutline = false;
};

} // namespace quorvel4
