#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace dielines {

// Contours with the tips of their long, thin spikes cut off (a star's or a sunburst's points, at
// any turn): each tip a triangle of itself and its two neighbours, which then meet along the
// triangle's third side. The tessellator's sweep turns back at nearly every point of a ring of
// spikes that run across it, and walks the spikes it has open at each: the ring's core, without
// its tips, turns it back a few times only.
struct ClippedSpikes
{
    // The contours as left, in order, and for each of their points in a row its running number
    // over all the contours given.
    std::vector<std::vector<glm::vec2>> core;
    std::vector<std::uint32_t> sources;
    // The tips' triangles in running numbers, wound as the contours.
    std::vector<std::uint32_t> triangles;
};

// A tip is cut where the contour turns left at it (the panel's inside on the left: outer contour
// first and counter-clockwise, holes clockwise), its neighbours stand far closer to each other
// than to it, and no point of any contour lies inside the triangle or within kOnSide of it, so
// that the triangles meet the core's along their third sides and no other. Contours wound
// otherwise are left whole, as are the last three points of a contour.
ClippedSpikes clipSpikes(const std::vector<std::vector<glm::vec2>> &contours);

} // namespace dielines
