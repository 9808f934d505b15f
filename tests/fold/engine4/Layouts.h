#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine4test {

using quorvel::Point2;

quorvel::CubicSegment line(Point2 a, Point2 b);
// Closed rectangle of four one-segment cuts, counter-clockwise from (x0, y0).
std::vector<quorvel::Path> rectangle(double x0, double y0, double x1, double y1);
quorvel::Fold crease(Point2 a, Point2 b, double angle = 90.0, const std::string &name = "crease");
// A JSON layout of the test data folder.
quorvel::DieDrawing loadLayout(const std::string &name);

std::vector<quorvel::ProblemPtr> withCode(const quorvel::Problems &problems, std::int32_t code);
std::vector<quorvel::ProblemPtr> titled(const quorvel::Problems &problems, const std::string &title);

} // namespace engine4test
