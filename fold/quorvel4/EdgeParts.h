#pragma once

#include "fold/quorvel4/PointsList.h"

#include <map>
#include <utility>
#include <vector>

namespace quorvel4 {

// The parts a new edge of the planar graph is cut into while it is made planar, by where they
// lie along the line it was given: the edges it lies along or crosses, met in the order of one
// query of the whole edge, each find the part they meet here instead of a query of that part,
// so that an edge along or across many short ones costs its length once. Used by the
// LoopFinder while it resolves one edge.
class EdgeParts
{
public:
    struct Part
    {
        PointIndex from = 0; // the end nearer the start of the line
        PointIndex to = 0;
        double fromAlong = 0.0; // in points from the start of the line
        double toAlong = 0.0;
    };

    // The whole edge from a to b, `length` points long.
    EdgeParts(PointIndex a, PointIndex b, double length);

    // Sets `found` to the parts that reach within `margin` of the stretch from `low` to `high`
    // along the line, in order along it; while the edge is whole, to the edge, whatever the
    // stretch: what its query found is near it.
    void near(double low, double high, double margin, std::vector<Part> &found) const;
    // Puts `pieces` in the place of `part`; each piece within the part's stretch.
    void replace(const Part &part, const std::vector<Part> &pieces);
    // Every part, in order along the line.
    std::vector<Part> all() const;
    // Whether the edge is still one part, its own.
    bool whole() const { return m_whole; }

private:
    using Key = std::pair<double, PointIndex>;
    // The whole edge, until it is first cut; then the parts, by where they start.
    Part m_edge;
    bool m_whole = true;
    std::map<Key, Part> m_parts;
};

} // namespace quorvel4
