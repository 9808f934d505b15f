#include "fold/quorvel23/triangulate.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/primitives.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace quorvel23 {

namespace {

constexpr double kFrontMargin = 0.01;
// Below -(pi - 1 degree) a turn counts as the turn the other way round.
constexpr double kReverseTurn = -3.12413936106985;
constexpr double kPi = glm::pi<double>();
constexpr double kHalfPi = glm::half_pi<double>();

// What a corner must beat: the best score so far, and what bounds the angle a far vertex can
// see the edge b->a under.
struct Bar
{
    double score = 0.0;
    double sine = 0.0; // sin(score), a hair below
    double edgeLengthSquared = 0.0; // |Pb - Pa|^2
};

// An ordinary corner w (not next to b or a along the outline) sees b->a under the angle between
// Pb - Pw and Pa - Pw. When its farther end lies at least the edge's length away, that angle is
// at most asin(|ab| / farther) <= 90 degrees: no better than the bar when that sine is not above
// the bar's. A margin far above rounding keeps every corner that could win.
bool cannotBeat(const Bar &bar, const Point2 &pw, const Point2 &pb, const Point2 &pa)
{
    constexpr double kMargin = 1e-9;
    if (!(bar.score > 0.0))
        return false;
    const Point2 toB = pb - pw, toA = pa - pw;
    const double farther = std::max(glm::dot(toB, toB), glm::dot(toA, toA));
    if (farther < bar.edgeLengthSquared)
        return false;
    if (bar.score > kHalfPi + kMargin)
        return true;
    return bar.score < kHalfPi - kMargin && bar.edgeLengthSquared < farther * bar.sine * bar.sine;
}

// The corner a front edge b->a would take from the entry whose from is w, and its score; none
// when w is no corner for it or, ordinary and far, cannot beat the bar.
std::optional<double> cornerScore(const Rules &rules, const GenerationInfo &info,
    const std::vector<std::int32_t> &prev, const std::vector<std::int32_t> &next,
    const sEdge &entry, std::uint32_t b, std::uint32_t a, const Bar &bar)
{

    const std::uint32_t w = entry.from;
    const std::vector<Point2> &at = info.positions;
    const Point2 pw = at[w], pb = at[b], pa = at[a];
    if (w == b || w == a || samePoint(rules, pw, pb, kTolerance)
        || samePoint(rules, pw, pa, kTolerance))
        return std::nullopt;
    if (entry.from == entry.to) {
        const double s1 = signedAngle(pb - pw, pb - pa);
        const double s2 = signedAngle(pa - pw, pb - pa);
        return s2 > s1 ? std::optional<double>(s2 - s1) : std::nullopt;
    }
    if (prev[w] == -1 || next[w] == -1)
        return std::nullopt;
    if (rules.skipOwnNeighbour && (prev[w] == std::int32_t(w) || next[w] == std::int32_t(w)))
        return std::nullopt;
    if (!(quorvel::cross(pb - pw, pa - pw) < 0.0))
        return std::nullopt;
    const Point2 pPrev = at[std::size_t(prev[w])];
    const Point2 pNext = at[std::size_t(next[w])];
    const bool bAtPrev = samePoint(rules, pb, pPrev, kTolerance);
    const bool bAtNext = !bAtPrev && samePoint(rules, pb, pNext, kTolerance);
    const bool aAtPrev = samePoint(rules, pa, pPrev, kTolerance);
    if (!bAtPrev && !bAtNext && !aAtPrev && cannotBeat(bar, pw, pb, pa))
        return std::nullopt;
    const Point2 in = pw - pPrev;
    double v = kPi;
    if (!samePoint(rules, pNext, pPrev, kTolerance)) {
        v = signedAngle(in, pNext - pw);
        if (v < kReverseTurn)
            v += 2.0 * kPi;
    }
    double tb;
    if (bAtPrev)
        tb = kPi;
    else if (bAtNext)
        tb = v;
    else
        tb = signedAngle(in, pb - pw);
    const double ta = aAtPrev ? -kPi : signedAngle(in, pa - pw);
    if (!(v >= tb && tb > ta))
        return std::nullopt;
    return tb - ta;
}

void link(std::vector<std::int32_t> &neighbours, std::int32_t x, std::int32_t y)
{
    if (x != -1)
        neighbours[std::size_t(x)] = y;
    if (y != -1)
        neighbours[std::size_t(y)] = x;
}

// The slots of the triangles made, renumbered for the appended ones: a triangle that was not
// appended joins the neighbours of its two long edges (the third has no length) and leaves
// its own slots behind; every entry names a slot of an appended triangle or is -1.
std::vector<std::int32_t> appendedNeighbours(std::vector<std::int32_t> neighbours,
    const std::vector<std::array<bool, 3>> &zeroEdges, std::size_t firstTriangle)
{
    const std::size_t made = zeroEdges.size();
    std::vector<std::int64_t> renumbered(made, -1);
    std::size_t appended = firstTriangle;
    for (std::size_t m = 0; m < made; ++m) {
        const auto &zero = zeroEdges[m];
        if (!zero[0] && !zero[1] && !zero[2]) {
            renumbered[m] = std::int64_t(appended++);
            continue;
        }
        auto partner = [&](std::size_t k) {
            const std::int32_t p = neighbours[3 * m + k];
            return p != -1 && std::size_t(p) / 3 == m ? -1 : p;
        };
        const int zeros = int(zero[0]) + int(zero[1]) + int(zero[2]);
        for (std::size_t k = 0; k < 3; ++k) {
            if (zeros == 1 && !zero[k])
                continue;
            if (partner(k) != -1)
                neighbours[std::size_t(partner(k))] = -1;
        }
        if (zeros == 1) {
            const std::size_t x = zero[0] ? 1 : 0;
            const std::size_t y = zero[2] ? 1 : 2;
            link(neighbours, partner(x), partner(y));
        }
        for (std::size_t k = 0; k < 3; ++k)
            neighbours[3 * m + k] = -1;
    }
    std::vector<std::int32_t> result;
    result.reserve(3 * (appended - firstTriangle));
    for (std::size_t m = 0; m < made; ++m) {
        if (renumbered[m] < 0)
            continue;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::int32_t p = neighbours[3 * m + k];
            const std::int64_t u = p == -1 ? -1 : renumbered[std::size_t(p) / 3];
            result.push_back(u < 0 ? -1 : std::int32_t(3 * u + p % 3));
        }
    }
    return result;
}

} // namespace

Front::Front(const std::vector<Point2> &positions, std::vector<sEdge> initial)
    : edges(std::move(initial))
    , tree(positions)
{
    for (const sEdge &edge : edges)
        tree.insert(edge.from, edge.to);
}

bool canAddEdge(const Rules &rules, const GenerationInfo &info, const Front &front,
    std::uint32_t from, std::uint32_t to, const std::vector<sFoldEdge> &creases)
{
    const Point2 p0 = info.positions[from];
    const Point2 p1 = info.positions[to];
    const Point2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
    const bool crossesFront = front.tree.anyNear(p0, p1, [&](std::uint32_t f, std::uint32_t t) {
        if (f == from || f == to || t == from || t == to)
            return false;
        const Point2 &q0 = info.positions[f];
        const Point2 &q1 = info.positions[t];
        // Edges whose boxes do not overlap inside never cross.
        if (std::max(q0.x, q1.x) <= lo.x || std::min(q0.x, q1.x) >= hi.x
            || std::max(q0.y, q1.y) <= lo.y || std::min(q0.y, q1.y) >= hi.y)
            return false;
        return bool(edgesCross(rules, p0, p1, q0, q1, kFrontMargin));
    });
    if (crossesFront)
        return false;
    for (const sFoldEdge &crease : creases) {
        if (edgesCross(rules, p0, p1, crease.start, crease.end, rules.creaseMargin)
            && !edgeAlongEdge(crease.start, crease.end, p0, p1))
            return false;
    }
    return true;
}

std::optional<sEdge> removeFrontEdge(
    const Rules &rules, const GenerationInfo &info, Front &front, const Point2 &p, const Point2 &q)
{
    for (std::size_t i = 0; i < front.edges.size(); ++i) {
        const sEdge edge = front.edges[i];
        if (!samePoint(rules, info.positions[edge.from], p, kTolerance)
            || !samePoint(rules, info.positions[edge.to], q, kTolerance))
            continue;
        front.edges.erase(front.edges.begin() + std::ptrdiff_t(i));
        if (edge.from != edge.to)
            front.tree.remove(edge.from, edge.to);
        return edge;
    }
    return std::nullopt;
}

void addFrontEdge(const Rules &rules, const GenerationInfo &info, Front &front, std::uint32_t from,
    std::uint32_t to, std::int32_t link)
{
    const auto partner
        = removeFrontEdge(rules, info, front, info.positions[to], info.positions[from]);
    if (partner) {
        if (rules.triangulationAdjacency)
            quorvel23::link(front.neighbours, partner->third, link);
        return;
    }
    front.edges.push_back({ from, to, link });
    front.tree.insert(from, to);
}

void triangulate(const Rules &rules, GenerationInfo &info, std::vector<sEdge> initial,
    const std::vector<sFoldEdge> &creases, quorvel::Problems &problems)
{
    if (initial.empty())
        return;
    std::vector<std::int32_t> prev(info.positions.size(), -1);
    std::vector<std::int32_t> next(info.positions.size(), -1);
    for (sEdge &edge : initial) {
        next[edge.from] = std::int32_t(edge.to);
        prev[edge.to] = std::int32_t(edge.from);
        // Outline edges were made by no triangle.
        edge.third = -1;
    }
    const std::size_t limit = 2 * initial.size();
    const std::size_t firstIndex = info.indices.size();
    Front front(info.positions, std::move(initial));
    std::vector<std::array<bool, 3>> zeroEdges; // per triangle made: which edges have no length
    const std::vector<Point2> &at = info.positions;

    bool stuck = false;
    while (!stuck) {
        std::size_t last = front.edges.size();
        while (last > 0 && front.edges[last - 1].from == front.edges[last - 1].to)
            --last;
        if (last == 0)
            break;
        const sEdge taken = front.edges[last - 1];
        front.edges.erase(front.edges.begin() + std::ptrdiff_t(last - 1));
        front.tree.remove(taken.from, taken.to);
        const std::uint32_t b = taken.from;
        const std::uint32_t a = taken.to;
        const std::int32_t r = taken.third;

        // The first corner of the best score in front order whose two new edges may be added.
        std::optional<std::uint32_t> corner;
        Bar bar;
        bar.edgeLengthSquared = glm::dot(at[b] - at[a], at[b] - at[a]);
        for (const sEdge &entry : front.edges) {
            const auto score = cornerScore(rules, info, prev, next, entry, b, a, bar);
            if (score && *score > bar.score
                && canAddEdge(rules, info, front, b, entry.from, creases)
                && canAddEdge(rules, info, front, entry.from, a, creases)) {
                bar.score = *score;
                bar.sine = std::sin(std::max(0.0, *score - 1e-9));
                corner = entry.from;
            }
        }

        if (corner) {
            const std::uint32_t w = *corner;
            if (zeroEdges.size() + 1 > limit) {
                info.indices.resize(firstIndex);
                problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangleLimit));
                return;
            }
            const auto j = std::int32_t(front.neighbours.size());
            front.neighbours.insert(front.neighbours.end(), { r, -1, -1 });
            if (r != -1)
                front.neighbours[std::size_t(r)] = j;
            addFrontEdge(rules, info, front, b, w, j + 2);
            addFrontEdge(rules, info, front, w, a, j + 1);
            const std::array<bool, 3> zero { samePoint(rules, at[b], at[a], kTolerance),
                samePoint(rules, at[w], at[a], kTolerance),
                samePoint(rules, at[w], at[b], kTolerance) };
            zeroEdges.push_back(zero);
            if (!zero[0] && !zero[1] && !zero[2])
                info.indices.insert(info.indices.end(), { a, w, b });
            continue;
        }

        if (const auto partner = removeFrontEdge(rules, info, front, at[a], at[b])) {
            if (rules.triangulationAdjacency)
                link(front.neighbours, partner->third, r);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kTriangulationFailed);
        problem->addPoint(at[b]);
        problem->addPoint(at[a]);
        problem->addSegment(at[b], at[a]);
        problems.push_back(std::move(problem));
        stuck = true;
    }

    if (!stuck && zeroEdges.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kTriangulationFailed));
    if (rules.triangulationAdjacency) {
        const std::vector<std::int32_t> slots
            = appendedNeighbours(front.neighbours, zeroEdges, firstIndex / 3);
        info.adjacency.resize(firstIndex, -1);
        info.adjacency.insert(info.adjacency.end(), slots.begin(), slots.end());
    }
}

} // namespace quorvel23
