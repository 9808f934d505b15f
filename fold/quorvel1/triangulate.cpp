/*
 * Fills an outline with triangles by repeatedly taking the newest open edge b->a, joining it to
 * the best vertex c and putting b->c and c->a in its place. A new edge that finds its reverse in
 * the front cancels it, and their half-edges then point at each other in adjacency. The work ends
 * when nothing but lone points is left. Open edges have the unfilled side on their right (y up),
 * so their direction carries meaning. Corner angles come from the original outline, while crossing
 * tests run against the front as it stands.
 */
#include "fold/quorvel1/triangulate.h"

#include "fold/earlier/planarPredicates.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel1 {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kNearlyHalfTurn = -3.12413936106985; // -179 degrees

bool coincide(const Point2 &a, const Point2 &b) { return quorvel::coincide(a, b, kTolerance); }

// The clockwise angle from u to v.
std::optional<double> clockwise(const Point2 &u, const Point2 &v)
{
    const auto angle = quorvel::signedAngle(u, v);
    return angle ? std::optional<double>(-*angle) : std::nullopt;
}

// The vertices before and after a vertex along the outline, -1 where there is none. They are
// filled once and do not follow the moving front.
struct Neighbours
{
    std::int64_t previous = -1;
    std::int64_t next = -1;
};

// The angle of the triangle a-c-b at a candidate vertex c, when c may close the front edge b->a.
std::optional<double> candidateScore(const GenerationInfo &info, const sEdge &entry,
    const std::vector<Neighbours> &neighbours, const Point2 &a, const Point2 &b)
{
    const Point2 &c = info.positions[entry.from];
    // A lone point has no corner of its own, so only the triangle's shape counts. With a (0,0), b
    // (1,0) and c (0.5,0.5), s1 is 45 and s2 135 degrees, which gives 90 at c; on the other side
    // s1 is the larger.
    if (entry.from == entry.to) {
        const auto s1 = clockwise(b - a, b - c);
        const auto s2 = clockwise(b - a, a - c);
        if (s1 && s2 && *s1 < *s2)
            return *s2 - *s1;
        return std::nullopt;
    }
    // c must lie strictly to the right of b->a; a point in line with it gives 0 and is turned
    // down.
    if (!((a.y - c.y) * (b.x - c.x) - (a.x - c.x) * (b.y - c.y) < 0.0))
        return std::nullopt;
    const Neighbours &around = neighbours[entry.from];
    if (around.previous < 0 || around.next < 0)
        return std::nullopt;
    const Point2 &p = info.positions[std::size_t(around.previous)];
    const Point2 &n = info.positions[std::size_t(around.next)];
    // Directions at c are measured from u, the way in from p, so the unfilled corner spans from
    // -180 degrees (back to p) up to wN. For b (0,0), a = p (0,1), c (1,1) and n (1,0), wA is
    // -180, wB -135 and wN -90, so c scores 45.
    const Point2 u = c - p;
    std::optional<double> wN
        = coincide(n, p) ? std::optional<double>(kPi) : quorvel::signedAngle(u, n - c);
    // An edge that turns straight back can come out near -180 instead of 180. Adding a full turn,
    // as from -179.5 to 180.5, keeps the corner wide open instead of empty.
    if (wN && *wN < kNearlyHalfTurn)
        *wN += 2.0 * kPi;
    // Where b or a coincides with a neighbour of c, its angle is set instead of measured, so that
    // rounding cannot upset the comparison below: straight back could be either 180 or -180, and b
    // at n must equal wN exactly.
    std::optional<double> wB;
    if (coincide(b, p))
        wB = kPi;
    else if (coincide(b, n))
        wB = wN;
    else
        wB = quorvel::signedAngle(u, b - c);
    const std::optional<double> wA
        = coincide(a, p) ? std::optional<double>(-kPi) : quorvel::signedAngle(u, a - c);
    if (wA && wB && wN && *wA < *wB && *wB <= *wN)
        return *wB - *wA;
    return std::nullopt;
}

void link(GenerationInfo &info, std::int32_t from, std::int32_t to)
{
    // A negative index stands for a side without a half-edge and is skipped.
    if (from >= 0 && std::size_t(from) < info.adjacency.size())
        info.adjacency[std::size_t(from)] = to;
}

} // namespace

bool edgeAllowed(const GenerationInfo &info, std::uint32_t p, std::uint32_t q,
    const std::vector<sEdge> &front, const std::vector<CreaseLine> &creaseLines)
{
    const Point2 &pp = info.positions[p];
    const Point2 &pq = info.positions[q];
    for (const sEdge &entry : front) {
        // Edges that share a vertex with p-q meet it at that end, which is no crossing.
        if (entry.from == p || entry.from == q || entry.to == p || entry.to == q)
            continue;
        if (quorvel::edgesCross(
                pp, pq, info.positions[entry.from], info.positions[entry.to], kTolerance))
            return false;
    }
    for (const CreaseLine &line : creaseLines) {
        if (quorvel::edgesCross(pp, pq, line.start, line.end, kTolerance)
            && !(quorvel::onSegment(pp, line.start, line.end, kTolerance)
                && quorvel::onSegment(pq, line.start, line.end, kTolerance)))
            return false;
    }
    return true;
}

void updateFront(GenerationInfo &info, std::vector<sEdge> &front, std::uint32_t x, std::uint32_t y,
    std::int32_t slot)
{
    const Point2 &px = info.positions[x];
    const Point2 &py = info.positions[y];
    for (auto it = front.begin(); it != front.end(); ++it) {
        // Ends are matched by position, so edges with different vertex indices at the same place
        // still close.
        if (coincide(info.positions[it->from], py) && coincide(info.positions[it->to], px)) {
            link(info, it->twin, slot);
            link(info, slot, it->twin);
            front.erase(it);
            return;
        }
    }
    front.push_back({ x, y, slot });
}

bool triangulate(GenerationInfo &info, const std::vector<sEdge> &outlineEdges,
    const std::vector<CreaseLine> &creaseLines)
{
    std::vector<sEdge> front = outlineEdges;
    // A plain loop of n edges takes n - 2 triangles and a lone point inside adds two, so twice the
    // entries leaves room; going past it means the front is not shrinking.
    const std::size_t limit = 2 * front.size();
    std::vector<Neighbours> neighbours(info.vertices.size());
    for (const sEdge &entry : front) {
        neighbours[entry.from].next = entry.to;
        neighbours[entry.to].previous = entry.from;
    }
    const std::size_t indicesBefore = info.indices.size();
    const std::size_t adjacencyBefore = info.adjacency.size();
    std::size_t chosen = 0;
    std::vector<std::pair<double, std::uint32_t>> candidates;

    for (;;) {
        // Lone points are passed over: they wait in the front as candidates and never need closing
        // themselves.
        std::size_t last = front.size();
        while (last > 0 && front[last - 1].from == front[last - 1].to)
            --last;
        if (last == 0)
            return true;
        const sEdge popped = front[last - 1];
        front.erase(front.begin() + std::ptrdiff_t(last - 1));
        const std::uint32_t b = popped.from;
        const std::uint32_t a = popped.to;
        const Point2 pb = info.positions[b];
        const Point2 pa = info.positions[a];

        // The allowed candidate with the largest angle, the first in front order among equals:
        // the crossing tests, the costly part, run from the best score down until one passes.
        candidates.clear();
        for (const sEdge &entry : front) {
            const std::uint32_t c = entry.from;
            if (c == a || c == b)
                continue;
            const Point2 &pc = info.positions[c];
            if (coincide(pc, pa) || coincide(pc, pb))
                continue;
            const auto score = candidateScore(info, entry, neighbours, pa, pb);
            if (score && *score > 0.0)
                candidates.emplace_back(*score, c);
        }
        std::stable_sort(candidates.begin(), candidates.end(),
            [](const auto &x, const auto &y) { return x.first > y.first; });
        std::optional<std::uint32_t> best;
        for (const auto &[score, c] : candidates) {
            if (edgeAllowed(info, b, c, front, creaseLines)
                && edgeAllowed(info, c, a, front, creaseLines)) {
                best = c;
                break;
            }
        }

        if (!best) {
            bool closed = false;
            // With no vertex to join, the edge may still face its own reverse, as along a slit;
            // the two then close without a triangle.
            for (auto it = front.begin(); it != front.end(); ++it) {
                if (coincide(info.positions[it->from], pa)
                    && coincide(info.positions[it->to], pb)) {
                    link(info, it->twin, popped.twin);
                    link(info, popped.twin, it->twin);
                    front.erase(it);
                    closed = true;
                    break;
                }
            }
            if (closed)
                continue;
            // The triangles emitted so far stay in info here, whereas reaching the limit below
            // removes them.
            info.highlightPoints.push_back(pb);
            info.highlightPoints.push_back(pa);
            info.highlightSegments.push_back(pb);
            info.highlightSegments.push_back(pa);
            return false;
        }

        if (++chosen > limit) {
            info.indices.resize(indicesBefore);
            info.adjacency.resize(adjacencyBefore);
            return false;
        }
        const std::uint32_t c = *best;
        // A front edge whose ends coincide closes without a triangle; its new edges then name
        // no half-edge, so adjacency holds entries of emitted triangles only.
        if (coincide(pa, pb)) {
            updateFront(info, front, b, c, -1);
            updateFront(info, front, c, a, -1);
            continue;
        }
        // Half-edge g + k is the side ending at corner k of { a, c, b }: g is b-a, g + 1 is a-c
        // and g + 2 is c-b. The entries must exist before updateFront runs, as link skips indices
        // past the end.
        const auto g = std::int32_t(info.adjacency.size());
        info.adjacency.insert(info.adjacency.end(), { popped.twin, -1, -1 });
        link(info, popped.twin, g);
        updateFront(info, front, b, c, g + 2);
        updateFront(info, front, c, a, g + 1);
        info.indices.insert(info.indices.end(), { a, c, b });
    }
}

} // namespace quorvel1
