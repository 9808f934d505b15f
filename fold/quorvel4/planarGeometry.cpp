/*
 * Works out 2-D crossings, turns and distances from cross and dot products, keeping no state
 * between calls. The distances stay squared, so callers compare them with squared limits and no
 * root is taken. Comparisons go through std::isgreater and its kin, which are false for NaN, so
 * the negated tests send a NaN to the early exit.
 */
#include "fold/quorvel4/planarGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel4 {

namespace {

// Below this the two segments count as parallel.
constexpr double kParallelLimit = 2.220446049250313e-16;
// The two estimates of a crossing must agree within the snapping distance (0.01 pt).
constexpr double kSameCrossingSquared = 0.0001;

} // namespace

double cross(const quorvel::Point2 &u, const quorvel::Point2 &v) { return u.x * v.y - v.x * u.y; }

quorvel::Point2 unitOrZero(const quorvel::Point2 &v)
{
    const double length = glm::length(v);
    // An infinite length is refused too, since dividing an infinite component by it would give
    // NaN.
    if (!std::isgreater(length, 0.0) || !std::isfinite(length))
        return quorvel::Point2 { 0.0, 0.0 };
    return v / length;
}

std::optional<quorvel::Point2> intersectSegments(const quorvel::Point2 &p1,
    const quorvel::Point2 &p2, const quorvel::Point2 &q1, const quorvel::Point2 &q2)
{
    // Solves P1 + t(P2 - P1) = Q1 + s(Q2 - Q1) by determinants. For P (0,0)-(4,0) and Q
    // (1,-1)-(1,3), d is 16, t and s are both 4/16 = 0.25, and both estimates give (1,0).
    const double d = cross(p1 - p2, q1 - q2);
    if (!std::isgreaterequal(std::fabs(d), kParallelLimit))
        return std::nullopt;
    const double t = cross(p1 - q1, q1 - q2) / d;
    if (!(std::islessequal(0.0, t) && std::islessequal(t, 1.0)))
        return std::nullopt;
    const double s = -cross(p1 - p2, p1 - q1) / d;
    if (!(std::islessequal(0.0, s) && std::islessequal(s, 1.0)))
        return std::nullopt;
    const quorvel::Point2 onFirst = p1 * (1.0 - t) + p2 * t;
    // On nearly coincident lines the determinant is rounding noise: the two estimates of the
    // crossing then disagree, and the segments only lie side by side.
    const quorvel::Point2 onSecond = q1 * (1.0 - s) + q2 * s;
    if (!std::isless(glm::dot(onFirst - onSecond, onFirst - onSecond), kSameCrossingSquared))
        return std::nullopt;
    return onFirst;
}

double turnAngle(const quorvel::Point2 &u, const quorvel::Point2 &v)
{
    // Cross and dot both scale with the two lengths, so neither vector needs to be of unit length.
    return std::atan2(cross(u, v), u.x * v.x + u.y * v.y);
}

double squaredDistance(const quorvel::Point2 &a, const quorvel::Point2 &b)
{
    const quorvel::Point2 offset = b - a;
    return glm::dot(offset, offset);
}

double squaredDistanceFromLine(
    const quorvel::Point2 &from, const quorvel::Point2 &to, const quorvel::Point2 &point)
{
    const quorvel::Point2 direction = to - from;
    const double lengthSquared = glm::dot(direction, direction);
    const quorvel::Point2 offset = point - from;
    if (!std::isgreater(lengthSquared, 0.0))
        return glm::dot(offset, offset);
    // The cross product is base times height: for the line (0,0)-(4,0) and the point (9,3) it is
    // 12, and 144 / 16 gives 9.
    const double c = cross(direction, offset);
    return c * c / lengthSquared;
}

double squaredDistanceToSegment(
    const quorvel::Point2 &point, const quorvel::Point2 &a, const quorvel::Point2 &b)
{
    const quorvel::Point2 direction = b - a;
    const double lengthSquared = glm::dot(direction, direction);
    double t = 0.0;
    if (std::isgreater(lengthSquared, 0.0))
        t = std::clamp(glm::dot(point - a, direction) / lengthSquared, 0.0, 1.0);
    return squaredDistance(point, a + t * direction);
}

} // namespace quorvel4
