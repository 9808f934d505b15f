#include "fold/quorvel4/NestedIndex.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quorvel4 {

namespace {

// A child over more cells than this a side is tried for every point instead.
constexpr std::int64_t kMostCellsASide = 16;
// Cell numbers stay far from the ends of the 32 bits a key keeps of each.
constexpr double kFarthestCell = 1 << 30;

} // namespace

void NestedIndex::add(const DrawingBounds &bounds)
{
    const std::size_t child = m_count++;
    if (m_cell <= 0.0) {
        const double extent = std::max(bounds.maxX - bounds.minX, bounds.maxY - bounds.minY);
        m_cell = std::isfinite(extent) && extent > 0.0 ? 2.0 * extent : 1.0;
    }
    std::int64_t column0 = 0, row0 = 0, column1 = 0, row1 = 0;
    if (!cellOf(bounds.minX, bounds.minY, column0, row0)
        || !cellOf(bounds.maxX, bounds.maxY, column1, row1) || column1 - column0 >= kMostCellsASide
        || row1 - row0 >= kMostCellsASide) {
        m_everywhere.push_back(child);
        return;
    }
    for (std::int64_t row = row0; row <= row1; ++row) {
        for (std::int64_t column = column0; column <= column1; ++column)
            m_cells[key(column, row)].push_back(child);
    }
}

std::vector<std::size_t> NestedIndex::near(const quorvel::Point2 &point) const
{
    std::int64_t column = 0, row = 0;
    if (!cellOf(point.x, point.y, column, row)) {
        // Outside the grid's reach: every child, as a plain list would give them.
        std::vector<std::size_t> all(m_count);
        for (std::size_t child = 0; child < m_count; ++child)
            all[child] = child;
        return all;
    }
    const auto found = m_cells.find(key(column, row));
    if (found == m_cells.end())
        return m_everywhere;
    std::vector<std::size_t> children;
    children.reserve(found->second.size() + m_everywhere.size());
    std::merge(found->second.begin(), found->second.end(), m_everywhere.begin(), m_everywhere.end(),
        std::back_inserter(children));
    return children;
}

bool NestedIndex::cellOf(double x, double y, std::int64_t &column, std::int64_t &row) const
{
    if (m_cell <= 0.0)
        return false;
    const double cx = std::floor(x / m_cell), cy = std::floor(y / m_cell);
    if (!(std::fabs(cx) < kFarthestCell && std::fabs(cy) < kFarthestCell))
        return false;
    column = std::int64_t(cx);
    row = std::int64_t(cy);
    return true;
}

std::uint64_t NestedIndex::key(std::int64_t column, std::int64_t row)
{
    return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint64_t(std::uint32_t(row));
}

} // namespace quorvel4
