#pragma once

#include "fold/engine/DieDrawing.h"

// Generated dielines of any size for the speed programs, in points. Any thread.
namespace bench {

// A straight segment with its controls on its ends.
quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b);

// A grid of `panels` panels laid out like a real dieline: the panels of a column joined by
// creases, the columns joined along the first row and slit apart above it, and a window cut in
// every panel (a square, or with `curved` a circle of four curves).
quorvel::DieDrawing gridDieline(int panels, bool curved);

// An accordion strip of `panels` panels joined by `panels` - 1 creases of alternating
// direction inside a four-line outline, with a bottom anchor in the first panel.
quorvel::DieDrawing stripDieline(int panels);

// A single square panel of 800 pt whose outline is `paths` separate one-segment cubic paths:
// the shape of a real drawing whose outline was converted from text or perforations.
quorvel::DieDrawing splitEdgePanel(int paths);

} // namespace bench
