#pragma once

#include "fold/engine/DieDrawing.h"

#include <cstddef>

// Drawings that measure as much as asked of one size measure of the engines' limits, and little
// of the others. Each is a 200 x 100 pt sheet with one crease, which every engine folds, and
// beside it what is being measured.
namespace foldtest {

// Loose crease lines to the right of the sheet, crossing each other exactly `crossings` times:
// a lattice of 100 vertical lines and as many full horizontal lines as fit, then one shorter.
quorvel::DieDrawing sheetWithCrossings(std::size_t crossings);

// The sheet's crease drawn as `segments` segments end to end.
quorvel::DieDrawing sheetWithCreaseSegments(std::size_t segments);

// The sheet's bottom edge drawn as `segments` straight segments.
quorvel::DieDrawing sheetWithCutSegments(std::size_t segments);

// `curves` loose looping curves above the sheet, each flattened into the most pieces a curve
// gives (256) at a level of detail of 0.25 and finer, and crossing itself once.
quorvel::DieDrawing sheetWithWildCurves(std::size_t curves);

// One loose cut line above the sheet drawn `copies` times over itself.
quorvel::DieDrawing sheetWithPiledLines(std::size_t copies);

// A square sheet with `lines` horizontal and `lines` vertical creases across it, 10 pt apart:
// (lines + 1)^2 panels from lines^2 crossings.
quorvel::DieDrawing creaseGrid(std::size_t lines);

} // namespace foldtest
