/*
 * Measures triangle meshes given as points and an index list with three entries per triangle, so
 * tests can check coverage, overlap, outline and triangle shape without relying on a particular
 * triangulation. The functions keep no state, and most build on the signed area from
 * doubleTriangleArea. An index outside the points throws through at(), and one or two leftover
 * indices at the end are ignored.
 */
#include "tests/fold/quorvel4/model3d/MeshChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

namespace qv::test {

// Positive for counter-clockwise corners, negative for clockwise, 0 when they are in line: (0,0),
// (4,0), (0,3) gives 12 for an area of 6. Coordinates are widened before subtracting so that float
// rounding does not enter the differences.
double doubleTriangleArea(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &c)
{
    const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
    const double acx = double(c.x) - a.x, acy = double(c.y) - a.y;
    return abx * acy - aby * acx;
}

// Winding does not matter, as each triangle's area is taken unsigned. Overlapping triangles are
// counted in full, so the sum can exceed the area they cover.
double meshArea(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        sum += std::abs(doubleTriangleArea(
            points.at(indices[i]), points.at(indices[i + 1]), points.at(indices[i + 2])));
    return sum / 2.0;
}

int coverCount(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices,
    const glm::vec2 &point)
{
    int count = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 &a = points.at(indices[i]);
        const glm::vec2 &b = points.at(indices[i + 1]);
        const glm::vec2 &c = points.at(indices[i + 2]);
        const double d1 = doubleTriangleArea(a, b, point);
        const double d2 = doubleTriangleArea(b, c, point);
        const double d3 = doubleTriangleArea(c, a, point);
        // The point is strictly inside when it lies on the same side of all three sides, whichever
        // way the triangle is wound. A point on a side or corner gives a 0 and is not counted.
        if ((d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0))
            ++count;
    }
    return count;
}

double boundaryLength(
    const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices)
{
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> sides;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint32_t a = indices[i + k], b = indices[i + (k + 1) % 3];
            // Neighbouring triangles run along their common side in opposite directions; putting
            // the smaller index first makes both hit one entry. For 0 1 2 and 0 2 3 the diagonal
            // 0-2 gets 2 and the four outer sides get 1. Sides are matched by index, so equal
            // points under different indices stay apart.
            ++sides[{ std::min(a, b), std::max(a, b) }];
        }
    }
    double length = 0.0;
    for (const auto &[side, count] : sides) {
        if (count == 1)
            length += glm::distance(
                glm::dvec2(points.at(side.first)), glm::dvec2(points.at(side.second)));
    }
    return length;
}

// Counts points lying on a triangle side between its ends. A side shared by two triangles is
// visited twice, so a point on it counts twice.
int sidePassings(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices)
{
    int count = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::dvec2 a(points.at(indices[i + k])), b(points.at(indices[i + (k + 1) % 3]));
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            for (const glm::vec2 &point : points) {
                const glm::dvec2 p(point);
                // Compared by position, so a duplicate of an end point is skipped too. A side of
                // no length is skipped before it is divided by.
                if (p == a || p == b || length == 0.0)
                    continue;
                const double across
                    = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
                const double along
                    = ((b.x - a.x) * (p.x - a.x) + (b.y - a.y) * (p.y - a.y)) / (length * length);
                // across is the distance from the side's line, along the fraction of the way from
                // a to b.
                if (std::abs(across) <= 1e-3 && along > 0.0 && along < 1.0)
                    ++count;
            }
        }
    }
    return count;
}

int thinTriangles(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices)
{
    int count = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec2 &a = points.at(indices[i]), &b = points.at(indices[i + 1]),
                        &c = points.at(indices[i + 2]);
        const double longest
            = std::max({ glm::distance(a, b), glm::distance(b, c), glm::distance(c, a) });
        // Twice the area over the longest side is the height on that side, so this tests for a
        // height of at most 1e-3. Multiplying instead of dividing lets a triangle shrunk to a
        // point count as thin.
        if (std::abs(doubleTriangleArea(a, b, c)) <= 1e-3 * longest)
            ++count;
    }
    return count;
}

} // namespace qv::test
