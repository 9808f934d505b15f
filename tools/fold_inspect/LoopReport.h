#pragma once

#include "fold/engine/Problem.h"

#include <string>

namespace quorvel4 {
class LoopFinder;
}

namespace fold_inspect {

// What the loop stages made of a drawing, as plain text for people: the graph's points and
// edges (creases marked), the loop tree below the main outline, the hanging paths and every
// problem with its catalogue level and name.
std::string loopReport(const quorvel4::LoopFinder &finder, const quorvel::Problems &problems);

} // namespace fold_inspect
