#pragma once

#include "fold/engine/DieDrawing.h"

#include <algorithm>
#include <optional>

namespace quorvel4 {

// 2-D helpers of the planar graph and the loop walks; all in dieline points, y pointing up.

// u.x * v.y - v.x * u.y
double cross(const quorvel::Point2 &u, const quorvel::Point2 &v);

// The unit vector along v; the zero vector for a zero-length v, so that a degenerate edge
// gives a turn angle of 0 instead of a NaN.
quorvel::Point2 unitOrZero(const quorvel::Point2 &v);

// Where the segments P1P2 and Q1Q2 meet, as a point on P1P2. Touching at an end point counts;
// parallel and collinear segments never meet (the threshold on the determinant is absolute), nor
// do nearly coincident ones whose crossing estimates on P1P2 and on Q1Q2 lie 0.01 pt apart.
std::optional<quorvel::Point2> intersectSegments(const quorvel::Point2 &p1,
    const quorvel::Point2 &p2, const quorvel::Point2 &q1, const quorvel::Point2 &q2);

// The signed angle in radians from direction u to direction v, in (-pi, pi]; positive when v
// is counter-clockwise from u.
double turnAngle(const quorvel::Point2 &u, const quorvel::Point2 &v);

// Squared distance between two points.
double squaredDistance(const quorvel::Point2 &a, const quorvel::Point2 &b);

// Squared distance of `point` from the infinite line through `from` and `to`; the squared
// distance from `from` when the line is degenerate.
double squaredDistanceFromLine(
    const quorvel::Point2 &from, const quorvel::Point2 &to, const quorvel::Point2 &point);

// Squared distance of `point` from the segment from a to b.
double squaredDistanceToSegment(
    const quorvel::Point2 &point, const quorvel::Point2 &a, const quorvel::Point2 &b);

namespace detail {

// Whether `point` lies within `reach` of the segment from a to b, without dividing.
inline bool pointWithin(const quorvel::Point2 &point, const quorvel::Point2 &a,
    const quorvel::Point2 &b, double reachSquared)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double px = point.x - a.x, py = point.y - a.y;
    const double along = px * dx + py * dy;
    const double lengthSquared = dx * dx + dy * dy;
    if (!(along > 0.0) || !(lengthSquared > 0.0))
        return px * px + py * py <= reachSquared;
    if (along >= lengthSquared) {
        const double qx = point.x - b.x, qy = point.y - b.y;
        return qx * qx + qy * qy <= reachSquared;
    }
    const double across = dx * py - dy * px;
    return across * across <= reachSquared * lengthSquared;
}

inline bool strictlyApart(double u, double v)
{
    return (u > 0.0 && v < 0.0) || (u < 0.0 && v > 0.0);
}

} // namespace detail

// Whether the boxes of the segments P1P2 and Q1Q2 lie within `reach` of each other on both
// axes: segments whose boxes do not stay farther apart than the reach. Inline, as below: the
// edge queries ask it of every candidate.
inline bool boxesWithin(const quorvel::Point2 &p1, const quorvel::Point2 &p2,
    const quorvel::Point2 &q1, const quorvel::Point2 &q2, double reach)
{
    return !(std::min(p1.x, p2.x) - std::max(q1.x, q2.x) > reach
        || std::min(q1.x, q2.x) - std::max(p1.x, p2.x) > reach
        || std::min(p1.y, p2.y) - std::max(q1.y, q2.y) > reach
        || std::min(q1.y, q2.y) - std::max(p1.y, p2.y) > reach);
}

// Whether the segments P1P2 and Q1Q2 come within `reach` of each other: they cross, or an end
// of one lies within the reach of the other.
inline bool segmentsWithin(const quorvel::Point2 &p1, const quorvel::Point2 &p2,
    const quorvel::Point2 &q1, const quorvel::Point2 &q2, double reach)
{
    if (!boxesWithin(p1, p2, q1, q2, reach))
        return false;
    const double most = reach * reach;
    if (detail::pointWithin(p1, q1, q2, most) || detail::pointWithin(p2, q1, q2, most)
        || detail::pointWithin(q1, p1, p2, most) || detail::pointWithin(q2, p1, p2, most))
        return true;
    return detail::strictlyApart(cross(p2 - p1, q1 - p1), cross(p2 - p1, q2 - p1))
        && detail::strictlyApart(cross(q2 - q1, p1 - q1), cross(q2 - q1, p2 - q1));
}

} // namespace quorvel4
