#pragma once

#include "fold/engine/DieDrawing.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvel {

// Ids of straight segments filed by the grid cells they pass through, so that a step finds the
// segments that may come near another without scanning them all. The grid only narrows: callers
// test every candidate exactly and in id order, so the first match is the scan's first match.
// Segments spanning very many cell columns are kept aside and always offered. One owner thread.
class SegmentGrid
{
public:
    explicit SegmentGrid(double cell);

    // A cell that suits segments of these lengths: their mean, at least 1 pt.
    template <class Segments> static double cellFor(const Segments &segments)
    {
        double total = 0.0;
        for (const auto &segment : segments)
            total += length(segment.start, segment.end);
        return segments.empty() ? 1.0 : mean(total, segments.size());
    }

    void insert(const Point2 &a, const Point2 &b, std::uint32_t id);

    // The sorted, distinct ids of the segments that may have a point within `reach` (on each
    // axis) of a point of segment a-b.
    std::vector<std::uint32_t> near(const Point2 &a, const Point2 &b, double reach) const;

private:
    // Calls visit(x, y) for every cell holding a point within `reach` (on each axis) of segment
    // a-b, column by column; false, visiting nothing, when the segment spans too many columns.
    template <class Visit>
    bool forCells(const Point2 &a, const Point2 &b, double reach, Visit &&visit) const;

    static double length(const Point2 &a, const Point2 &b);
    static double mean(double total, std::size_t count);
    std::int64_t cellOf(double value) const;
    static std::uint64_t key(std::int64_t x, std::int64_t y);

    double m_cell;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
    std::vector<std::uint32_t> m_large;
    std::vector<std::uint32_t> m_all;
};

} // namespace quorvel
