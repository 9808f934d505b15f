#pragma once

#include "fold/engine/DieDrawing.h"

#include <string>
#include <vector>

// Drawings for the engine tests: hand-made shapes and the JSON layouts of tests/data/fold.
namespace foldtest {

quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b);
// Closed rectangle of four one-segment cuts, counter-clockwise from (x0, y0).
std::vector<quorvel::Path> rectangle(double x0, double y0, double x1, double y1);
// The same drawing told in another order: cuts and folds reversed, and the first segment of
// each cut turned end for end. What the engine makes of it must not change.
quorvel::DieDrawing reordered(const quorvel::DieDrawing &drawing);
// A JSON layout of the test data folder, or a resource path (":/..."); throws std::runtime_error
// when it cannot be read.
quorvel::DieDrawing loadLayout(const std::string &name);

} // namespace foldtest
