#pragma once

#include "fold/engine/DieDrawing.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quorvel {

// Ids filed by the grid cell of a point, so that the points within one cell of a query point
// are found without scanning every point. Callers test the candidates exactly; the grid only
// narrows them. One owner thread.
class PointGrid
{
public:
    // Points closer than `reach` on both axes always lie in neighbouring cells.
    explicit PointGrid(double reach);

    void insert(const Point2 &point, std::uint32_t id);
    // Forgets one filing of id at point (a no-op when it is not there).
    void remove(const Point2 &point, std::uint32_t id);

    // Calls visit(id) for every id filed in the 3 x 3 cells around point, in no set order.
    template <class Visit> void forNear(const Point2 &point, Visit &&visit) const
    {
        const std::int64_t cx = cellOf(point.x);
        const std::int64_t cy = cellOf(point.y);
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto cell = m_cells.find(key(cx + dx, cy + dy));
                if (cell == m_cells.end())
                    continue;
                for (std::uint32_t id : cell->second)
                    visit(id);
            }
        }
    }

    // The sorted, distinct ids near point.
    std::vector<std::uint32_t> near(const Point2 &point) const;

private:
    std::int64_t cellOf(double value) const;
    static std::uint64_t key(std::int64_t x, std::int64_t y);

    double m_cell;
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_cells;
};

} // namespace quorvel
