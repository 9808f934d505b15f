/*
 * Declares fold building and problem filtering for the engine tests, and brings Point2 and the
 * shared drawing helpers into engine4test so that test code can use them unqualified.
 */
#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "tests/fold/support/Drawings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine4test {

using quorvel::Point2;

using foldtest::line;
using foldtest::loadLayout;
using foldtest::rectangle;

quorvel::Fold crease(Point2 a, Point2 b, double angle = 90.0, const std::string &name = "crease");

std::vector<quorvel::ProblemPtr> withCode(const quorvel::Problems &problems, std::int32_t code);
std::vector<quorvel::ProblemPtr> titled(
    const quorvel::Problems &problems, const std::string &title);

} // namespace engine4test
