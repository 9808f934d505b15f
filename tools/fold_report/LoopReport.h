#pragma once

#include "fold/engine/Problem.h"
#include "fold/engine/Snapshot.h"

#include <string>

namespace quorvel4 {
class LoopFinder;
}

namespace fold_report {

// What the loop stages made of a drawing, as plain text for people: the graph's points and
// edges (creases marked), the loop tree below the main outline, the hanging paths and every
// problem with its catalogue level and name.
std::string loopReport(const quorvel4::LoopFinder &finder, const quorvel::Problems &problems);

// Every problem with its catalogue code, level and name, after a count line.
std::string problemsReport(const quorvel::Problems &problems);

// The folded result: geometries with their vertex and triangle counts, bones, channels and the
// animation's duration, and the problems the engine found.
std::string snapshotReport(const quorvel::Snapshot &snapshot, double thickness);

// One fold progress: the posed bounding box and the problems that hold there.
std::string posedReport(
    float progress, const quorvel::Snapshot &posed, const quorvel::Problems &problemsAtProgress);

} // namespace fold_report
