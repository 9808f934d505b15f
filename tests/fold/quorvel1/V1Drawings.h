#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"

#include <memory>
#include <vector>

// Small drawings for engine V1 and the checks every V1 result must pass, in points.
namespace v1test {

using quorvel::Point2;

quorvel::Fold crease(Point2 a, Point2 b, double angle);
// A canvas of 300 x 300 pt holding the closed rectangle (x0, y0)-(x1, y1) as four cut paths.
quorvel::DieDrawing sheet(double x0, double y0, double x1, double y1);
// A closed rectangle as one cut path, counter-clockwise from (x0, y0).
quorvel::Path rectanglePath(double x0, double y0, double x1, double y1);

// V1's snapshot of the drawing.
std::shared_ptr<const quorvel::Snapshot> foldV1(
    const quorvel::DieDrawing &drawing, double thickness = 0.0, int flute = 0);

// Adds a test failure for every broken rule of a finished V1 snapshot of `thickness` points: a
// NaN anywhere, front and back not half a thickness off each other's middle, an outline edge
// without a band quad, the x/y centre off the origin or the lowest z off 0.
void expectSoundSnapshot(const quorvel::Snapshot &snapshot, double thickness);

} // namespace v1test
