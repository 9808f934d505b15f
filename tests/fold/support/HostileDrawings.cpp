/*
 * Generates drawings whose size grows with one count, for testing how the engines cope with large
 * input. Most builders start from the same sheet with a canvas sized for the extra geometry, add
 * the middle crease, and then append lines or curves; the segment builders instead split the
 * crease or an edge of the sheet itself. All coordinates are computed from the count, so equal
 * counts give equal drawings.
 */
#include "tests/fold/support/HostileDrawings.h"

#include "tests/fold/support/Drawings.h"

#include <algorithm>

namespace foldtest {

namespace {

constexpr double kWidth = 200.0;
constexpr double kHeight = 100.0;
constexpr std::size_t kLatticeColumns = 100;
constexpr double kSpacing = 10.0;

quorvel::Fold crease(const quorvel::Path &segments)
{
    quorvel::Fold fold;
    fold.angle = 90.0;
    fold.segments = segments;
    return fold;
}

// The sheet without its crease, on a canvas wide and high enough for what goes beside it.
quorvel::DieDrawing sheet(double canvasWidth, double canvasHeight)
{
    quorvel::DieDrawing drawing;
    drawing.width = canvasWidth;
    drawing.height = canvasHeight;
    drawing.cuts = rectangle(0.0, 0.0, kWidth, kHeight);
    return drawing;
}

// Runs from the bottom edge to the top edge at x = 100, which splits the sheet into two 100 pt
// halves.
quorvel::Fold middleCrease()
{
    return crease({ line({ kWidth / 2, 0.0 }, { kWidth / 2, kHeight }) });
}

} // namespace

quorvel::DieDrawing sheetWithCrossings(std::size_t crossings)
{
    // For 250 crossings: rows = 2, rest = 50 and lines = 3, giving 100 + 100 + 50. With 0 there
    // are no horizontal lines, but the 100 vertical ones are still drawn.
    const std::size_t rows = crossings / kLatticeColumns;
    const std::size_t rest = crossings % kLatticeColumns;
    const std::size_t lines = rows + (rest ? 1 : 0);
    // The lattice starts right of the sheet and its lines stop half a spacing past the last
    // line they cross.
    const double x0 = kWidth + 2 * kSpacing;
    const double right = x0 + kSpacing * double(kLatticeColumns + 1);
    // With 3 lines the last lies at y = 30 and the verticals reach 40, so they cross every
    // horizontal.
    const double top = kSpacing * double(lines + 1);
    quorvel::DieDrawing drawing = sheet(right + kSpacing, std::max(top, kHeight) + kSpacing);
    drawing.folds.push_back(middleCrease());
    for (std::size_t c = 0; c < kLatticeColumns; ++c) {
        const double x = x0 + kSpacing * double(c + 1);
        drawing.folds.push_back(crease({ line({ x, 0.0 }, { x, top }) }));
    }
    for (std::size_t r = 0; r < lines; ++r) {
        const double y = kSpacing * double(r + 1);
        const std::size_t crossed = r < rows ? kLatticeColumns : rest;
        // For 50 crossings the line ends at 220 + 505 = 725, between the 50th vertical at 720 and
        // the 51st at 730.
        const double end = x0 + kSpacing * (double(crossed) + 0.5);
        drawing.folds.push_back(crease({ line({ x0, y }, { end, y }) }));
    }
    return drawing;
}

quorvel::DieDrawing sheetWithCreaseSegments(std::size_t segments)
{
    quorvel::DieDrawing drawing = sheet(kWidth, kHeight);
    quorvel::Path pieces;
    for (std::size_t i = 0; i < segments; ++i) {
        // Both ends come from the index rather than a running sum, so one piece's end equals the
        // next one's start exactly: 4 segments give 0, 25, 50, 75, 100.
        const double y0 = kHeight * double(i) / double(segments);
        const double y1 = kHeight * double(i + 1) / double(segments);
        pieces.push_back(line({ kWidth / 2, y0 }, { kWidth / 2, y1 }));
    }
    drawing.folds.push_back(crease(pieces));
    return drawing;
}

quorvel::DieDrawing sheetWithCutSegments(std::size_t segments)
{
    quorvel::DieDrawing drawing = sheet(kWidth, kHeight);
    quorvel::Path bottom;
    for (std::size_t i = 0; i < segments; ++i) {
        const double x0 = kWidth * double(i) / double(segments);
        const double x1 = kWidth * double(i + 1) / double(segments);
        bottom.push_back(line({ x0, 0.0 }, { x1, 0.0 }));
    }
    // The first path of `rectangle` is the edge from (0, 0) to (200, 0), so replacing it keeps the
    // outline closed. A count of 0 would leave that path empty.
    drawing.cuts.front() = bottom;
    drawing.folds.push_back(middleCrease());
    return drawing;
}

quorvel::DieDrawing sheetWithWildCurves(std::size_t curves)
{
    // Each curve runs 10 pt from end to end but loops some 2000 pt wide and high on the way:
    // even its shortest chords bend past the tolerance. The loops are stacked clear of each
    // other and of the sheet.
    constexpr double kSwing = 3000.0;
    // With both controls 3000 up, a loop peaks at three quarters of that, 2250, so a step of 2400
    // keeps 150 pt between loops.
    constexpr double kRise = 2400.0;
    // The controls lie at 0 and 6000, which keeps the curve within the canvas width.
    const double x = kSwing;
    quorvel::DieDrawing drawing = sheet(2 * kSwing, kHeight + kRise * double(curves + 1));
    drawing.folds.push_back(middleCrease());
    for (std::size_t i = 0; i < curves; ++i) {
        const double y = kHeight + kSpacing + kRise * double(i);
        drawing.cuts.push_back({ { { x, y }, { x + kSwing, y + kSwing }, { x - kSwing, y + kSwing },
            { x + kSpacing, y } } });
    }
    return drawing;
}

quorvel::DieDrawing sheetWithPiledLines(std::size_t copies)
{
    quorvel::DieDrawing drawing = sheet(kWidth, 2 * kHeight);
    drawing.folds.push_back(middleCrease());
    // At y = 150 the pile lies 50 pt above the sheet's top edge and inside the 200 pt canvas.
    const quorvel::Path pile { line({ 0.0, 1.5 * kHeight }, { kWidth, 1.5 * kHeight }) };
    drawing.cuts.insert(drawing.cuts.end(), copies, pile);
    return drawing;
}

quorvel::DieDrawing creaseGrid(std::size_t lines)
{
    // For 3 lines the side is 40 and creases lie at 10, 20 and 30, none on the border. With 0 it
    // is a plain 10 pt square.
    const double side = kSpacing * double(lines + 1);
    quorvel::DieDrawing drawing;
    drawing.width = side;
    drawing.height = side;
    drawing.cuts = rectangle(0.0, 0.0, side, side);
    for (std::size_t i = 1; i <= lines; ++i) {
        const double at = kSpacing * double(i);
        drawing.folds.push_back(crease({ line({ 0.0, at }, { side, at }) }));
        drawing.folds.push_back(crease({ line({ at, 0.0 }, { at, side }) }));
    }
    return drawing;
}

} // namespace foldtest
