/*
 * Takes a die drawing through all the steps of one generation and wraps the result in a snapshot.
 * The steps share info, which each changes in place, and one problem list. The outline from the
 * first step is split further by the grouping, and that final outline feeds triangulation and
 * folding, so the order is fixed.
 */
#include "fold/quorvel23/generate.h"

#include "fold/earlier/finishGeometry.h"
#include "fold/limits/drawingLimits.h"
#include "fold/quorvel1/finishing.h"
#include "fold/quorvel23/anchors.h"
#include "fold/quorvel23/foldTree.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/triangulate.h"

namespace quorvel23 {

namespace {

// A missing anchor stays missing instead of becoming a point at the origin.
std::optional<quorvel::Point2> pointOf(const std::optional<quorvel::Anchor> &anchor)
{
    return anchor ? std::optional<quorvel::Point2>(anchor->point) : std::nullopt;
}

} // namespace

quorvel::Problems generate(
    const Rules &rules, const quorvel::DieDrawing &drawing, double lod, GenerationInfo &info)
{
    quorvel::Problems problems;
    OutlineSteps steps = runOutlineSteps(rules, drawing, lod, info, problems);
    const std::vector<sFoldEdge> lines = group(
        rules, info, steps.outline, problems, steps.creaseEdges, drawing.width, drawing.height);
    // Runs after grouping so that the mesh is built with the vertices grouping added where lines
    // meet the outline or cross.
    triangulate(rules, info, steps.outline, lines, problems);
    buildFoldTree(rules, info, lines, steps.outline, problems);
    // The same vertex passes as engine V1's; only V2 turns the model over.
    quorvel1::compactVertices(info);
    if (rules.turnsOver)
        quorvel1::flipVertices(info);
    applyAnchors(info, pointOf(drawing.bottom), pointOf(drawing.top), pointOf(drawing.front),
        pointOf(drawing.back), drawing.width, drawing.height);
    return problems;
}

std::shared_ptr<quorvel::Snapshot> foldSnapshot(const Rules &rules,
    const quorvel::DieDrawing &drawing, const quorvel::FoldingParameters &parameters)
{
    // Still empty if a limit is exceeded, so that snapshot gets no geometry and one problem.
    GenerationInfo info;
    // Drawings past a size limit are not folded at all.
    if (quorvel::ProblemPtr tooComplex = quorvel::checkDrawingLimits(drawing, parameters.lod))
        return quorvel::makeSnapshot(info, parameters, { std::move(tooComplex) });
    quorvel::Problems problems = generate(rules, drawing, parameters.lod, info);
    return quorvel::makeSnapshot(info, parameters, std::move(problems));
}

} // namespace quorvel23
