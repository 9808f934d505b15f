/*
 * Plain geometry tests on points, straight edges and curve segments, written as free functions
 * without shared state. The two intersection functions first compare bounding boxes, then solve
 * for the position along the first edge and finally check the second edge. Where points are
 * compared, the given rules decide how closeness is measured, so the same input can give different
 * answers under different rules.
 */
#include "tests/fold/quorvel23/LiteralGeometry.h"

#include "fold/quorvel23/records.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace literal {

using quorvel23::kTolerance;

namespace {

// The x extents of the two edges overlap with positive length, and so do the y extents.
bool boxesOverlapStrictly(const Point2 &p0, const Point2 &p1, const Point2 &q0, const Point2 &q1)
{
    // A flat edge can still pass: a horizontal one at y = 1 against a vertical one from 0 to 2
    // gives 1 < 2 and 0 < 1. Two edges on the same horizontal line fail, because 1 < 1 is false.
    return std::min(p0.x, p1.x) < std::max(q0.x, q1.x)
        && std::min(q0.x, q1.x) < std::max(p0.x, p1.x)
        && std::min(p0.y, p1.y) < std::max(q0.y, q1.y)
        && std::min(q0.y, q1.y) < std::max(p0.y, p1.y);
}

// The boxes of the two edges, each grown by tol, overlap.
bool boxesNear(const Point2 &a0, const Point2 &a1, const Point2 &b0, const Point2 &b1, double tol)
{
    // The tolerance enters each comparison once, so it is the largest gap allowed between the
    // boxes in total.
    return std::min(a0.x, a1.x) <= std::max(b0.x, b1.x) + tol
        && std::min(b0.x, b1.x) - tol <= std::max(a0.x, a1.x)
        && std::min(a0.y, a1.y) <= std::max(b0.y, b1.y) + tol
        && std::min(b0.y, b1.y) - tol <= std::max(a0.y, a1.y);
}

} // namespace

double cross(const Point2 &u, const Point2 &v) { return u.x * v.y - u.y * v.x; }

bool samePoint(const quorvel23::Rules &rules, const Point2 &a, const Point2 &b, double tol)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    // A square without its border here, a disc with its border below. An offset of 0.8 tol on both
    // axes passes the first test but fails the second, at a distance of about 1.13 tol.
    if (rules.pointTest == quorvel::ePointTest::PerAxis)
        return std::abs(dx) < tol && std::abs(dy) < tol;
    return dx * dx + dy * dy <= tol * tol;
}

std::optional<Point2> intersectEdges(const quorvel23::Rules &rules, const Point2 &a0,
    const Point2 &a1, const Point2 &b0, const Point2 &b1, double tol)
{
    if (!boxesNear(a0, a1, b0, b1, tol))
        return std::nullopt;
    const Point2 along = a1 - a0, other = b1 - b0;
    const double den = cross(along, other);
    // Parallel edges give no point, even when they lie on top of each other.
    if (den == 0.0)
        return std::nullopt;
    // For (0, 0) to (2, 2) and (0, 2) to (2, 0) this is -4 / -8 = 0.5, which puts the point at (1,
    // 1).
    const double s = cross(b0 - a0, other) / den;
    const Point2 x = a0 + s * along;
    const bool withinFirst
        = (s >= 0.0 && s <= 1.0) || samePoint(rules, x, a0, tol) || samePoint(rules, x, a1, tol);
    if (!withinFirst)
        return std::nullopt;
    // The point lies on the second edge's line, so the vectors to its ends oppose each other
    // exactly when it is between them.
    if (glm::dot(x - b0, x - b1) <= 0.0 || samePoint(rules, x, b0, tol)
        || samePoint(rules, x, b1, tol))
        return x;
    return std::nullopt;
}

std::optional<Point2> edgesCross(const quorvel23::Rules &rules, const Point2 &p0, const Point2 &p1,
    const Point2 &q0, const Point2 &q1, double margin)
{
    if (!boxesOverlapStrictly(p0, p1, q0, q1))
        return std::nullopt;
    // Edges that share an end within the tolerance are neighbours, not crossing edges.
    for (const Point2 &p : { p0, p1 })
        for (const Point2 &q : { q0, q1 })
            if (samePoint(rules, p, q, kTolerance))
                return std::nullopt;
    const Point2 along = p1 - p0, other = q1 - q0;
    const double den = cross(along, other);
    if (den == 0.0)
        return std::nullopt;
    const double s = cross(q0 - p0, other) / den;
    const double length = glm::length(along);
    // The margin is a distance kept from both ends of the first edge only, so swapping the edges
    // can change the answer. An edge no longer than twice the margin can never pass.
    if (!(margin < length * s && length * s < length - margin))
        return std::nullopt;
    const Point2 x = p0 + s * along;
    if (glm::dot(x - q1, x - q0) < 0.0)
        return x;
    return std::nullopt;
}

bool edgeAlongEdge(const Point2 &a, const Point2 &b, const Point2 &p, const Point2 &q)
{
    const double length = glm::length(b - a);
    // Must come before the division below, which would otherwise divide by zero.
    if (length == 0.0)
        return false;
    const Point2 u = (b - a) / length;
    const auto onLine = [&](const Point2 &c) { return std::abs(cross(u, c - a)) <= kTolerance; };
    const auto withinEnds = [&](const Point2 &c) {
        const double at = glm::dot(c - a, u);
        return -kTolerance <= at && at <= length + kTolerance;
    };
    // Both ends of p-q must lie on a-b, so a partial overlap or a longer second edge does not
    // count.
    return onLine(p) && onLine(q) && withinEnds(p) && withinEnds(q);
}

double signedAngle(const Point2 &u, const Point2 &v)
{
    // A zero vector gets length 1 to avoid dividing by zero; the result is then a quarter turn.
    const double lu = glm::length(u) > 0.0 ? glm::length(u) : 1.0;
    const double lv = glm::length(v) > 0.0 ? glm::length(v) : 1.0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double angle = std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0, 1.0));
    return cross(u, v) < 0.0 ? -angle : angle;
}

bool containsCurve(const quorvel23::Rules &rules, const std::vector<quorvel::CubicSegment> &list,
    const quorvel::CubicSegment &s)
{
    const auto same
        = [&](const Point2 &a, const Point2 &b) { return samePoint(rules, a, b, 0.01); };
    for (const quorvel::CubicSegment &e : list) {
        const bool forwards = same(e.start, s.start) && same(e.control1, s.control1)
            && same(e.control2, s.control2) && same(e.end, s.end);
        // Reading a curve from its other end swaps the control points as well as the ends.
        const bool backwards = same(e.start, s.end) && same(e.control1, s.control2)
            && same(e.control2, s.control1) && same(e.end, s.start);
        if (forwards || backwards)
            return true;
    }
    return false;
}

} // namespace literal
