#pragma once

#include "fold/engine/Problem.h"
#include "fold/quorvel23/outlineSteps.h"

#include <string>

namespace fold_report {

// What the steps of engines V2 and V3 made of a drawing up to the prepared outline, as plain
// text for people: cut edges, crease edges, loops with their signed areas, outline vertices
// (with texture coordinates) and edges, then the problems.
std::string stepsReport(const quorvel23::OutlineSteps &steps, const quorvel23::GenerationInfo &info,
    const quorvel::Problems &problems);

} // namespace fold_report
