#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "fold/quorvel4/LoopFinder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvel4test {

using quorvel::Point2;

// Straight segment with its control points on its end points (straight for creases too).
quorvel::CubicSegment line(Point2 a, Point2 b);
// Consecutive straight segments through the points.
quorvel::Path polyline(const std::vector<Point2> &points);
// Closed rectangle path, counter-clockwise from (x0, y0).
quorvel::Path rectangle(double x0, double y0, double x1, double y1);
// Closed circle of four cubic quarter arcs.
quorvel::Path circle(Point2 centre, double radius);
// Quarter arc from (centre.x + radius, centre.y) to (centre.x, centre.y + radius).
quorvel::CubicSegment quarterArc(Point2 centre, double radius);
quorvel::Fold crease(Point2 a, Point2 b, double angle = 90.0);

// A LoopFinder fed with a drawing and taken through the stages in the generator's order. The
// problem list lives beside the finder, so a run is never moved.
struct GraphRun
{
    quorvel::Problems problems;
    std::unique_ptr<quorvel4::LoopFinder> finder;

    // The non-zero codes, in the order found.
    std::vector<std::int32_t> codes() const;
    std::size_t count(std::int32_t code) const;
    std::vector<quorvel::ProblemPtr> withCode(std::int32_t code) const;
};

enum class Stage { Input, Checks, Repairs, Loops, All };

// Runs the stages up to and including `last`; with All, the missing main outline is reported
// with 0x4000B as the generator does.
std::unique_ptr<GraphRun> runStages(
    const quorvel::DieDrawing &drawing, double lod = 0.5, Stage last = Stage::All);

// An order-independent text of the loop tree: loops as rounded positions from their
// lexicographically smallest rotation, children sorted.
std::string describeTree(const quorvel4::LoopFinder &finder);
std::string describeLoop(const quorvel4::LoopFinder &finder, const quorvel4::LoopBase &loop);
// Twice the signed area of a loop (negative: clockwise with y up).
double shoelace(const quorvel4::LoopFinder &finder, const quorvel4::LoopBase &loop);
// Every closed loop of the tree.
std::vector<const quorvel4::LoopBase *> closedLoops(const quorvel4::LoopFinder &finder);

} // namespace quorvel4test
