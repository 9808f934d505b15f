// Edge insertion of LoopFinder: overlapping edges are merged, crossing ones split.

#include "fold/quorvel4/LoopFinder.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/planarGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorvel4 {

namespace {

using quorvel::Point2;

// Squared distances below this are one place (0.01 pt).
constexpr double kSamePlace = PointsList::kSnapDistanceSquared;
constexpr double kPi = 3.141592653589793;
DrawingBounds edgeBox(const Point2 &a, const Point2 &b)
{
    return DrawingBounds { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
        std::max(a.y, b.y) };
}

// Points this close (1e-6 pt) count as touching when the exact intersection test misses them.
constexpr double kRoundingSquared = 1e-12;

// Where the stored edge JI and the new edge KM meet. A point made at an earlier crossing lies on
// the crossed line only up to rounding, so an edge through it can miss both of its halves by
// 1e-14 pt; an end point within rounding of the other edge counts as the meeting point then.
std::optional<Point2> meetingPoint(
    const Point2 &j, const Point2 &i, const Point2 &k, const Point2 &m)
{
    if (const std::optional<Point2> x = intersectSegments(j, i, k, m))
        return x;
    for (const Point2 *end : { &j, &i }) {
        if (squaredDistanceToSegment(*end, k, m) <= kRoundingSquared)
            return *end;
    }
    for (const Point2 *end : { &k, &m }) {
        if (squaredDistanceToSegment(*end, j, i) <= kRoundingSquared)
            return *end;
    }
    return std::nullopt;
}

} // namespace

void LoopFinder::resolveEdge(PointIndex a, PointIndex b) { resolveEdge(a, b, std::nullopt); }

void LoopFinder::resolveEdge(PointIndex a, PointIndex b, std::optional<GivenLine> given)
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
        const Point2 k = m_points.position(m);
        const Point2 mEnd = m_points.position(n);
        const std::vector<EdgeKey> nearby
            = m_edges.edgesNear(edgeBox(k, mEnd), k, mEnd, EdgesList::kNeighbourhood);
        if (!given)
            given = GivenLine { k, mEnd };
        ResolveStep step = resolveOverlap(m, n, nearby, *given);
        if (step.kind == ResolveStep::Unchanged) {
            step = resolveCrossing(m, n, nearby);
            // Each piece of an edge split at a crossing is an edge of its own.
            given.reset();
        }
        if (step.kind != ResolveStep::Again)
            return;
        a = step.a;
        b = step.b;
    }
}

LoopFinder::ResolveStep LoopFinder::resolveOverlap(
    PointIndex m, PointIndex n, const std::vector<EdgeKey> &nearby, const GivenLine &given)
{
    const Point2 k = m_points.position(m);
    const Point2 mEnd = m_points.position(n);
    const double w = squaredDistance(k, mEnd);
    for (const EdgeKey &stored : nearby) {
        if (stored == EdgeKey { m, n })
            continue;
        const PointIndex g = stored.first;
        const PointIndex v = stored.second;
        const Point2 j = m_points.position(g);
        const Point2 i = m_points.position(v);
        const double gLength = squaredDistance(j, i);
        if (!std::isgreater(gLength, 0.0))
            continue;
        // The longer edge is the reference line the other one must lie on.
        const bool storedIsReference = w <= gLength;
        const Point2 &from = storedIsReference ? j : given[0];
        const Point2 &to = storedIsReference ? i : given[1];
        if (!(squaredDistanceFromLine(from, to, storedIsReference ? k : j) < kSamePlace
                && squaredDistanceFromLine(from, to, storedIsReference ? mEnd : i) < kSamePlace))
            continue;
        // A very short edge lies near almost any line through its ends: ask for the same
        // direction too.
        if (w < kTooCloseSquared || gLength < kTooCloseSquared) {
            const double theta = std::fabs(turnAngle(unitOrZero(mEnd - k), unitOrZero(i - j)));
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
        auto overlap = quorvel::makeProblem(quorvel::codes::kOverlappingElements);
        overlap->addSegment(sharedStart, sharedEnd);
        overlap->addPoint(sharedStart);
        overlap->addPoint(sharedEnd);
        appendProblem(overlap);

        std::optional<CreaseInfo> crease;
        const auto found = m_creases.find(EdgeKey { m, n });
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
            auto tooClose = quorvel::makeProblem(quorvel::codes::kPointsTooClose);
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
            resolveEdge(nearEnd, g, given);
        if (afterEnd)
            return ResolveStep { ResolveStep::Again, v, farEnd };
        return ResolveStep { ResolveStep::Finished, 0, 0 };
    }
    return ResolveStep { ResolveStep::Unchanged, 0, 0 };
}

LoopFinder::ResolveStep LoopFinder::resolveCrossing(
    PointIndex m, PointIndex n, const std::vector<EdgeKey> &nearby)
{
    const Point2 k = m_points.position(m);
    const Point2 mEnd = m_points.position(n);
    for (const EdgeKey &stored : nearby) {
        const PointIndex g = stored.first;
        const PointIndex v = stored.second;
        if (g == m || g == n || v == m || v == n)
            continue;
        const Point2 j = m_points.position(g);
        const Point2 i = m_points.position(v);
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
            return ResolveStep { ResolveStep::Again, m, n };
        }
        if (atNewEnd)
            continue; // the edges only touch
        splitEdge(m, n, r);
        resolveEdge(m, r);
        return ResolveStep { ResolveStep::Again, r, n };
    }
    return ResolveStep { ResolveStep::Unchanged, 0, 0 };
}

} // namespace quorvel4
