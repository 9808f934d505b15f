#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

namespace dielines {

namespace {

// Farther than this from a side (in points), a point is not on it.
constexpr double kOnSide = 1e-3;

using Triangle = std::array<std::uint32_t, 3>;

// The points in a grid of about one point a cell, so that a side meets only the points near
// it: a side is walked cell by cell from one end to the other.
class PointGrid
{
public:
    explicit PointGrid(const std::vector<glm::vec2> &points)
    {
        if (points.empty())
            return;
        glm::dvec2 max = m_min = glm::dvec2(points.front());
        for (const glm::vec2 &p : points) {
            m_min = glm::min(m_min, glm::dvec2(p));
            max = glm::max(max, glm::dvec2(p));
        }
        m_min -= kOnSide;
        max += kOnSide;
        const int side = std::max(1, int(std::ceil(std::sqrt(double(points.size())))));
        m_columns = m_rows = side;
        m_cell = (max - m_min) / double(side);
        m_cells.resize(std::size_t(side) * std::size_t(side));
        for (std::uint32_t i = 0; i < points.size(); ++i) {
            // Into every cell within reach of a side that passes it.
            const glm::ivec2 low = cellOf(glm::dvec2(points[i]) - kOnSide);
            const glm::ivec2 high = cellOf(glm::dvec2(points[i]) + kOnSide);
            for (int y = low.y; y <= high.y; ++y)
                for (int x = low.x; x <= high.x; ++x)
                    m_cells[std::size_t(y) * std::size_t(m_columns) + std::size_t(x)].push_back(i);
        }
    }

    // Every point of the cells the side from `a` to `b` crosses, some more than once.
    template <typename Visit> void alongSide(glm::dvec2 a, glm::dvec2 b, Visit visit) const
    {
        if (m_cells.empty())
            return;
        glm::ivec2 cell = cellOf(a);
        const glm::ivec2 last = cellOf(b);
        const glm::dvec2 direction = b - a;
        glm::ivec2 step(0);
        glm::dvec2 next(std::numeric_limits<double>::infinity());
        glm::dvec2 delta(std::numeric_limits<double>::infinity());
        for (int axis = 0; axis < 2; ++axis) {
            if (direction[axis] == 0.0 || m_cell[axis] <= 0.0)
                continue;
            step[axis] = direction[axis] > 0.0 ? 1 : -1;
            const double border
                = m_min[axis] + (cell[axis] + (step[axis] > 0 ? 1 : 0)) * m_cell[axis];
            next[axis] = (border - a[axis]) / direction[axis];
            delta[axis] = m_cell[axis] / std::fabs(direction[axis]);
        }
        for (;;) {
            for (const std::uint32_t point :
                m_cells[std::size_t(cell.y) * std::size_t(m_columns) + std::size_t(cell.x)])
                visit(point);
            if (cell == last)
                break;
            const int axis = next.x < next.y ? 0 : 1;
            if (!(next[axis] <= 1.0) || step[axis] == 0)
                break;
            cell[axis] += step[axis];
            next[axis] += delta[axis];
            if (cell[axis] < 0 || cell[axis] >= (axis == 0 ? m_columns : m_rows))
                break;
        }
    }

private:
    glm::ivec2 cellOf(const glm::dvec2 &p) const
    {
        glm::ivec2 cell(0);
        for (int axis = 0; axis < 2; ++axis) {
            if (m_cell[axis] > 0.0) {
                const int count = axis == 0 ? m_columns : m_rows;
                cell[axis] = std::clamp(int((p[axis] - m_min[axis]) / m_cell[axis]), 0, count - 1);
            }
        }
        return cell;
    }

    glm::dvec2 m_min { 0.0 }, m_cell { 0.0 };
    int m_columns = 0, m_rows = 0;
    std::vector<std::vector<std::uint32_t>> m_cells;
};

class Splitter
{
public:
    explicit Splitter(const std::vector<glm::vec2> &points)
        : m_points(points)
        , m_grid(points)
    { }

    // The points strictly inside the side from `a` to `b`, in order from `a`, each place once.
    std::vector<std::uint32_t> pointsOnSide(std::uint32_t a, std::uint32_t b) const
    {
        std::vector<std::pair<double, std::uint32_t>> found;
        m_grid.alongSide(glm::dvec2(m_points[a]), glm::dvec2(m_points[b]), [&](std::uint32_t p) {
            if (const std::optional<double> along = alongSide(a, b, p))
                found.emplace_back(*along, p);
        });
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> between;
        for (const auto &entry : found) {
            if (between.empty() || m_points[between.back()] != m_points[entry.second])
                between.push_back(entry.second);
        }
        return between;
    }

    bool hasArea(const Triangle &t) const
    {
        const glm::dvec2 a(m_points[t[0]]), b(m_points[t[1]]), c(m_points[t[2]]);
        const glm::dvec2 u = b - a, v = c - a;
        return std::fabs(u.x * v.y - u.y * v.x) > 1e-9 * glm::length(u) * glm::length(v);
    }

private:
    // Where the point lies along the side (0 at `a`, 1 at `b`) when it is on it, strictly
    // between its ends.
    std::optional<double> alongSide(std::uint32_t a, std::uint32_t b, std::uint32_t point) const
    {
        // The ends themselves, however many points stand there, are not inside.
        if (m_points[point] == m_points[a] || m_points[point] == m_points[b])
            return std::nullopt;
        const glm::dvec2 from(m_points[a]), side = glm::dvec2(m_points[b]) - from;
        const glm::dvec2 offset = glm::dvec2(m_points[point]) - from;
        const double squared = glm::dot(side, side);
        if (squared <= 0.0
            || std::fabs(side.x * offset.y - side.y * offset.x) > kOnSide * std::sqrt(squared))
            return std::nullopt;
        const double along = glm::dot(offset, side) / squared;
        if (along <= 0.0 || along >= 1.0)
            return std::nullopt;
        return along;
    }

    const std::vector<glm::vec2> &m_points;
    PointGrid m_grid;
};

} // namespace

void splitAtOutlinePoints(
    const std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles)
{
    const Splitter splitter(points);
    std::deque<Triangle> pending;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        pending.push_back({ triangles[i], triangles[i + 1], triangles[i + 2] });
    triangles.clear();
    while (!pending.empty()) {
        const Triangle t = pending.front();
        pending.pop_front();
        if (!splitter.hasArea(t))
            continue;
        bool split = false;
        for (int side = 0; side < 3 && !split; ++side) {
            const std::uint32_t a = t[std::size_t(side)], b = t[std::size_t((side + 1) % 3)];
            const std::uint32_t apex = t[std::size_t((side + 2) % 3)];
            const std::vector<std::uint32_t> between = splitter.pointsOnSide(a, b);
            if (between.empty())
                continue;
            // A fan from the opposite corner, in the triangle's own winding.
            std::uint32_t from = a;
            for (const std::uint32_t point : between) {
                pending.push_back({ from, point, apex });
                from = point;
            }
            pending.push_back({ from, b, apex });
            split = true;
        }
        if (!split)
            triangles.insert(triangles.end(), t.begin(), t.end());
    }
}

} // namespace dielines
