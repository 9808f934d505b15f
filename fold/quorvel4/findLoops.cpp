/*
 * Feeds a drawing's cuts and creases into a LoopFinder and calls its stages in their fixed order.
 * Hanging ends are repaired before the loop search, which therefore works on the mended graph.
 */
#include "fold/quorvel4/findLoops.h"

#include "fold/engine/problemCodes.h"

namespace quorvel4 {

std::shared_ptr<LoopFinder> findLoops(
    const quorvel::DieDrawing &drawing, double lod, quorvel::Problems &problems)
{
    auto finder = std::make_shared<LoopFinder>(drawingBounds(drawing), problems);
    for (const quorvel::Path &cut : drawing.cuts) {
        for (const quorvel::CubicSegment &segment : cut)
            finder->addCutSegment(segment, lod);
    }
    for (const quorvel::Fold &fold : drawing.folds) {
        for (const quorvel::CubicSegment &segment : fold.segments)
            finder->addCreaseSegment(segment, fold);
    }

    finder->checkContents();
    finder->checkConsistency();
    finder->checkClosePoints();
    finder->checkAlmostAxisAligned();
    finder->fixHangingEnds();
    finder->checkCreaseEnds();

    finder->collectHangingEdges();
    finder->findLoops();
    // Added before the outline test, so the overlay is there for failed drawings too.
    problems.push_back(finder->pointsTreeOverlay());
    if (!finder->mainOutline()) {
        problems.push_back(quorvel::makeProblem(quorvel::codes::kNoMainOutline));
        // The finder is returned even now; callers detect the failure by asking for mainOutline().
        return finder;
    }
    finder->classifyLoops();
    finder->groupHangingEdges();
    finder->attachHangingElements();
    return finder;
}

} // namespace quorvel4
