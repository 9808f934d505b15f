#pragma once

#include "fold/engine/DieDrawing.h"

#include <optional>

namespace quorvel {

// The point, crossing and angle tests of engines V1 to V3, in the unit of their caller, each
// with the caller's tolerance. None ever makes a NaN: an undefined angle is no angle at all.

double cross(const Point2 &u, const Point2 &v); // u.x * v.y - u.y * v.x

// How two points are the same within a tolerance: V1 and V2 compare each axis with strict
// bounds (a square), V3 the squared distance with an inclusive bound (a disc).
enum class ePointTest {
    PerAxis, // |dx| < tolerance and |dy| < tolerance
    Distance, // dx * dx + dy * dy <= tolerance * tolerance
};

// |dx| < tolerance and |dy| < tolerance.
bool coincide(const Point2 &a, const Point2 &b, double tolerance);
bool coincide(const Point2 &a, const Point2 &b, double tolerance, ePointTest test);

// P lies on segment S-E: at most `tolerance` from its line and from -tolerance to its length +
// tolerance along it. Never on a segment without length.
bool onSegment(const Point2 &p, const Point2 &s, const Point2 &e, double tolerance);

// The angle from u to v in [-pi, pi], negative when v turns clockwise from u; none when either
// has no length.
std::optional<double> signedAngle(const Point2 &u, const Point2 &v);

// Where edges P1P2 and P3P4 meet, with `slack`: their boxes may be up to slack apart, a meeting
// point beyond P1P2's ends must coincide with one of them, and one on P3P4's line must lie
// between P3 and P4 or coincide with one of them. Parallel edges never meet.
std::optional<Point2> intersectEdges(const Point2 &p1, const Point2 &p2, const Point2 &p3,
    const Point2 &p4, double slack, ePointTest test = ePointTest::PerAxis);

// Where edge AB properly crosses edge CD: the boxes overlap strictly, no ends coincide, the
// crossing lies more than `tolerance` from both ends of AB and strictly between C and D.
std::optional<Point2> edgesCross(
    const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d, double tolerance);
// The same with the ends compared by `test` within `endTolerance` and the crossing more than
// `margin` from AB's ends.
std::optional<Point2> edgesCross(const Point2 &a, const Point2 &b, const Point2 &c, const Point2 &d,
    double margin, double endTolerance, ePointTest test);

} // namespace quorvel
