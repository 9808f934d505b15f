#pragma once

#include "fold/engine/DieDrawing.h"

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

} // namespace quorvel4
