/*
 * Runs the generation from the drawing to the prepared outline, each step working on the lists
 * made before it; problems gather in one list and none of them stops the run.
 */
#include "fold/quorvel23/outlineSteps.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"

namespace quorvel23 {

OutlineSteps runOutlineSteps(const Rules &rules, const quorvel::DieDrawing &drawing, double lod,
    GenerationInfo &info, quorvel::Problems &problems)
{
    info = GenerationInfo();
    if (drawing.folds.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kNoCreaseLines));
    OutlineSteps steps;
    steps.cutEdges = createCutEdges(rules, drawing.cuts, problems, lod);
    steps.creaseEdges = collectEdges(rules, drawing.folds, problems);
    checkForOverlapping(steps.cutEdges, steps.creaseEdges, problems);
    if (rules.axisWarnings)
        checkAlmostAxisAligned(steps.creaseEdges, problems);
    // buildLoops removes the edges it uses, so it gets a copy.
    std::vector<CutEdge> pool = steps.cutEdges;
    steps.loops = buildLoops(rules, pool, problems);
    // Holes that fail are erased from prepare's own copy, so steps.loops can hold more loops than
    // the outline shows.
    steps.outline = prepare(rules, steps.loops, info, problems, drawing.width, drawing.height);
    return steps;
}

} // namespace quorvel23
