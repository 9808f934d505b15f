#pragma once

#include "fold/earlier/PointGrid.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvel23 {

// One closed loop of corner points (its last corner joins its first), indexed so that the hole
// check asks about containment and crossings without scanning every edge for every point. The
// answers are those of the full scans. Made and used on the generation thread.
class LoopIndex
{
public:
    explicit LoopIndex(const std::vector<Point2> &loop);

    // Every point of p lies inside this loop (even-odd rule) or within 0.01 of one of its
    // corners; true for an empty p.
    bool contains(const std::vector<Point2> &p) const;
    // Some edge of p properly crosses one of this loop's edges (edgesCross with margin 0.01, p's
    // edge first).
    bool crossedBy(const Rules &rules, const std::vector<Point2> &p) const;

    Point2 boxMin() const { return m_min; }
    Point2 boxMax() const { return m_max; }

private:
    bool containsPoint(const Point2 &point) const;
    std::int64_t rowOf(double y) const;

    const std::vector<Point2> &m_loop;
    Point2 m_min;
    Point2 m_max;
    double m_rowHeight = 1.0;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> m_rows; // edges by y band
    quorvel::PointGrid m_corners;
    quorvel4::SegmentIndex m_edges;
};

} // namespace quorvel23
