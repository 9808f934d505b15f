#pragma once

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace dielines {

// The tessellator's work grows faster than its input in two ways: per hole with the number of
// holes it is given at once (each hole it joins to the outline makes it walk a face that has
// grown with every hole joined before), and per point where its sweep turns back (a side traced
// with noise at nearly a right angle to the sweep turns it back at every other point). Contours of
// many holes or many points are therefore cut into bands, across the holes and the sides, each band
// tessellated on its own, as tessellateContours() would the whole. The cuts run where no point
// lies, keep clear of the sides in `uncut` (a crease, whose hinge meets the panel at the crease's
// ends only), and add a point where they cross a side and a few along their way; the bands share
// those points, so their triangles meet corner to corner along the cuts. Few holes and points,
// few holes along which a sweep along x or y turns back a few times only (chooseSweep()), or
// contours no cut can keep clear of `uncut` across, go to the tessellator whole. Beside a side
// of `uncut` at a slant, the cuts may run along it. Where a side of `uncut` along the cuts keeps
// a band too large for them to bring down (a comb of thousands of teeth along a crease), the
// cuts run on both sides of that side instead, and the bands clear of `uncut` are cut across
// into cells, whose corners on the cuts the bands beside them share. Contours of many long, thin
// spikes or teeth (a star, a crimped rim, a comb's, at any turn), whose sides every cut near them
// would cross, first have the tips cut off at their bases (clipSpikes()), and the core left goes
// on as above. `points` as tessellateContours() gives them: the contours' points in order, then
// those made.
void tessellateInBands(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles);

} // namespace dielines
