#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace dielines {

// Triangulates a panel whose outline points stand too close for the tessellator's fans (curves
// flattened into thousands of short pieces): each straight run of outline points, every point
// within half a thousandth of a point of the line between the run's ends, goes to the
// tessellator as its two ends only, in bands clear of the sides in `uncut` as
// tessellateInBands() cuts them. Each triangle it makes is then cut at the outline points on
// its sides, from its corners inward, so that the pieces keep their shape and meet corner to
// corner. `contours` as the tessellator takes them: the outer one counter-clockwise, holes
// clockwise, none closed by a repeated point. `points` becomes the contours' points in order and
// then any the tessellator or the bands made; `triangles` three indices into it each.
// O(n log n) for n points. Any thread.
//
// Returns false, the outputs then being of no use, where a triangle's points cannot be told
// apart by side: a point within reach of two of its sides, as along a finely flattened curve,
// whose runs meet at angles too small to tell from straight. Also, without tessellating, where
// the runs keep more than three quarters of the points: the tessellator would meet the same
// points it did before.
bool triangulateAlongRuns(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles);

} // namespace dielines
