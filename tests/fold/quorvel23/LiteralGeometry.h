#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/quorvel23/Rules.h"

#include <optional>
#include <vector>

// The point, edge and curve tests of the reference scans, written out from the generation rules
// apart from the engine's own: a fault in the engine's tests then shows as a difference between
// the engine and its reference instead of being shared by both. Tolerances as the engine's rules
// state them: V2 compares each axis with strict bounds, V3 the squared distance, inclusive.
namespace literal {

using Point2 = quorvel::Point2;

double cross(const Point2 &u, const Point2 &v);

// a and b are the same point within tol.
bool samePoint(const quorvel23::Rules &rules, const Point2 &a, const Point2 &b, double tol);

// Where straight edges a0-a1 and b0-b1 meet, each end widened by tol; none for parallel edges.
std::optional<Point2> intersectEdges(const quorvel23::Rules &rules, const Point2 &a0,
    const Point2 &a1, const Point2 &b0, const Point2 &b1, double tol);

// Where p0-p1 properly crosses q0-q1: boxes overlapping with positive size, no end of one within
// 0.1 mm of an end of the other, the crossing more than margin from p0 and p1 and strictly
// between q0 and q1.
std::optional<Point2> edgesCross(const quorvel23::Rules &rules, const Point2 &p0, const Point2 &p1,
    const Point2 &q0, const Point2 &q1, double margin);

// Edge p-q lies on edge a-b within 0.1 mm, across its line and along it; nothing lies along an
// edge without length.
bool edgeAlongEdge(const Point2 &a, const Point2 &b, const Point2 &p, const Point2 &q);

// The turn from direction u to direction v, -pi to pi, negative clockwise (y up); a direction
// without length counts as length 1.
double signedAngle(const Point2 &u, const Point2 &v);

// Some piece of the list has the same four points as s within 0.01, forwards or backwards.
bool containsCurve(const quorvel23::Rules &rules, const std::vector<quorvel::CubicSegment> &list,
    const quorvel::CubicSegment &s);

} // namespace literal
