#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/quorvel4/DrawingBounds.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvel4 {

// The boxes of the outlines nested in a face, in a grid keyed on position, so that the outlines
// whose boxes may hold a point come from the few cells at it: a face with thousands of holes
// then tries the holes near a new outline rather than every one of them. Children are numbered
// in the order they are added. Lives with its face, on the generation's thread.
class NestedIndex
{
public:
    // Adds the box of the face's next child.
    void add(const DrawingBounds &bounds);

    // The numbers of the children whose boxes hold the point, in ascending order, with perhaps
    // some whose boxes come near it.
    std::vector<std::size_t> near(const quorvel::Point2 &point) const;

private:
    struct CellHash
    {
        std::size_t operator()(std::uint64_t cell) const
        {
            return std::size_t(cell * 0x9E3779B97F4A7C15ull);
        }
    };

    // The cell key of a position, false when the position lies too far out for the grid.
    bool cellOf(double x, double y, std::int64_t &column, std::int64_t &row) const;
    static std::uint64_t key(std::int64_t column, std::int64_t row);

    double m_cell = 0.0; // side of a cell: twice the first child's larger extent
    std::size_t m_count = 0;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>, CellHash> m_cells;
    std::vector<std::size_t> m_everywhere; // children over too many cells, tried for any point
};

} // namespace quorvel4
