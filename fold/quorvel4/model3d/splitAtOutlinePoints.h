#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace dielines {

// The tessellator fans over points that lie in a straight run of a panel's outline, and lays
// sides through the corners of holes that line up: a side then passes points where other
// triangles (a hinge strip, the panel's own triangles around a hole) end, and such T-junctions
// show as single pixels of background along the seam. Splits every triangle whose side passes
// one of the points at it, and drops triangles without area (a corner within a thousandth of a
// point of its opposite side), so that triangles meet corner to corner. `triangles` holds three
// indices into `points` each and is rewritten. Any thread.
//
// On outlines whose points stand closer than the tolerance allows to tell apart, the fans the
// tessellator lays there split without end or lose area. Asked to give up, the split stops
// within a few steps per triangle, leaving `triangles` as it found them; otherwise it carries
// on as far as it takes. A split that ends but lost area rewrites `triangles` all the same.
enum class WhenSplitGoesAstray { giveUp, carryOn };
enum class SplitOutcome { clean, lostArea, gaveUp };
SplitOutcome splitAtOutlinePoints(const std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles,
    WhenSplitGoesAstray astray = WhenSplitGoesAstray::giveUp);

} // namespace dielines
