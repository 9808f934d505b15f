/*
 * Turns loops of cut edges into numbered vertices and the outline edges between them. For each
 * loop, preparePass lists the edge ends, welds them onto vertices of earlier loops, merges
 * neighbours and appends the result to the generation record. prepare then hands the corners to
 * checkHoles, erases the loops it names and repeats the whole pass, because vertex numbers and
 * welds may depend on loops that are gone.
 */
#include "fold/quorvel23/prepare.h"

#include "fold/earlier/PointGrid.h"
#include "fold/earlier/canvasUv.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>

namespace quorvel23 {

namespace {

constexpr double kWeld = 0.001;
constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Corner
{
    Point2 point;
    Point2 normal;
};

Point2 flatPosition(const quorvel::sVertex &vertex)
{
    return { double(vertex.position.x), double(vertex.position.y) };
}

// Both ends of every edge, each with the edge's unit left normal.
std::vector<Corner> candidates(const Loop &loop)
{
    std::vector<Corner> corners;
    for (const CutEdge &edge : loop) {
        const Point2 d = edge.end - edge.start;
        double length = glm::length(d);
        if (!(length > 0.0))
            length = 1.0;
        // An edge going straight up gets (-1, 0). On a clockwise outline this points outwards, on
        // a counter-clockwise hole into the opening; an edge without length gets a zero normal.
        const Point2 n = Point2(-d.y, d.x) / length;
        corners.push_back({ edge.start, n });
        corners.push_back({ edge.end, n });
    }
    return corners;
}

// Each candidate against the one kept before it (the first against the last candidate): the
// ones closer than 0.1 mm go. A loop that collapses onto one point keeps its last candidate.
std::vector<Corner> merged(const Rules &rules, const std::vector<Corner> &corners)
{
    std::vector<Corner> kept;
    if (corners.empty())
        return kept;
    // Starting from the last candidate closes the ring. A square's candidates A B, B C, C D, D A
    // are reduced to B, C, D, A, each with the normal of the edge that ends there.
    Point2 reference = corners.back().point;
    for (const Corner &corner : corners) {
        if (samePoint(rules, corner.point, reference, kTolerance))
            continue;
        kept.push_back(corner);
        reference = corner.point;
    }
    if (kept.empty())
        kept.push_back(corners.back());
    return kept;
}

std::vector<sEdge> preparePass(const Rules &rules, const std::vector<Loop> &loops,
    GenerationInfo &info, std::vector<std::vector<Point2>> &corners, double width, double height)
{
    std::vector<sEdge> edges;
    info.vertices.clear();
    corners.assign(loops.size(), {});
    quorvel::PointGrid welded(kWeld);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        std::vector<Corner> loopCorners = candidates(loops[i]);
        for (Corner &corner : loopCorners) {
            // The first vertex of an earlier loop in vertex order.
            std::uint32_t first = kNone;
            // Keeping the smallest id makes the result independent of the order in which the grid
            // visits its points.
            welded.forNear(corner.point, [&](std::uint32_t v) {
                if (v < first
                    && samePoint(rules, flatPosition(info.vertices[v]), corner.point, kWeld))
                    first = v;
            });
            // The corner takes over the position as stored in float, so welded corners of both
            // loops match exactly.
            if (first != kNone)
                corner.point = flatPosition(info.vertices[first]);
        }
        const std::vector<Corner> kept = merged(rules, loopCorners);
        const auto base = std::uint32_t(info.vertices.size());
        for (const Corner &corner : kept) {
            quorvel::sVertex vertex;
            vertex.position = glm::vec3(float(corner.point.x), float(corner.point.y), 0.0f);
            vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
            vertex.edgeNormal = glm::vec3(float(corner.normal.x), float(corner.normal.y), 0.0f);
            vertex.uv = quorvel::canvasUv(corner.point, width, height);
            vertex.flatEdgeNormal = corner.normal;
            info.vertices.push_back(vertex);
            corners[i].push_back(corner.point);
        }
        const auto k = std::uint32_t(kept.size());
        if (k > 0) {
            // The closing edge comes first: with base 8 and k 4 the edges are 11-8, 8-9, 9-10 and
            // 10-11.
            edges.push_back({ base + k - 1, base, -1 });
            for (std::uint32_t j = 1; j < k; ++j)
                edges.push_back({ base + j - 1, base + j, -1 });
        }
        // Vertices enter the grid only once their loop is finished, so corners of one loop are not
        // welded to each other.
        for (std::uint32_t v = base; v < info.vertices.size(); ++v)
            welded.insert(flatPosition(info.vertices[v]), v);
    }
    return edges;
}

} // namespace

std::vector<sEdge> prepare(const Rules &rules, const std::vector<Loop> &loops, GenerationInfo &info,
    quorvel::Problems &problems, double width, double height)
{
    std::vector<Loop> working = loops;
    std::vector<std::vector<Point2>> corners;
    std::vector<sEdge> edges;
    // Each repeat erases at least one loop, and checkHoles never names loop 0, so the passes come
    // to an end with the outline still there.
    for (;;) {
        edges = preparePass(rules, working, info, corners, width, height);
        std::vector<std::size_t> drop = checkHoles(rules, corners, problems);
        if (drop.empty())
            break;
        // Erasing from the highest index down keeps the smaller ones valid, and a repeated index
        // would erase a second loop: 1, 3, 3 becomes 3, 1.
        std::sort(drop.begin(), drop.end(), std::greater<>());
        drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
        for (std::size_t i : drop)
            working.erase(working.begin() + std::ptrdiff_t(i));
    }
    info.positions.resize(info.vertices.size());
    for (std::size_t i = 0; i < info.vertices.size(); ++i)
        info.positions[i] = flatPosition(info.vertices[i]);
    return edges;
}

} // namespace quorvel23
