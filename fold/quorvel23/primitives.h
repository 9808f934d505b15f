#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <optional>
#include <vector>

// The point, edge and curve tests of engines V2 and V3, in points. Every step that says points
// coincide, edges cross or an edge lies along another means these, with its engine's rules.
// Pure functions that allocate nothing; any thread.
namespace quorvel23 {

using quorvel::CubicSegment;

// An axis-aligned box: min x, min y, max x, max y.
struct Box2
{
    Point2 min { 0.0 };
    Point2 max { 0.0 };
};

// a and b are the same point within tol (per axis and strict in V2, as a distance and inclusive
// in V3).
bool samePoint(const Rules &rules, const Point2 &a, const Point2 &b, double tol);

// Where straight edges a0-a1 and b0-b1 meet, their ends widened by tol; none for parallel edges.
std::optional<Point2> intersectEdges(const Rules &rules, const Point2 &a0, const Point2 &a1,
    const Point2 &b0, const Point2 &b1, double tol);

// The turn from direction u to direction v in radians, -pi to pi, negative clockwise (y up); a
// direction without length counts as length 1.
double signedAngle(const Point2 &u, const Point2 &v);

// Where p0-p1 properly crosses q0-q1: no ends within 0.1 mm of each other, the crossing more than
// margin from p0 and p1 and strictly between q0 and q1.
std::optional<Point2> edgesCross(const Rules &rules, const Point2 &p0, const Point2 &p1,
    const Point2 &q0, const Point2 &q1, double margin);

// Edge p-q lies on edge a-b within 0.1 mm: off its line and beyond its ends. Never along an
// edge without length.
bool edgeAlongEdge(const Point2 &a, const Point2 &b, const Point2 &p, const Point2 &q);

// The same cubic piece, forwards or backwards, within 0.01 at each of its four points.
bool sameCurve(const Rules &rules, const CubicSegment &e, const CubicSegment &s);
// Some piece of the list is the same as s.
bool containsCurve(
    const Rules &rules, const std::vector<CubicSegment> &list, const CubicSegment &s);

// The box around every point of every piece; inverted (max below min) for an empty list.
Box2 curvesBounds(const std::vector<CubicSegment> &list);

// Drops, in order, the pieces whose ends and controls all lie within 1e-10 of each other.
void removeDegenerateCurves(std::vector<CubicSegment> &list);

// The box's diagonal length.
double diagonal(const Box2 &box);

} // namespace quorvel23
