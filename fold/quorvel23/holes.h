#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/Rules.h"
#include "fold/quorvel23/records.h"

#include <cstddef>
#include <vector>

namespace quorvel23 {

// The hole check of engines V2 and V3 on the loops' corner points, loop 0 being the outline:
// a loop outside the outline or crossing it is an "Outside hole or cut", two holes crossing or
// one inside another are "Intersecting holes"; each problem holds the offending loop's edges.
// Returns the loops to drop, in the order found (a loop may be named twice); empty loops are
// dropped without a problem. Generation thread.
std::vector<std::size_t> checkHoles(
    const Rules &rules, const std::vector<std::vector<Point2>> &loops, quorvel::Problems &problems);

} // namespace quorvel23

namespace quorvel {

// Every point of loop p lies inside closed loop q (even-odd rule, q's last point joining its
// first) or within 0.01 of one of q's corners; true for an empty p. Points.
bool loopInsideLoop(const std::vector<Point2> &p, const std::vector<Point2> &q);

} // namespace quorvel
