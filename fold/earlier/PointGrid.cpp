#include "fold/earlier/PointGrid.h"

#include <algorithm>

namespace quorvel {

namespace {

// Cells beyond this are folded onto it: far-away points share a cell but are still tested.
constexpr double kLastCell = 1e9;

} // namespace

// A cell a little wider than the reach keeps rounding in the division from pushing two points
// within reach two cells apart.
PointGrid::PointGrid(double reach)
    : m_cell(reach * 1.01)
{ }

std::int64_t PointGrid::cellOf(double value) const
{
    const double cell = std::floor(value / m_cell);
    if (!(std::abs(cell) <= kLastCell))
        return cell > 0.0 ? std::int64_t(kLastCell) : -std::int64_t(kLastCell);
    return std::int64_t(cell);
}

std::uint64_t PointGrid::key(std::int64_t x, std::int64_t y)
{
    return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) | std::uint32_t(std::int32_t(y));
}

void PointGrid::insert(const Point2 &point, std::uint32_t id)
{
    m_cells[key(cellOf(point.x), cellOf(point.y))].push_back(id);
}

void PointGrid::remove(const Point2 &point, std::uint32_t id)
{
    const auto cell = m_cells.find(key(cellOf(point.x), cellOf(point.y)));
    if (cell == m_cells.end())
        return;
    auto &ids = cell->second;
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

std::vector<std::uint32_t> PointGrid::near(const Point2 &point) const
{
    std::vector<std::uint32_t> ids;
    forNear(point, [&](std::uint32_t id) { ids.push_back(id); });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace quorvel
