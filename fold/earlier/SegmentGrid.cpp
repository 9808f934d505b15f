/*
 * Files segment ids in a hash map of square cells and later gathers the ids from the cells a
 * widened query segment touches. insert and near walk cells through the same forCells, so filing
 * and querying agree on the column arithmetic; the reach is added on the query side alone. A
 * segment or query too wide to walk falls back to plain id lists instead of cells.
 */
#include "fold/earlier/SegmentGrid.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

constexpr double kLastCell = 1e9;
// A segment spanning more cell columns than this is offered always instead of filed.
constexpr std::int64_t kMostColumns = 4096;
// Widens every cell range against rounding in the column arithmetic (cells are 1 pt or more).
constexpr double kRounding = 1e-6;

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
    // The negated test also catches NaN, which lands in the lowest cell; the limit keeps the
    // conversion defined and lets key() narrow to 32 bits without loss.
    if (!(std::abs(cell) <= kLastCell))
        return cell > 0.0 ? std::int64_t(kLastCell) : -std::int64_t(kLastCell);
    return std::int64_t(cell);
}

std::uint64_t SegmentGrid::key(std::int64_t x, std::int64_t y)
{
    return (std::uint64_t(std::uint32_t(std::int32_t(x))) << 32) | std::uint32_t(std::int32_t(y));
}

template <class Visit>
bool SegmentGrid::forCells(const Point2 &a, const Point2 &b, double reach, Visit &&visit) const
{
    const double pad = reach + kRounding;
    const Point2 lo = glm::min(a, b);
    const Point2 hi = glm::max(a, b);
    const std::int64_t c0 = cellOf(lo.x - pad), c1 = cellOf(hi.x + pad);
    if (c1 - c0 >= kMostColumns)
        return false;
    const double dx = b.x - a.x;
    for (std::int64_t cx = c0; cx <= c1; ++cx) {
        double ylo = lo.y, yhi = hi.y;
        if (c0 != c1 && dx != 0.0) {
            // Where the segment runs through this column widened by the pad.
            const double x0 = double(cx) * m_cell - pad;
            const double x1 = double(cx + 1) * m_cell + pad;
            // With 10 pt cells, a segment from (5, 5) to (25, 25) crosses column 1 at t of about
            // 0.25 to 0.75, so y runs from about 10 to 20 and the padded range takes rows 0 to 2.
            // Clamping keeps the end columns on the segment.
            const double t0 = std::clamp((x0 - a.x) / dx, 0.0, 1.0);
            const double t1 = std::clamp((x1 - a.x) / dx, 0.0, 1.0);
            const double y0 = a.y + t0 * (b.y - a.y);
            const double y1 = a.y + t1 * (b.y - a.y);
            ylo = std::min(y0, y1);
            yhi = std::max(y0, y1);
        }
        for (std::int64_t cy = cellOf(ylo - pad), last = cellOf(yhi + pad); cy <= last; ++cy)
            visit(cx, cy);
    }
    return true;
}

void SegmentGrid::insert(const Point2 &a, const Point2 &b, std::uint32_t id)
{
    m_all.push_back(id);
    const bool filed = forCells(
        a, b, 0.0, [&](std::int64_t x, std::int64_t y) { m_cells[key(x, y)].push_back(id); });
    if (!filed)
        m_large.push_back(id);
}

std::vector<std::uint32_t> SegmentGrid::near(const Point2 &a, const Point2 &b, double reach) const
{
    std::vector<std::uint32_t> ids = m_large;
    const bool narrowed = forCells(a, b, reach, [&](std::int64_t x, std::int64_t y) {
        const auto cell = m_cells.find(key(x, y));
        if (cell != m_cells.end())
            ids.insert(ids.end(), cell->second.begin(), cell->second.end());
    });
    // A query that spans too many columns has visited no cell, so every inserted id becomes a
    // candidate.
    if (!narrowed)
        ids = m_all;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace quorvel
