#include "fold/earlier/SegmentGrid.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kLastCell = 1e9;
// A box covering more cells than this is cheaper to offer always than to file cell by cell.
constexpr std::int64_t kMostCells = 64;

} // namespace

SegmentGrid::SegmentGrid(double cell)
    : m_cell(std::isfinite(cell) && cell >= 1.0 ? cell : 1.0)
{ }

double SegmentGrid::length(const Point2 &a, const Point2 &b) { return glm::length(b - a); }

double SegmentGrid::mean(double total, std::size_t count)
{
    const double value = total / double(count);
    return std::isfinite(value) ? std::max(value, 1.0) : 1.0;
}

std::int64_t SegmentGrid::cellOf(double value) const
{
    const double cell = std::floor(value / m_cell);
    if (!(std::abs(cell) <= kLastCell))
        return cell > 0.0 ? std::int64_t(kLastCell) : -std::int64_t(kLastCell);
    return std::int64_t(cell);
}

std::uint64_t SegmentGrid::key(std::int64_t x, std::int64_t y)
{
    return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) | std::uint32_t(std::int32_t(y));
}

void SegmentGrid::insert(const Point2 &a, const Point2 &b, std::uint32_t id)
{
    m_all.push_back(id);
    const Point2 lo = glm::min(a, b);
    const Point2 hi = glm::max(a, b);
    const std::int64_t x0 = cellOf(lo.x), x1 = cellOf(hi.x);
    const std::int64_t y0 = cellOf(lo.y), y1 = cellOf(hi.y);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
        m_large.push_back(id);
        return;
    }
    for (std::int64_t x = x0; x <= x1; ++x)
        for (std::int64_t y = y0; y <= y1; ++y)
            m_cells[key(x, y)].push_back(id);
}

std::vector<std::uint32_t> SegmentGrid::near(const Point2 &a, const Point2 &b, double reach) const
{
    const Point2 lo = glm::min(a, b) - reach;
    const Point2 hi = glm::max(a, b) + reach;
    const std::int64_t x0 = cellOf(lo.x), x1 = cellOf(hi.x);
    const std::int64_t y0 = cellOf(lo.y), y1 = cellOf(hi.y);
    std::vector<std::uint32_t> ids;
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells * kMostCells) {
        ids = m_all;
    } else {
        ids = m_large;
        for (std::int64_t x = x0; x <= x1; ++x) {
            for (std::int64_t y = y0; y <= y1; ++y) {
                const auto cell = m_cells.find(key(x, y));
                if (cell != m_cells.end())
                    ids.insert(ids.end(), cell->second.begin(), cell->second.end());
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace quorvel
