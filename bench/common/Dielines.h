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

// A square panel whose outline is `segments` separate one-segment cuts, folded in two by a
// 90-degree crease across its middle: with `growing` false the square is 800 pt whatever the
// count, with `growing` true each cut is 8 pt long.
quorvel::DieDrawing creasedSquare(int segments, bool growing);

// creasedSquare(segments, false) with the points between its cuts strayed off the sides, each
// by up to a third of the cuts' length, as tracing tools and rounded coordinates write them.
quorvel::DieDrawing noisySquare(int segments);

// A circle of 400 pt across whose outline is `paths` separate one-segment cuts (one more when
// `paths` is odd), folded in two by a 90-degree crease along a diameter. From 130,000 cuts its
// points lie closer together than the 0.01 pt within which the engine takes points as one. With
// `noisy` the points between the cuts stray off the circle, each by up to a third of the cuts'
// length, as noisySquare's do; the two the crease ends on stay on it.
quorvel::DieDrawing cutCircle(int paths, bool noisy);

// A square panel with `holes` square holes of 4 pt on an 8 pt pitch, folded in two by a crease
// between two rows of holes.
quorvel::DieDrawing holedSquare(int holes);

// A circle of 400 pt radius flattened into `pieces` straight segments (one path, as curves
// come from the tools that flatten them on export), folded in two along a diameter.
quorvel::DieDrawing creasedCircle(int pieces);

// The outlines of noisyOutline().
enum class Outline {
    circle, // 400 pt across, creased along a diameter
    square, // 800 pt, creased across its middle
    lShape, // 800 pt with a 400 pt square taken from a corner, creased from the inner corner
};

// A panel whose outline is `segments` separate one-segment cuts, the points between them strayed
// off the outline as noisySquare()'s (the ends of each side, and the crease's ends, stay on it),
// folded in two by a crease, the whole turned counter-clockwise by `degrees` about the middle of
// its canvas.
quorvel::DieDrawing noisyOutline(Outline outline, int segments, double degrees);

// A 4000 x 400 pt panel whose top side is a comb of `teeth` teeth, the slots between them half
// the pitch wide and `depth` pt deep, folded by a crease across it 200 pt below its top, the
// whole turned counter-clockwise by `degrees` about the middle of its canvas.
quorvel::DieDrawing creasedComb(int teeth, double depth, double degrees);

// A star of `spikes` spikes (at least 2) whose outline is a one-segment cut along each side of
// each spike, its inner corners 1700 pt and its tips 1800 pt from its middle, with `creased`
// folded by a crease between the inner corners at 0 and about 180 degrees, the whole turned
// counter-clockwise by `degrees` about the middle of its canvas.
quorvel::DieDrawing star(int spikes, double degrees, bool creased);

// A disc of 400 pt radius crimped by `teeth` teeth round its rim (an even count, at least 4),
// each four one-segment cuts: from a root on the rim in to a tip `depth` pt inside it, along to a
// tip half a pitch on and out to its root, then along the rim to the next tooth's root; folded by
// a crease between the roots at 0 and 180 degrees, the whole turned counter-clockwise by
// `degrees` about the middle of its canvas.
quorvel::DieDrawing crimpedDisc(int teeth, double depth, double degrees);

// creasedSquare(cuts, false) folded by `creases` creases fanning out from its lower left corner
// to points of its outline spread evenly over its right and top sides.
quorvel::DieDrawing creaseFan(int creases, int cuts = 20000);

// creasedSquare(cuts, false) with a second crease from its lower left corner to the first point of
// its right side above the corner, so that it runs along the lower side, within one cut's
// length of it, for its whole length; the whole turned counter-clockwise by `degrees` about the
// middle of its canvas, on the smallest canvas that holds it.
quorvel::DieDrawing squareCreasedAlongSide(int cuts, double degrees = 0.0);

// creaseFan(creases, cuts) with the crease along its lower side of squareCreasedAlongSide too.
quorvel::DieDrawing creaseFanAlongSide(int creases, int cuts);

// creasedSquare(4, false) with `notches` cuts 5 pt wide and 10 pt high slanting up from its
// lower side, side by side over `span` pt of it: the lines of many neighbours come close.
quorvel::DieDrawing notchedSquare(int notches, double span = 780.0);

} // namespace bench
