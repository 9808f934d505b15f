/*
 * Turns traced loops into mesh vertices and outline edges, then tests that the holes lie within
 * the outer outline and apart from each other. addLoop also records each loop's points, and
 * checkHoles works on those lists with the outer loop at index 0. The inside test depends on
 * direction, so the outer loop must already run clockwise and the holes counter-clockwise. The
 * snapper carries vertex positions from one addLoop call to the next, so later loops meet earlier
 * ones exactly.
 */
#include "fold/quorvel1/outline.h"

#include "fold/earlier/planarPredicates.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace quorvel1 {

namespace {

constexpr double kOnVertex = 1e-5; // cm
constexpr double kTinyHoleDiagonal = 0.2; // cm

bool coincide(const Point2 &a, const Point2 &b) { return quorvel::coincide(a, b, kTolerance); }

std::int32_t cellOf(double value)
{
    const double cell = std::floor(value / kTolerance);
    // Values too large for the grid, and NaN, go to cell 0. This keeps the conversion defined and
    // leaves room for the steps of one cell that find takes.
    return std::abs(cell) < 1e9 ? std::int32_t(cell) : 0;
}

std::uint64_t cellKey(std::int32_t x, std::int32_t y)
{
    // y passes through 32 unsigned bits first; a negative y would otherwise spread its sign over
    // the half that holds x. (1, -1) becomes 0x00000001FFFFFFFF.
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

Point2 flatPosition(const quorvel::sVertex &vertex)
{
    return { double(vertex.position.x), double(vertex.position.y) };
}

// A nested hole: all its edges, and its first point when it is tiny.
void highlightHole(const std::vector<Point2> &hole, GenerationInfo &info)
{
    if (hole.empty())
        return;
    Point2 low = hole.front();
    Point2 high = low;
    for (std::size_t m = 0; m < hole.size(); ++m) {
        info.highlightSegments.push_back(hole[m]);
        info.highlightSegments.push_back(hole[m == 0 ? hole.size() - 1 : m - 1]);
        low = glm::min(low, hole[m]);
        high = glm::max(high, hole[m]);
    }
    if (glm::length(high - low) < kTinyHoleDiagonal)
        info.highlightPoints.push_back(hole.front());
}

bool allInside(const std::vector<Point2> &points, const std::vector<Point2> &loop)
{
    for (const Point2 &point : points)
        if (!pointInLoop(point, loop, true))
            return false;
    return true;
}

} // namespace

void VertexSnapper::add(const std::vector<quorvel::sVertex> &vertices, std::size_t first)
{
    for (std::size_t i = first; i < vertices.size(); ++i) {
        const Point2 p = flatPosition(vertices[i]);
        m_cells[cellKey(cellOf(p.x), cellOf(p.y))].push_back(std::uint32_t(i));
    }
}

std::int64_t VertexSnapper::find(
    const std::vector<quorvel::sVertex> &vertices, const Point2 &point) const
{
    const std::int32_t cx = cellOf(point.x);
    const std::int32_t cy = cellOf(point.y);
    std::int64_t best = -1;
    // Cells are one tolerance wide, so a matching vertex can lie in a neighbouring cell. The
    // lowest index wins, which makes the result independent of the order in which cells are
    // visited.
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            const auto cell = m_cells.find(cellKey(cx + dx, cy + dy));
            if (cell == m_cells.end())
                continue;
            for (std::uint32_t index : cell->second) {
                if ((best < 0 || index < best) && coincide(flatPosition(vertices[index]), point))
                    best = index;
            }
        }
    }
    return best;
}

void addLoop(GenerationInfo &info, VertexSnapper &snapper, double width, double height,
    std::vector<sEdge> &outlineEdges, std::vector<Point2> &points, const Loop &loop)
{
    std::vector<quorvel4::PolylinePoint> flat;
    for (const Edge &edge : loop)
        flattenCurve(edge, flat);
    for (quorvel4::PolylinePoint &point : flat) {
        // The loop's own vertices join the snapper only at the end, so its points snap to earlier
        // loops and not to each other. A snapped point still gets a vertex of its own.
        const std::int64_t snap = snapper.find(info.vertices, point.position);
        if (snap >= 0)
            point.position = flatPosition(info.vertices[std::size_t(snap)]);
    }

    const auto b = std::uint32_t(info.vertices.size());
    // Starting from the closing point drops the first point of a closed loop, which would repeat
    // it. A square given as P0 P1 P1 P2 P2 P3 P3 P0 becomes P1 P2 P3 P0, and the first edge pushed
    // joins the last vertex to the first.
    Point2 last = flat.empty() ? Point2(0.0) : flat.back().position;
    for (const quorvel4::PolylinePoint &point : flat) {
        if (coincide(point.position, last))
            continue;
        last = point.position;
        quorvel::sVertex vertex;
        vertex.position = glm::vec3(float(point.position.x), float(point.position.y), 0.0f);
        vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
        vertex.edgeNormal = glm::vec3(float(point.normal.x), float(point.normal.y), 0.0f);
        vertex.uv = canvasUv(point.position, width, height);
        vertex.flatEdgeNormal = point.normal;
        info.vertices.push_back(vertex);
        points.push_back(point.position);
    }
    const auto n = std::uint32_t(info.vertices.size()) - b;
    if (n > 0) {
        outlineEdges.push_back({ b + n - 1, b, -1 });
        for (std::uint32_t i = 0; i + 1 < n; ++i)
            outlineEdges.push_back({ b + i, b + i + 1, -1 });
    }
    snapper.add(info.vertices, b);
}

bool pointInLoop(const Point2 &point, const std::vector<Point2> &loop, bool asHole)
{
    if (loop.empty())
        return false;
    if (glm::length(point - loop.back()) <= kOnVertex)
        return true;
    // Counts the edges at the point's height on both sides of it. Inside a clockwise square the
    // rising left edge and the falling right edge each add 1, giving 2; to the right of the square
    // they give 1 and -1. A counter-clockwise loop gives -2. Each height range leaves out its
    // upper end, so a corner between two rising edges counts once.
    int sum = 0;
    Point2 previous = loop.back();
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2 &current = loop[i];
        bool counts = false;
        if (previous.y < current.y)
            counts = previous.y <= point.y && point.y < current.y;
        else if (previous.y > current.y)
            counts = current.y <= point.y && point.y < previous.y;
        if (counts)
            sum += quorvel::cross(current - previous, point - previous) >= 0.0 ? -1 : 1;
        // A point on a vertex counts as inside. The last vertex was tested before the loop.
        if (i + 1 < loop.size() && glm::length(current - point) <= kOnVertex)
            return true;
        previous = current;
    }
    return sum == (asHole ? -2 : 2);
}

bool loopsCross(const std::vector<Point2> &p, const std::vector<Point2> &q,
    std::vector<Point2> *highlightPoints)
{
    bool crossed = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point2 &a = p[i == 0 ? p.size() - 1 : i - 1];
        const Point2 &b = p[i];
        for (std::size_t j = 0; j < q.size(); ++j) {
            const Point2 &c = q[j == 0 ? q.size() - 1 : j - 1];
            const Point2 &d = q[j];
            if (const auto x = quorvel::edgesCross(a, b, c, d, kTolerance)) {
                crossed = true;
                if (highlightPoints)
                    highlightPoints->push_back(*x);
            }
        }
    }
    return crossed;
}

bool holeInside(const std::vector<Point2> &hole, const std::vector<Point2> &outer,
    std::vector<Point2> &highlightPoints)
{
    bool outside = false;
    for (const Point2 &point : hole) {
        if (!pointInLoop(point, outer, false)) {
            highlightPoints.push_back(point);
            outside = true;
        }
    }
    if (outside)
        return false;
    // Having every point inside is not enough: in a U-shaped outline, a hole's edge can span the
    // notch between two points that are both inside.
    return !loopsCross(hole, outer, &highlightPoints);
}

int checkHoles(GenerationInfo &info, const std::vector<std::vector<Point2>> &loopPoints)
{
    // Stops at the first fault. Hole k is tested against the outline before its pairs, so if hole
    // 1 is inside but crosses hole 2, the result is 4 even when hole 2 also leaves the outline.
    for (std::size_t k = 1; k < loopPoints.size(); ++k) {
        if (!holeInside(loopPoints[k], loopPoints[0], info.highlightPoints))
            return 3;
        for (std::size_t l = k + 1; l < loopPoints.size(); ++l) {
            if (loopsCross(loopPoints[k], loopPoints[l], &info.highlightPoints))
                return 4;
            // Loops that do not cross are either apart or nested, so containment is tested both
            // ways round and the inner hole is the one highlighted.
            if (allInside(loopPoints[k], loopPoints[l])) {
                highlightHole(loopPoints[k], info);
                return 4;
            }
            if (allInside(loopPoints[l], loopPoints[k])) {
                highlightHole(loopPoints[l], info);
                return 4;
            }
        }
    }
    return 0;
}

} // namespace quorvel1
