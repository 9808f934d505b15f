#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// What the V2/V3 step tests share: the two engines as test parameters, problem lists compared
// and printed whole.
namespace v23test {

using quorvel::Point2;

struct Engine
{
    const char *name;
    const quorvel23::Rules *rules;
};

inline const Engine kV2 { "V2", &quorvel23::kV2Rules };
inline const Engine kV3 { "V3", &quorvel23::kV3Rules };

inline void PrintTo(const Engine &engine, std::ostream *out) { *out << engine.name; }

// Code, points, segments and curves of every problem, for messages.
std::string describe(const quorvel::Problems &problems);

// The same problems in the same order, every highlight equal.
::testing::AssertionResult sameProblems(const quorvel::Problems &a, const quorvel::Problems &b);

// The same edges (points, pieces) in the same order; else the counts and the first that differs.
::testing::AssertionResult sameEdges(
    const std::vector<quorvel23::CutEdge> &a, const std::vector<quorvel23::CutEdge> &b);
::testing::AssertionResult sameCurves(
    const std::vector<quorvel::CubicSegment> &a, const std::vector<quorvel::CubicSegment> &b);
::testing::AssertionResult samePoints(const std::vector<Point2> &a, const std::vector<Point2> &b);

// The codes in order.
std::vector<std::int32_t> codes(const quorvel::Problems &problems);

quorvel::CubicSegment line(Point2 a, Point2 b);
quorvel::Fold crease(Point2 a, Point2 b, double angle = 90.0);
// A closed rectangle as one cut of four pieces, counter-clockwise (y up) from (x0, y0).
quorvel::Path rectangle(double x0, double y0, double x1, double y1);
// Straight cut edges around a rectangle, counter-clockwise from (x0, y0).
std::vector<quorvel23::CutEdge> rectangleEdges(double x0, double y0, double x1, double y1);

} // namespace v23test
