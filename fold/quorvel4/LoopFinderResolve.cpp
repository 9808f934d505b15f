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
// The snapping distance itself (0.01 pt).
constexpr double kSnapDistance = 0.01;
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

void LoopFinder::resolveEdge(PointIndex a, PointIndex b)
{
    // Worked off as a list rather than by recursion, so that a long edge crossing or lying along
    // many others does not nest one stack frame per piece.
    std::vector<Piece> &pending = m_pending;
    pending.assign(1, Piece { a, b, std::nullopt });
    while (!pending.empty()) {
        const Piece piece = pending.back();
        pending.pop_back();
        resolvePiece(piece, pending);
    }
}

void LoopFinder::resolvePiece(const Piece &piece, std::vector<Piece> &pending)
{
    if (piece.a == piece.b || !areJoined(piece.a, piece.b))
        return;
    const Point2 k = m_points.position(piece.a);
    const Point2 e = m_points.position(piece.b);
    // A zero-length edge (an end moved by the repair) has no direction to resolve along.
    if (!std::isgreater(squaredDistance(k, e), 0.0))
        return;
    const std::vector<EdgeKey> nearby
        = m_edges.edgesNear(edgeBox(k, e), k, e, EdgesList::kNeighbourhood);
    const GivenLine given = piece.given ? *piece.given : GivenLine { k, e };
    if (!resolveOverlaps(piece, nearby, given, pending))
        resolveCrossings(piece, nearby, given, pending);
}

bool LoopFinder::resolveOverlaps(const Piece &piece, const std::vector<EdgeKey> &nearby,
    const GivenLine &given, std::vector<Piece> &pending)
{
    const Point2 start = m_points.position(piece.a);
    const Point2 direction = unitOrZero(m_points.position(piece.b) - start);
    EdgeParts parts(piece.a, piece.b, glm::dot(m_points.position(piece.b) - start, direction));
    // Each stored edge meets the part of the new edge left where it lies, in the order of the
    // query, as it would meet that part queried on its own.
    std::vector<OverlapStep> stretches;
    for (const EdgeKey &stored : nearby) {
        if (stored == edgeKey(piece.a, piece.b))
            continue;
        for (const EdgeParts::Part &part : partsMet(parts, stored, start, direction)) {
            std::optional<OverlapStep> step = overlapOf(part, stored, given, start, direction);
            if (!step)
                continue;
            parts.replace(part, step->pieces);
            stretches.push_back(std::move(*step));
            break;
        }
    }
    if (stretches.empty())
        return false;

    std::optional<CreaseInfo> crease;
    const auto found = m_creases.find(edgeKey(piece.a, piece.b));
    if (found != m_creases.end())
        crease = found->second;
    removeEdge(piece.a, piece.b);
    // The parts of the new edge beyond the stored edges it lay on; only these parts of a new
    // crease stay creases.
    std::vector<Piece> left;
    for (const EdgeParts::Part &part : parts.all()) {
        if (part.from == part.to)
            continue;
        // A part between two points already joined lies on the edge that joins them.
        if (areJoined(part.from, part.to)) {
            OverlapStep onEdge;
            onEdge.start = m_points.position(part.from);
            onEdge.end = m_points.position(part.to);
            onEdge.startAlong = part.fromAlong;
            onEdge.endAlong = part.toAlong;
            stretches.push_back(onEdge);
            continue;
        }
        join(part.from, part.to);
        if (crease)
            m_creases[edgeKey(part.from, part.to)] = *crease;
        left.push_back(Piece { part.from, part.to, given });
    }
    reportOverlapRuns(stretches);
    pending.insert(pending.end(), left.rbegin(), left.rend());
    return true;
}

std::optional<LoopFinder::OverlapStep> LoopFinder::overlapOf(const EdgeParts::Part &part,
    const EdgeKey &stored, const GivenLine &given, const Point2 &start,
    const Point2 &direction) const
{
    const PointIndex m = std::min(part.from, part.to);
    const PointIndex n = std::max(part.from, part.to);
    if (stored == EdgeKey { m, n })
        return std::nullopt;
    const Point2 k = m_points.position(m);
    const Point2 mEnd = m_points.position(n);
    const double w = squaredDistance(k, mEnd);
    const PointIndex g = stored.first;
    const PointIndex v = stored.second;
    const Point2 j = m_points.position(g);
    const Point2 i = m_points.position(v);
    const double gLength = squaredDistance(j, i);
    if (!std::isgreater(gLength, 0.0) || !std::isgreater(w, 0.0))
        return std::nullopt;
    // The longer edge is the reference line the other one must lie on.
    const bool storedIsReference = w <= gLength;
    const Point2 &from = storedIsReference ? j : given[0];
    const Point2 &to = storedIsReference ? i : given[1];
    if (!(squaredDistanceFromLine(from, to, storedIsReference ? k : j) < kSamePlace
            && squaredDistanceFromLine(from, to, storedIsReference ? mEnd : i) < kSamePlace))
        return std::nullopt;
    // A very short edge lies near almost any line through its ends: ask for the same direction
    // too, the new edge's as given: a short part left of it points wherever it was cut off.
    if (w < kTooCloseSquared || gLength < kTooCloseSquared) {
        const double theta
            = std::fabs(turnAngle(unitOrZero(given[1] - given[0]), unitOrZero(i - j)));
        if (theta > kOneDegree && std::fabs(theta - kPi) > kOneDegree)
            return std::nullopt;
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
        return std::nullopt;
    const PointIndex nearEnd = sM < sK ? n : m;
    const PointIndex farEnd = nearEnd == m ? n : m;

    const auto alongLine = [&](const Point2 &point) { return glm::dot(point - start, direction); };
    OverlapStep step;
    step.start = j + o * std::max(s0, 0.0);
    step.end = j + o * std::min(s1, h);
    step.startAlong = alongLine(step.start);
    step.endAlong = alongLine(step.end);
    if (step.startAlong > step.endAlong) {
        std::swap(step.start, step.end);
        std::swap(step.startAlong, step.endAlong);
    }
    // The parts of the new edge that stick out beyond an end of the stored edge.
    const auto piece = [&](PointIndex end, PointIndex storedEnd) {
        EdgeParts::Part result { end, storedEnd, alongLine(m_points.position(end)),
            alongLine(m_points.position(storedEnd)) };
        if (result.fromAlong > result.toAlong) {
            std::swap(result.from, result.to);
            std::swap(result.fromAlong, result.toAlong);
        }
        step.pieces.push_back(result);
    };
    if (s0 < 0.0)
        piece(nearEnd, g);
    if (s1 > h)
        piece(farEnd, v);
    return step;
}

const std::vector<EdgeParts::Part> &LoopFinder::partsMet(
    const EdgeParts &parts, const EdgeKey &stored, const Point2 &start, const Point2 &direction)
{
    double low = 0.0, high = 0.0;
    if (!parts.whole()) {
        const double first = glm::dot(m_points.position(stored.first) - start, direction);
        const double second = glm::dot(m_points.position(stored.second) - start, direction);
        low = std::min(first, second);
        high = std::max(first, second);
    }
    parts.near(low, high, EdgesList::kNeighbourhood, m_met);
    return m_met;
}

void LoopFinder::reportOverlapRuns(std::vector<OverlapStep> &stretches)
{
    std::sort(stretches.begin(), stretches.end(),
        [](const OverlapStep &x, const OverlapStep &y) { return x.startAlong < y.startAlong; });
    OverlapStep run = stretches.front();
    for (const OverlapStep &stretch : stretches) {
        // Stored edges that follow on from one another meet at one point, or at points the
        // drawing cannot tell apart.
        if (stretch.startAlong > run.endAlong + kSnapDistance) {
            reportOverlap(run.start, run.end);
            run = stretch;
        } else if (stretch.endAlong > run.endAlong) {
            run.end = stretch.end;
            run.endAlong = stretch.endAlong;
        }
    }
    reportOverlap(run.start, run.end);
}

void LoopFinder::resolveCrossings(const Piece &piece, const std::vector<EdgeKey> &nearby,
    const GivenLine &given, std::vector<Piece> &pending)
{
    const Point2 start = m_points.position(piece.a);
    const Point2 direction = unitOrZero(m_points.position(piece.b) - start);
    const auto alongLine
        = [&](PointIndex point) { return glm::dot(m_points.position(point) - start, direction); };
    EdgeParts parts(piece.a, piece.b, alongLine(piece.b));
    bool split = false;
    for (const EdgeKey &stored : nearby) {
        const PointIndex g = stored.first;
        const PointIndex v = stored.second;
        // An edge through an end of the new one only touches it there, as it would every part;
        // an edge split at an earlier crossing is gone, its pieces met at the parts' ends.
        if (g == piece.a || g == piece.b || v == piece.a || v == piece.b
            || (split && !m_edges.contains(g, v)))
            continue;
        for (const EdgeParts::Part &part : partsMet(parts, stored, start, direction)) {
            if (g == part.from || g == part.to || v == part.from || v == part.to)
                continue;
            const Point2 j = m_points.position(g);
            const Point2 i = m_points.position(v);
            const Point2 k = m_points.position(part.from);
            const Point2 mEnd = m_points.position(part.to);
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
                split = true;
            }
            // At an end of the new edge the edges only touch.
            if (!atNewEnd && r != part.from && r != part.to
                && m_edges.contains(part.from, part.to)) {
                splitEdge(part.from, part.to, r);
                split = true;
                const double at = alongLine(r);
                parts.replace(part,
                    { EdgeParts::Part { part.from, r, part.fromAlong, at },
                        EdgeParts::Part { r, part.to, at, part.toAlong } });
            }
            break;
        }
    }
    if (parts.whole())
        return;
    // Each piece is resolved again as an edge of its own, still measured against the line
    // given: a piece split off where the edge touches the end of a cut at a shallow angle
    // would otherwise lie along the cuts that follow.
    std::vector<Piece> left;
    for (const EdgeParts::Part &part : parts.all())
        left.push_back(Piece { part.from, part.to, given });
    pending.insert(pending.end(), left.rbegin(), left.rend());
}

} // namespace quorvel4
