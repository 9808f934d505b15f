#pragma once

#include "fold/quorvel4/EdgesList.h"

#include <set>
#include <vector>

namespace quorvel4 {

// One connected group of hanging edges: chains peeled from a free end point up to where they
// hang from a loop or a junction.
struct HangingGroup
{
    std::set<PointIndex> pointSet;
    std::vector<EdgeKey> edges; // (a, b) pairs; b is never a loop point unless the edge reaches one
};

} // namespace quorvel4
