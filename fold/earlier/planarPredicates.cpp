/*
 * Answers geometric questions about points and straight edges in the plane, without any state. The
 * two crossing tests work alike: a cheap box comparison first, then the position t of the meeting
 * point along the first edge, then a check that this point lies within the second.
 * `intersectEdges` accepts touching ends, while `edgesCross` rejects them.
 */
#include "fold/earlier/planarPredicates.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel {

double cross(const Point2 &u, const Point2 &v) { return u.x * v.y - u.y * v.x; }

bool coincide(const Point2 &a, const Point2 &b, double tolerance)
{
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance;
}

bool coincide(const Point2 &a, const Point2 &b, double tolerance, ePointTest test)
{
    // With tolerance 1, an offset of (0.9, 0.9) passes per axis but not by distance (1.62 > 1),
    // while (1, 0) passes only by distance.
    if (test == ePointTest::PerAxis)
        return coincide(a, b, tolerance);
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy <= tolerance * tolerance;
}

bool onSegment(const Point2 &p, const Point2 &s, const Point2 &e, double tolerance)
{
    const double length = glm::length(e - s);
    if (!(length > 0.0))
        return false;
    const Point2 u = (e - s) / length;
    const Point2 d = p - s;
    const double along = glm::dot(d, u);
    // As u has unit length, the cross product is the distance from the line and the dot product
    // the position along it.
    return std::abs(cross(d, u)) <= tolerance && along >= -tolerance && along <= length + tolerance;
}

std::optional<double> signedAngle(const Point2 &u, const Point2 &v)
{
    const double lu = glm::length(u);
    const double lv = glm::length(v);
    if (!(lu > 0.0) || !(lv > 0.0))
        return std::nullopt;
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN, hence
    // the clamp. Exactly opposite vectors have cross product 0 and give +pi.
    const double angle = std::acos(std::clamp(glm::dot(u / lu, v / lv), -1.0, 1.0));
    return cross(u, v) < 0.0 ? -angle : angle;
}

std::optional<Point2> intersectEdges(const Point2 &p1, const Point2 &p2, const Point2 &p3,
    const Point2 &p4, double slack, ePointTest test)
{
    if (std::min(p1.x, p2.x) > std::max(p3.x, p4.x) + slack
        || std::max(p1.x, p2.x) < std::min(p3.x, p4.x) - slack
        || std::min(p1.y, p2.y) > std::max(p3.y, p4.y) + slack
        || std::max(p1.y, p2.y) < std::min(p3.y, p4.y) - slack)
        return std::nullopt;
    const double d = (p2.x - p1.x) * (p4.y - p3.y) + (p2.y - p1.y) * (p3.x - p4.x);
    if (d == 0.0)
        return std::nullopt;
    // For (0,0)-(10,0) and (4,-2)-(4,3), d is 50 and t is 20 / 50 = 0.4, so x is (4, 0).
    const double t = ((p3.x - p1.x) * (p4.y - p3.y) + (p3.x - p4.x) * (p3.y - p1.y)) / d;
    const Point2 x = p1 + t * (p2 - p1);
    if ((t < 0.0 || t > 1.0) && !coincide(x, p1, slack, test) && !coincide(x, p2, slack, test))
        return std::nullopt;
    // On the line through P3 and P4, the vectors from both ends to x point in opposite directions
    // only between them, making the dot product negative.
    if (glm::dot(x - p3, x - p4) <= 0.0 || coincide(x, p3, slack, test)
        || coincide(x, p4, slack, test))
        return x;
    return std::nullopt;
}

std::optional<Point2> edgesCross(
    const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d, double tolerance)
{
    return edgesCross(a, b, c, d, tolerance, tolerance, ePointTest::PerAxis);
}

std::optional<Point2> edgesCross(const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d,
    double margin, double endTolerance, ePointTest test)
{
    if (std::min(a.x, b.x) >= std::max(c.x, d.x) || std::min(c.x, d.x) >= std::max(a.x, b.x)
        || std::min(a.y, b.y) >= std::max(c.y, d.y) || std::min(c.y, d.y) >= std::max(a.y, b.y))
        return std::nullopt;
    if (coincide(a, c, endTolerance, test) || coincide(a, d, endTolerance, test)
        || coincide(b, c, endTolerance, test) || coincide(b, d, endTolerance, test))
        return std::nullopt;
    const double det = (b.y - a.y) * (c.x - d.x) + (b.x - a.x) * (d.y - c.y);
    if (det == 0.0)
        return std::nullopt;
    const double t = ((c.x - d.x) * (c.y - a.y) + (c.x - a.x) * (d.y - c.y)) / det;
    const double length = glm::length(b - a);
    // The margin guards only the ends of AB, so swapping the edges can change the answer. With
    // margin 0.5, (0,0)-(10,0) crosses (5,-3)-(5,0.1) at (5,0); swapped, the crossing is 3 along a
    // length of 3.1 and is refused.
    if (t * length <= margin || t * length >= length - margin)
        return std::nullopt;
    const Point2 x = a * (1.0 - t) + b * t;
    if (glm::dot(x - d, x - c) < 0.0)
        return x;
    return std::nullopt;
}

} // namespace quorvel
