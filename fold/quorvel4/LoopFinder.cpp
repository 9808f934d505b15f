#include "fold/quorvel4/LoopFinder.h"

#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/Outline.h"
#include "fold/quorvel4/planarGeometry.h"
#include "fold/quorvel4/problemCodes.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quorvel4 {

namespace {

using quorvel::Point2;

// Squared distances below this are one place (0.01 pt).
constexpr double kSamePlace = PointsList::kSnapDistanceSquared;
// A move of the hanging end this small is not worth a warning.
constexpr double kSilentMove = 0.0000010000000000000002;
constexpr double kPi = 3.141592653589793;
// Edges whose boxes stay this far apart can neither overlap (their ends must lie within 0.01 pt
// of each other's line) nor cross; testing the boxes first skips the costly tests.
constexpr double kNeighbourhood = 0.05;

DrawingBounds edgeBox(const Point2 &a, const Point2 &b, double margin)
{
    return DrawingBounds {std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin,
        std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin};
}

bool boxesApart(const DrawingBounds &box, const Point2 &a, const Point2 &b)
{
    return (a.x < box.minX && b.x < box.minX) || (a.x > box.maxX && b.x > box.maxX)
        || (a.y < box.minY && b.y < box.minY) || (a.y > box.maxY && b.y > box.maxY);
}

double squaredDistance(const Point2 &a, const Point2 &b)
{
    const Point2 offset = b - a;
    return glm::dot(offset, offset);
}

// Points this close (1e-6 pt) count as touching when the exact intersection test misses them.
constexpr double kRoundingSquared = 1e-12;

double squaredDistanceToSegment(const Point2 &point, const Point2 &a, const Point2 &b)
{
    const Point2 direction = b - a;
    const double lengthSquared = glm::dot(direction, direction);
    double t = 0.0;
    if (std::isgreater(lengthSquared, 0.0))
        t = std::clamp(glm::dot(point - a, direction) / lengthSquared, 0.0, 1.0);
    return squaredDistance(point, a + t * direction);
}

// Where the stored edge JI and the new edge KM meet. A point made at an earlier crossing lies on
// the crossed line only up to rounding, so an edge through it can miss both of its halves by
// 1e-14 pt; an end point within rounding of the other edge counts as the meeting point then.
std::optional<Point2> meetingPoint(const Point2 &j, const Point2 &i, const Point2 &k, const Point2 &m)
{
    if (const std::optional<Point2> x = intersectSegments(j, i, k, m))
        return x;
    for (const Point2 *end : {&j, &i}) {
        if (squaredDistanceToSegment(*end, k, m) <= kRoundingSquared)
            return *end;
    }
    for (const Point2 *end : {&k, &m}) {
        if (squaredDistanceToSegment(*end, j, i) <= kRoundingSquared)
            return *end;
    }
    return std::nullopt;
}

// An empty drawing brings the inverted box, whose extent would overflow: use a point instead.
DrawingBounds usableBounds(const DrawingBounds &bounds)
{
    return bounds.isValid() ? bounds : DrawingBounds {0.0, 0.0, 0.0, 0.0};
}

void eraseAll(std::vector<PointIndex> &list, PointIndex value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

} // namespace

LoopFinder::LoopFinder(const DrawingBounds &bounds, quorvel::Problems &problems)
    : m_points(usableBounds(bounds))
    , m_edges(m_points, usableBounds(bounds))
    , m_problems(problems)
{
}

LoopFinder::~LoopFinder() = default;

bool LoopFinder::isOpen(PointIndex index) const
{
    const PointsList::Point &point = m_points.point(index);
    return point.visits < point.neighbours.size();
}

bool LoopFinder::areJoined(PointIndex a, PointIndex b) const
{
    const std::vector<PointIndex> &neighbours = m_points.point(a).neighbours;
    return std::find(neighbours.begin(), neighbours.end(), b) != neighbours.end();
}

void LoopFinder::join(PointIndex a, PointIndex b)
{
    m_points.point(a).neighbours.push_back(b);
    m_points.point(b).neighbours.push_back(a);
    m_edges.add(a, b);
}

void LoopFinder::appendProblem(const quorvel::ProblemPtr &problem)
{
    m_problems.push_back(problem);
}

bool LoopFinder::isCrease(PointIndex a, PointIndex b) const
{
    return m_creases.count(edgeKey(a, b)) != 0;
}

std::vector<EdgeKey> LoopFinder::edges() const
{
    std::vector<EdgeKey> result;
    for (PointIndex index = 0; index < m_points.size(); ++index) {
        for (PointIndex neighbour : m_points.point(index).neighbours) {
            if (index < neighbour)
                result.emplace_back(index, neighbour);
        }
    }
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

void LoopFinder::addEdge(const Point2 &p, const Point2 &q, const quorvel::Fold *fold)
{
    const PointIndex a = m_points.findOrAdd(p);
    const PointIndex b = m_points.findOrAdd(q);
    if (a == b)
        return;
    if (areJoined(a, b)) {
        // A fold drawn over an existing edge does not change its kind.
        auto problem = quorvel::makeProblem(codes::kOverlappingElements);
        problem->addSegment(p, q);
        problem->addPoint(p);
        problem->addPoint(q);
        appendProblem(problem);
        return;
    }
    join(a, b);
    if (fold)
        m_creases[edgeKey(a, b)] = CreaseInfo {fold->angle, fold->name, fold->animation};
    resolveEdge(a, b);
}

void LoopFinder::resolveEdge(PointIndex a, PointIndex b)
{
    // The last recursive step of each pass continues here as a loop, so that a long edge
    // crossing many others does not nest one stack frame per crossing.
    for (;;) {
        if (a == b || !areJoined(a, b))
            return;
        const PointIndex m = std::min(a, b);
        const PointIndex n = std::max(a, b);
        // A zero-length edge (an end moved by the repair) has no direction to resolve along.
        if (!std::isgreater(squaredDistance(m_points.position(m), m_points.position(n)), 0.0))
            return;
        EdgesList::NodeSlots slots;
        m_edges.collect(m, n, slots);
        ResolveStep step = resolveOverlap(m, n, slots);
        if (step.kind == ResolveStep::Unchanged)
            step = resolveCrossing(m, n, slots);
        if (step.kind != ResolveStep::Again)
            return;
        a = step.a;
        b = step.b;
    }
}

LoopFinder::ResolveStep LoopFinder::resolveOverlap(
    PointIndex m, PointIndex n, const EdgesList::NodeSlots &slots)
{
    const Point2 k = m_points.position(m);
    const Point2 mEnd = m_points.position(n);
    const double w = squaredDistance(k, mEnd);
    const DrawingBounds near = edgeBox(k, mEnd, kNeighbourhood);
    for (const EdgesList::Node *node : slots) {
        if (!node)
            break;
        for (const EdgeKey &stored : node->edges) {
            if (stored == EdgeKey {m, n})
                continue;
            const PointIndex g = stored.first;
            const PointIndex v = stored.second;
            const Point2 j = m_points.position(g);
            const Point2 i = m_points.position(v);
            if (boxesApart(near, j, i))
                continue;
            const double gLength = squaredDistance(j, i);
            if (!std::isgreater(gLength, 0.0))
                continue;
            // The longer edge is the reference line the other one must lie on.
            const bool storedIsReference = w <= gLength;
            const Point2 &from = storedIsReference ? j : k;
            const Point2 &to = storedIsReference ? i : mEnd;
            if (!(squaredDistanceFromLine(from, to, storedIsReference ? k : j) < kSamePlace
                    && squaredDistanceFromLine(from, to, storedIsReference ? mEnd : i)
                        < kSamePlace))
                continue;
            // A very short edge lies near almost any line through its ends: ask for the same
            // direction too.
            if (w < kTooCloseSquared || gLength < kTooCloseSquared) {
                const double theta
                    = std::fabs(turnAngle(unitOrZero(mEnd - k), unitOrZero(i - j)));
                if (theta > kOneDegree && std::fabs(theta - kPi) > kOneDegree)
                    continue;
            }
            const double h = std::sqrt(gLength);
            const Point2 o = (i - j) / h;
            const auto along = [&](const Point2 &point) {
                const double distance = std::sqrt(squaredDistance(j, point));
                return glm::dot(point - j, o) < 0.0 ? -distance : distance;
            };
            const double sK = along(k);
            const double sM = along(mEnd);
            const double s0 = std::min(sK, sM);
            const double s1 = std::max(sK, sM);
            if (!(s1 > 0.0 && s0 < h))
                continue;
            const PointIndex nearEnd = sM < sK ? n : m;
            const PointIndex farEnd = nearEnd == m ? n : m;

            const Point2 sharedStart = j + o * std::max(s0, 0.0);
            const Point2 sharedEnd = j + o * std::min(s1, h);
            auto overlap = quorvel::makeProblem(codes::kOverlappingElements);
            overlap->addSegment(sharedStart, sharedEnd);
            overlap->addPoint(sharedStart);
            overlap->addPoint(sharedEnd);
            appendProblem(overlap);

            std::optional<CreaseInfo> crease;
            const auto found = m_creases.find(EdgeKey {m, n});
            if (found != m_creases.end())
                crease = found->second;
            // Joins the part of the new edge that sticks out beyond an end of the stored edge;
            // only these parts of a new crease stay creases.
            const auto joinBeyond = [&](PointIndex end, PointIndex storedEnd) {
                if (!areJoined(end, storedEnd)) {
                    join(end, storedEnd);
                    if (crease)
                        m_creases[edgeKey(end, storedEnd)] = *crease;
                    return;
                }
                auto tooClose = quorvel::makeProblem(codes::kPointsTooClose);
                tooClose->addSegment(m_points.position(storedEnd), m_points.position(end));
                tooClose->addPoint(m_points.position(storedEnd));
                tooClose->addPoint(m_points.position(end));
                appendProblem(tooClose);
            };
            const bool beforeStart = s0 < 0.0;
            const bool afterEnd = s1 > h;
            if (beforeStart)
                joinBeyond(nearEnd, g);
            if (afterEnd)
                joinBeyond(farEnd, v);
            removeEdge(m, n);
            if (beforeStart)
                resolveEdge(nearEnd, g);
            if (afterEnd)
                return ResolveStep {ResolveStep::Again, v, farEnd};
            return ResolveStep {ResolveStep::Finished, 0, 0};
        }
    }
    return ResolveStep {ResolveStep::Unchanged, 0, 0};
}

LoopFinder::ResolveStep LoopFinder::resolveCrossing(
    PointIndex m, PointIndex n, const EdgesList::NodeSlots &slots)
{
    const Point2 k = m_points.position(m);
    const Point2 mEnd = m_points.position(n);
    const DrawingBounds near = edgeBox(k, mEnd, kNeighbourhood);
    for (const EdgesList::Node *node : slots) {
        if (!node)
            break;
        for (const EdgeKey &stored : node->edges) {
            const PointIndex g = stored.first;
            const PointIndex v = stored.second;
            if (g == m || g == n || v == m || v == n)
                continue;
            const Point2 j = m_points.position(g);
            const Point2 i = m_points.position(v);
            if (boxesApart(near, j, i))
                continue;
            const std::optional<Point2> x = meetingPoint(j, i, k, mEnd);
            // A crossing off the new edge would split it into a piece that the overlap pass
            // puts back, again and again.
            if (!x || !(squaredDistanceToSegment(*x, k, mEnd) < kSamePlace))
                continue;
            const PointIndex r = m_points.findOrAdd(*x);
            const bool atStoredEnd
                = squaredDistance(*x, j) < kSamePlace || squaredDistance(*x, i) < kSamePlace;
            const bool atNewEnd
                = squaredDistance(*x, k) < kSamePlace || squaredDistance(*x, mEnd) < kSamePlace;
            if (!atStoredEnd) {
                splitEdge(g, v, r);
                return ResolveStep {ResolveStep::Again, m, n};
            }
            if (atNewEnd)
                continue; // the edges only touch
            splitEdge(m, n, r);
            resolveEdge(m, r);
            return ResolveStep {ResolveStep::Again, r, n};
        }
    }
    return ResolveStep {ResolveStep::Unchanged, 0, 0};
}

void LoopFinder::removeEdge(PointIndex a, PointIndex b)
{
    eraseAll(m_points.point(a).neighbours, b);
    eraseAll(m_points.point(b).neighbours, a);
    m_edges.remove(a, b);
    m_creases.erase(edgeKey(a, b));
}

void LoopFinder::splitEdge(PointIndex a, PointIndex b, PointIndex p)
{
    // Only a stored edge can be split; anything else would invent edges.
    if (p == a || p == b || !areJoined(a, b))
        return;
    std::optional<CreaseInfo> crease;
    const auto found = m_creases.find(edgeKey(a, b));
    if (found != m_creases.end())
        crease = found->second;

    if (areJoined(a, p))
        removeEdge(a, p);
    if (areJoined(b, p))
        removeEdge(b, p);
    std::vector<PointIndex> &aNeighbours = m_points.point(a).neighbours;
    std::vector<PointIndex> &bNeighbours = m_points.point(b).neighbours;
    eraseAll(aNeighbours, b);
    eraseAll(bNeighbours, a);
    eraseAll(aNeighbours, p);
    eraseAll(bNeighbours, p);
    m_edges.remove(a, b);
    m_edges.remove(a, p);
    m_edges.remove(p, b);

    aNeighbours.push_back(p);
    bNeighbours.push_back(p);
    std::vector<PointIndex> &pNeighbours = m_points.point(p).neighbours;
    pNeighbours.push_back(a);
    pNeighbours.push_back(b);
    m_edges.add(a, p);
    m_edges.add(p, b);

    if (crease) {
        m_creases.erase(edgeKey(a, b));
        m_creases[edgeKey(a, p)] = *crease;
        m_creases[edgeKey(p, b)] = *crease;
    }
}

bool LoopFinder::fixHangingEnd(PointIndex a, PointIndex b)
{
    const Point2 aPosition = m_points.position(a);
    const Point2 bPosition = m_points.position(b);
    const Point2 probe = bPosition + kHangingProbe * unitOrZero(bPosition - aPosition);

    // The box includes the probe: with the hanging edge's box alone, an edge just past a
    // node boundary would be missed and the repair would depend on where the tree splits.
    DrawingBounds box = DrawingBounds::empty();
    box.extend(aPosition);
    box.extend(bPosition);
    box.extend(probe);
    EdgesList::NodeSlots slots;
    m_edges.collect(box, slots);

    bool found = false;
    EdgeKey crossed;
    Point2 crossing;
    double nearest = 0.0;
    for (const EdgesList::Node *node : slots) {
        if (!node)
            break;
        for (const EdgeKey &stored : node->edges) {
            if (stored.first == a || stored.first == b || stored.second == a
                || stored.second == b)
                continue;
            const std::optional<Point2> x = intersectSegments(m_points.position(stored.first),
                m_points.position(stored.second), bPosition, probe);
            if (!x)
                continue;
            const double u = squaredDistance(*x, bPosition);
            if (!found || u < nearest) {
                found = true;
                crossed = stored;
                crossing = *x;
                nearest = u;
            }
        }
    }
    if (!found)
        return false;
    const auto hangingCrease = m_creases.find(edgeKey(a, b));
    if (hangingCrease != m_creases.end() && isCrease(crossed.first, crossed.second))
        return false;

    PointIndex joining = b;
    if (nearest < kSamePlace) {
        // The point tree keeps the old place: the move is shorter than the snapping distance.
        m_points.point(b).position = crossing;
        if (nearest > kSilentMove) {
            auto problem = quorvel::makeProblem(codes::kHangingEndMoved);
            problem->addSegment(aPosition, bPosition);
            problem->addPoint(crossing);
            appendProblem(problem);
        }
    } else {
        joining = m_points.findOrAdd(crossing);
        if (joining != b && !areJoined(b, joining)) {
            join(b, joining);
            if (hangingCrease != m_creases.end())
                m_creases[edgeKey(b, joining)] = hangingCrease->second;
        }
        auto problem = quorvel::makeProblem(codes::kHangingEndExtended);
        problem->addSegment(bPosition, crossing);
        problem->addPoint(crossing);
        appendProblem(problem);
    }
    splitEdge(crossed.first, crossed.second, joining);
    return true;
}

quorvel::ProblemPtr LoopFinder::pointsTreeOverlay() const
{
    auto overlay = quorvel::makeNamedProblem("Points tree", "");
    std::vector<const PointsList::Node *> pending {m_points.root().get()};
    while (!pending.empty()) {
        const PointsList::Node *node = pending.back();
        pending.pop_back();
        if (node->isLeaf())
            continue;
        const DrawingBounds &b = node->bounds;
        if (node->axis == 0) {
            const double e = std::min(0.025 * (b.maxY - b.minY), 10.0);
            overlay->addSegment(Point2 {node->split, b.minY + e}, Point2 {node->split, b.maxY - e});
        } else {
            const double e = std::min(0.025 * (b.maxX - b.minX), 10.0);
            overlay->addSegment(Point2 {b.minX + e, node->split}, Point2 {b.maxX - e, node->split});
        }
        // Pre-order: the low subtree before the high one.
        pending.push_back(node->high.get());
        pending.push_back(node->low.get());
    }
    return overlay;
}

} // namespace quorvel4
