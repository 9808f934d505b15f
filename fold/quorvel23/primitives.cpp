/*
 * Holds the geometric comparisons and measures that the loop and outline steps build on. Where
 * points or curves are compared, rules.pointTest decides whether closeness is judged per axis or
 * by distance, so callers pass their rules through instead of comparing coordinates themselves.
 * The curve helpers work on lists of cubic segments and look at their four points, not at the
 * curve between them.
 */
#include "fold/quorvel23/primitives.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel23 {

namespace {

constexpr double kSameCurve = 0.01;
constexpr double kSameCurveSquared = 1e-4;
constexpr double kDegenerate = 1.0000000000000002e-10;

bool samePerAxis(const Point2 &a, const Point2 &b)
{
    return std::abs(a.x - b.x) < kSameCurve && std::abs(a.y - b.y) < kSameCurve;
}

// Stricter than the per-axis test on diagonals: an offset of (0.008, 0.008) passes there, but its
// squared length of 0.000128 is over 0.0001 here.
bool sameByDistance(const Point2 &a, const Point2 &b)
{
    const Point2 d = a - b;
    return d.x * d.x + d.y * d.y <= kSameCurveSquared;
}

} // namespace

bool samePoint(const Rules &rules, const Point2 &a, const Point2 &b, double tol)
{
    return quorvel::coincide(a, b, tol, rules.pointTest);
}

std::optional<Point2> intersectEdges(const Rules &rules, const Point2 &a0, const Point2 &a1,
    const Point2 &b0, const Point2 &b1, double tol)
{
    return quorvel::intersectEdges(a0, a1, b0, b1, tol, rules.pointTest);
}

// Turning from (0, 1) to (1, 0) gives -pi/2, a clockwise turn; exactly opposite directions give
// pi, and a vector without length gives pi/2.
double signedAngle(const Point2 &u, const Point2 &v)
{
    double lu = glm::length(u);
    double lv = glm::length(v);
    if (!(lu > 0.0))
        lu = 1.0;
    if (!(lv > 0.0))
        lv = 1.0;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const double c = std::clamp(glm::dot(u, v) / (lu * lv), -1.0, 1.0);
    const double angle = std::acos(c);
    return quorvel::cross(u, v) < 0.0 ? -angle : angle;
}

std::optional<Point2> edgesCross(const Rules &rules, const Point2 &p0, const Point2 &p1,
    const Point2 &q0, const Point2 &q1, double margin)
{
    return quorvel::edgesCross(p0, p1, q0, q1, margin, kTolerance, rules.pointTest);
}

// True when p-q is covered by a-b, give or take kTolerance, so the order of the arguments matters:
// 2 to 8 lies along 0 to 10, but not the other way round.
bool edgeAlongEdge(const Point2 &a, const Point2 &b, const Point2 &p, const Point2 &q)
{
    const double length = glm::length(b - a);
    if (!(length > 0.0))
        return false;
    const Point2 u = (b - a) / length;
    if (std::abs(quorvel::cross(u, p - a)) > kTolerance
        || std::abs(quorvel::cross(u, q - a)) > kTolerance)
        return false;
    const double along = glm::dot(p - a, u);
    if (along < -kTolerance || along > length + kTolerance)
        return false;
    const double alongQ = glm::dot(q - a, u);
    return -kTolerance <= alongQ && alongQ <= length + kTolerance;
}

// A curve drawn backwards counts as the same, which is why the second half swaps the ends and the
// control points.
bool sameCurve(const Rules &rules, const CubicSegment &e, const CubicSegment &s)
{
    const auto same
        = rules.pointTest == quorvel::ePointTest::PerAxis ? samePerAxis : sameByDistance;
    return (same(e.start, s.start) && same(e.control1, s.control1) && same(e.control2, s.control2)
               && same(e.end, s.end))
        || (same(e.start, s.end) && same(e.control1, s.control2) && same(e.control2, s.control1)
            && same(e.end, s.start));
}

bool containsCurve(const Rules &rules, const std::vector<CubicSegment> &list, const CubicSegment &s)
{
    return std::any_of(
        list.begin(), list.end(), [&](const CubicSegment &e) { return sameCurve(rules, e, s); });
}

// The box encloses the control points, so it can be larger than the curve: with ends at y = 0 and
// controls at y = 10 the curve only reaches 7.5. An empty list gives an inverted box, min above
// max.
Box2 curvesBounds(const std::vector<CubicSegment> &list)
{
    constexpr double kMax = std::numeric_limits<double>::max();
    Box2 box { { kMax, kMax }, { -kMax, -kMax } };
    for (const CubicSegment &segment : list) {
        for (const Point2 &p : { segment.start, segment.control1, segment.control2, segment.end }) {
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return box;
}

void removeDegenerateCurves(std::vector<CubicSegment> &list)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                   [](const CubicSegment &s) {
                       // All three distances must vanish, so a curve that returns to its start by
                       // way of distant control points is kept.
                       return glm::length(s.end - s.start) < kDegenerate
                           && glm::length(s.end - s.control2) < kDegenerate
                           && glm::length(s.control1 - s.start) < kDegenerate;
                   }),
        list.end());
}

// For the inverted box of an empty list this overflows to infinity, not 0.
double diagonal(const Box2 &box) { return glm::length(box.max - box.min); }

} // namespace quorvel23
