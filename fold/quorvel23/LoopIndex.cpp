/*
 * Answers whether points lie in a loop and whether another loop crosses it, without going through
 * all of its edges. The constructor files each corner in a grid, and each edge both in an edge
 * index and in horizontal bands. containsPoint then reads one band for its ray test and the grid
 * for nearby corners, while crossedBy asks the edge index.
 */
#include "fold/quorvel23/LoopIndex.h"

#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel23 {

namespace {

constexpr double kNearCorner = 0.01;
// The square of kNearCorner; the two must change together.
constexpr double kNearCornerSquared = 1e-4;
constexpr double kCrossMargin = 0.01;
constexpr double kLastRow = 1e9;

// Used as the band height, this keeps the bands small in number: an edge enters at most its height
// divided by the band height, plus two, so a finite loop makes no more than about three entries
// per edge. The floor of 1 also avoids dividing by zero.
double meanEdge(const std::vector<Point2> &loop)
{
    double total = 0.0;
    for (std::size_t k = 0; k < loop.size(); ++k)
        total += glm::length(loop[(k + 1) % loop.size()] - loop[k]);
    const double mean = loop.empty() ? 1.0 : total / double(loop.size());
    return std::isfinite(mean) ? std::max(mean, 1.0) : 1.0;
}

quorvel4::DrawingBounds boundsOf(const std::vector<Point2> &loop)
{
    quorvel4::DrawingBounds bounds = quorvel4::DrawingBounds::empty();
    for (const Point2 &corner : loop)
        bounds.extend(corner);
    return bounds;
}

} // namespace

LoopIndex::LoopIndex(const std::vector<Point2> &loop)
    : m_loop(loop)
    , m_min(std::numeric_limits<double>::max())
    , m_max(-std::numeric_limits<double>::max())
    , m_rowHeight(meanEdge(loop))
    , m_corners(kNearCorner)
    , m_edges(boundsOf(loop))
{
    const std::size_t m = loop.size();
    for (std::size_t j = 0; j < m; ++j) {
        const Point2 &a = loop[j];
        const Point2 &b = loop[(j + 1) % m];
        m_min = glm::min(m_min, a);
        m_max = glm::max(m_max, a);
        m_corners.insert(a, std::uint32_t(j));
        // Here edge j runs from corner j to the next one, as crossedBy reads it back, unlike in
        // the bands below.
        m_edges.insert(std::uint32_t(j), a, b);
        // Edge j of the ray test joins corner j and the corner before it.
        const Point2 &previous = loop[j == 0 ? m - 1 : j - 1];
        const std::int64_t r0 = rowOf(std::min(a.y, previous.y));
        const std::int64_t r1 = rowOf(std::max(a.y, previous.y));
        for (std::int64_t r = r0; r <= r1; ++r)
            m_rows[r].push_back(std::uint32_t(j));
    }
}

std::int64_t LoopIndex::rowOf(double y) const
{
    // With a band height of 2, y = 5 falls in band 2 and y = -3 in band -2. Huge, infinite or NaN
    // values go to an end band, since converting them to an integer would be undefined.
    const double row = std::floor(y / m_rowHeight);
    if (!(std::abs(row) <= kLastRow))
        return row > 0.0 ? std::int64_t(kLastRow) : -std::int64_t(kLastRow);
    return std::int64_t(row);
}

bool LoopIndex::containsPoint(const Point2 &point) const
{
    const double x = point.x, y = point.y;
    const std::size_t m = m_loop.size();
    if (m_min.x <= x && x <= m_max.x && m_min.y <= y && y <= m_max.y && m > 0) {
        bool inside = false;
        // Only edges whose y range holds y can cross the ray; they all share y's band.
        const auto row = m_rows.find(rowOf(y));
        if (row != m_rows.end()) {
            for (std::uint32_t j : row->second) {
                const Point2 &qj = m_loop[j];
                const Point2 &ql = m_loop[j == 0 ? m - 1 : j - 1];
                // An end level with y counts as not above it, so a ray through a corner between a
                // lower and a higher edge flips once. Level edges never pass this test, which
                // keeps the division from being by zero.
                if ((y < qj.y) != (y < ql.y)
                    && x < (y - qj.y) * (ql.x - qj.x) / (ql.y - qj.y) + qj.x)
                    inside = !inside;
            }
        }
        if (inside)
            return true;
    } else if (x < m_min.x - kNearCorner || y < m_min.y - kNearCorner || x > m_max.x + kNearCorner
        || y > m_max.y + kNearCorner) {
        // Too far outside the box to be near a corner. An empty loop ends here too, as its box is
        // inverted.
        return false;
    }
    // A point close to a corner counts as inside even when the ray test put it outside.
    bool nearCorner = false;
    m_corners.forNear(point, [&](std::uint32_t j) {
        const Point2 d = m_loop[j] - point;
        nearCorner = nearCorner || d.x * d.x + d.y * d.y <= kNearCornerSquared;
    });
    return nearCorner;
}

// True for an empty list.
bool LoopIndex::contains(const std::vector<Point2> &p) const
{
    return std::all_of(
        p.begin(), p.end(), [&](const Point2 &point) { return containsPoint(point); });
}

// Both loops are closed by wrapping to the first corner. A loop that lies wholly inside the other
// without meeting an edge is not a crossing.
bool LoopIndex::crossedBy(const Rules &rules, const std::vector<Point2> &p) const
{
    const std::size_t n = p.size();
    const std::size_t m = m_loop.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Point2 &a = p[k];
        const Point2 &b = p[(k + 1) % n];
        for (std::uint32_t j : m_edges.nearInOrder(a, b, 0.0)) {
            if (edgesCross(rules, a, b, m_loop[j], m_loop[(j + 1) % m], kCrossMargin))
                return true;
        }
    }
    return false;
}

} // namespace quorvel23
