#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace dielines {

// Contours with the tips of their long, thin spikes cut off (a star's or a sunburst's points, a
// crimped rim's teeth, at any turn): each tip the triangles of itself and its two neighbours,
// which then meet along the tip's base. The tessellator's sweep turns back at nearly every point
// of a ring of spikes that run across it, and walks the spikes it has open at each: the ring's
// core, without its tips, turns it back a few times only.
struct ClippedSpikes
{
    // The contours as left, in order, and for each of their points in a row its running number
    // over all the contours given.
    std::vector<std::vector<glm::vec2>> core;
    std::vector<std::uint32_t> sources;
    // Each tip's triangle on its base, in running numbers and wound as the contours: the point
    // before the tip, one of the tip's points, the point after it; the base is its side from the
    // third corner to the first, which the core (or a tip cut off later) shares.
    std::vector<std::uint32_t> triangles;
    // The tips' other triangles, between the triangle on the base and the tip's end.
    std::vector<std::uint32_t> beyondBases;
};

// A tip is a run of up to 16 points of a contour (a star's point; a flat end's two, a rounded
// end, or sides in pieces) between two neighbours that stand far closer to each other than to it,
// its base. It is cut where it winds as the contour (the panel's inside on the left: outer
// contour first and counter-clockwise, holes clockwise), holds no more area than a thin spike of
// its reach, zips up from its base into triangles with area, and no point of any contour lies
// inside those triangles or within kOnSide of them, so that they meet the core's along the base
// and no other. Contours wound otherwise are left whole, as are the last three points of a
// contour.
ClippedSpikes clipSpikes(const std::vector<std::vector<glm::vec2>> &contours);

} // namespace dielines
