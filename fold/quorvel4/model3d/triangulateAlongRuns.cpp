#include "fold/quorvel4/model3d/triangulateAlongRuns.h"

#include "fold/quorvel4/model3d/OutlinePoints.h"
#include "fold/quorvel4/model3d/tessellateInBands.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <queue>

namespace dielines {

namespace {

const double kPi = std::acos(-1.0);

double cross(const glm::dvec2 &u, const glm::dvec2 &v) { return u.x * v.y - u.y * v.x; }

// Where the straight run from `start` ends, looking no further than `limit` (indices past the
// contour's end go round it). A run grows while the next point lies farther along and every
// point so far stays within `tolerance` of the line to it: the directions that keep a point at
// distance r within reach narrow by asin(tolerance / r) to either side, so each point is looked
// at once.
std::size_t runEnd(
    const std::vector<glm::vec2> &contour, std::size_t start, std::size_t limit, double tolerance)
{
    const std::size_t count = contour.size();
    const glm::dvec2 origin(contour[start % count]);
    glm::dvec2 axis(0.0);
    double low = -kPi, high = kPi, reach = 0.0;
    std::size_t end = start + 1;
    for (std::size_t next = start + 1; next <= limit; ++next) {
        const glm::dvec2 offset = glm::dvec2(contour[next % count]) - origin;
        const double distance = glm::length(offset);
        if (distance <= reach)
            break;
        if (next == start + 1)
            axis = offset / distance;
        const double angle = std::atan2(cross(axis, offset), glm::dot(axis, offset));
        if (angle < low || angle > high)
            break;
        end = next;
        reach = distance;
        if (distance > tolerance) {
            const double spread = std::asin(tolerance / distance);
            low = std::max(low, angle - spread);
            high = std::min(high, angle + spread);
        }
    }
    return end;
}

// Whether each point of a closed contour ends a straight run. The runs are taken from a corner,
// the end of the run from the first point, so that a contour starting in the middle of a
// straight side keeps no point there.
std::vector<bool> runEnds(const std::vector<glm::vec2> &contour, double tolerance)
{
    const std::size_t count = contour.size();
    std::vector<bool> ends(count, count < 4);
    if (count < 4)
        return ends;
    const std::size_t corner = runEnd(contour, 0, count, tolerance) % count;
    for (std::size_t start = corner; start < corner + count;) {
        start = runEnd(contour, start, corner + count, tolerance);
        ends[start % count] = true;
    }
    return ends;
}

// Cuts one triangle at the points on its sides: the polygon of its corners and those points is
// clipped ear by ear, the ear with the shortest new side first, so that the cuts zip the sides
// together from the corners rather than fanning long slivers from one of them. An ear's new side
// never joins two points of one side: it would run along that side and leave the rest of the
// polygon without area.
class SideCutter
{
public:
    SideCutter(const std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles)
        : m_points(points)
        , m_triangles(triangles)
        , m_taken(points.size(), 0)
    { }

    // False where the points do not make a polygon that can be cut: a point lies on two sides,
    // or no corner is left that a cut would not fold over.
    bool cut(const std::array<std::uint32_t, 3> &corners,
        const std::array<std::vector<std::uint32_t>, 3> &onSides)
    {
        m_polygon.clear();
        m_sides.clear();
        ++m_cut;
        for (std::size_t side = 0; side < 3; ++side) {
            // A corner lies on its two sides.
            add(corners[side], std::uint8_t((1u << side) | (1u << ((side + 2) % 3))));
            for (const std::uint32_t point : onSides[side]) {
                if (!add(point, std::uint8_t(1u << side)))
                    return false;
            }
        }
        const std::size_t count = m_polygon.size();
        m_winding = orient(corners[0], corners[1], corners[2]) < 0.0 ? -1.0 : 1.0;
        m_previous.resize(count);
        m_next.resize(count);
        m_version.assign(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            m_previous[i] = std::uint32_t((i + count - 1) % count);
            m_next[i] = std::uint32_t((i + 1) % count);
        }
        Ears ears;
        for (std::uint32_t i = 0; i < count; ++i)
            offer(ears, i);
        std::size_t left = count;
        std::uint32_t anyLeft = 0;
        while (left > 3) {
            if (ears.empty())
                return false;
            const Ear ear = ears.top();
            ears.pop();
            const std::uint32_t vertex = ear.vertex;
            if (ear.version != m_version[vertex] || !isEar(vertex))
                continue;
            const std::uint32_t before = m_previous[vertex], after = m_next[vertex];
            emit(before, vertex, after);
            m_next[before] = after;
            m_previous[after] = before;
            m_version[vertex] = kClipped;
            anyLeft = before;
            --left;
            for (const std::uint32_t neighbour : { before, after }) {
                ++m_version[neighbour];
                offer(ears, neighbour);
            }
        }
        emit(m_previous[anyLeft], anyLeft, m_next[anyLeft]);
        return true;
    }

private:
    static constexpr std::uint32_t kClipped = ~std::uint32_t(0);

    struct Ear
    {
        double squaredSide;
        std::uint32_t vertex, version;
        bool operator<(const Ear &other) const { return squaredSide > other.squaredSide; }
    };
    using Ears = std::priority_queue<Ear>;

    // Whether the point was not in the polygon yet.
    bool add(std::uint32_t point, std::uint8_t sides)
    {
        if (m_taken[point] == m_cut)
            return false;
        m_taken[point] = m_cut;
        m_polygon.push_back(point);
        m_sides.push_back(sides);
        return true;
    }

    double orient(std::uint32_t a, std::uint32_t b, std::uint32_t c) const
    {
        const glm::dvec2 origin(m_points[a]);
        return cross(glm::dvec2(m_points[b]) - origin, glm::dvec2(m_points[c]) - origin);
    }

    bool isEar(std::uint32_t vertex) const
    {
        const std::uint32_t before = m_previous[vertex], after = m_next[vertex];
        // The new side must cross the triangle, not run along one of its sides.
        if ((m_sides[before] & m_sides[after]) != 0)
            return false;
        return orient(m_polygon[before], m_polygon[vertex], m_polygon[after]) * m_winding > 0.0;
    }

    void offer(Ears &ears, std::uint32_t vertex) const
    {
        if (!isEar(vertex))
            return;
        const glm::dvec2 side = glm::dvec2(m_points[m_polygon[m_next[vertex]]])
            - glm::dvec2(m_points[m_polygon[m_previous[vertex]]]);
        ears.push({ glm::dot(side, side), vertex, m_version[vertex] });
    }

    void emit(std::uint32_t a, std::uint32_t b, std::uint32_t c)
    {
        m_triangles.insert(m_triangles.end(), { m_polygon[a], m_polygon[b], m_polygon[c] });
    }

    const std::vector<glm::vec2> &m_points;
    std::vector<std::uint32_t> &m_triangles;
    double m_winding = 1.0;
    // The polygon being clipped, and for each of its points the triangle's sides it lies on.
    std::vector<std::uint32_t> m_polygon;
    std::vector<std::uint8_t> m_sides;
    std::vector<std::uint32_t> m_previous, m_next, m_version;
    // Which cut last took each point of `m_points`.
    std::vector<std::uint32_t> m_taken;
    std::uint32_t m_cut = 0;
};

} // namespace

bool triangulateAlongRuns(const std::vector<std::vector<glm::vec2>> &contours,
    const std::vector<std::array<glm::vec2, 2>> &uncut, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &triangles)
{
    points.clear();
    triangles.clear();
    // The contours with only the ends of their runs, and which of `points` each point kept
    // stands for.
    std::vector<std::vector<glm::vec2>> runs;
    std::vector<std::uint32_t> kept;
    for (const std::vector<glm::vec2> &contour : contours) {
        const std::vector<bool> ends = runEnds(contour, kOnSide / 2);
        runs.emplace_back();
        for (std::size_t i = 0; i < contour.size(); ++i) {
            if (ends[i]) {
                runs.back().push_back(contour[i]);
                kept.push_back(std::uint32_t(points.size()));
            }
            points.push_back(contour[i]);
        }
    }
    // Runs that keep most points (an outline traced with noise, whose points stray off any
    // straight line) would give the tessellator the points it fanned over before, and its fans
    // the same points near their sides.
    if (4 * kept.size() > 3 * points.size())
        return false;
    std::vector<glm::vec2> made;
    std::vector<std::uint32_t> runTriangles;
    tessellateInBands(runs, uncut, made, runTriangles);
    // Points made at crossings follow the kept ones.
    for (std::size_t i = kept.size(); i < made.size(); ++i) {
        kept.push_back(std::uint32_t(points.size()));
        points.push_back(made[i]);
    }

    OutlinePoints outline(points);
    SideCutter cutter(points, triangles);
    std::array<std::vector<std::uint32_t>, 3> onSides;
    for (std::size_t i = 0; i + 2 < runTriangles.size(); i += 3) {
        const std::array<std::uint32_t, 3> corners { kept[runTriangles[i]],
            kept[runTriangles[i + 1]], kept[runTriangles[i + 2]] };
        if (!hasArea(points, corners[0], corners[1], corners[2]))
            continue;
        bool clear = true;
        for (std::size_t side = 0; side < 3; ++side) {
            onSides[side] = outline.onSide(corners[side], corners[(side + 1) % 3]);
            clear = clear && onSides[side].empty();
        }
        if (clear)
            triangles.insert(triangles.end(), corners.begin(), corners.end());
        else if (!cutter.cut(corners, onSides))
            return false;
    }
    return true;
}

} // namespace dielines
