/*
 * Runs one drawing through the whole folding pipeline and gathers the outcome in a
 * GenerationResult. Two diagnostic boxes come first, then the size check, the loop search, the
 * panels and at last the hinge model, whose inconsistent creases are reported as problems. The
 * stages share one problem list and one dieline, and two early returns leave the model empty.
 */
#include "fold/quorvel4/engine4/generate.h"

#include "fold/engine/DieDrawing.h"
#include "fold/limits/drawingLimits.h"
#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/findLoops.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include "fold/engine/problemCodes.h"

#include <algorithm>

namespace quorvel4 {

namespace {

// A diagnostic overlay: the closed box x0, y0 to x1, y1 as four segments.
quorvel::ProblemPtr boxOverlay(const std::string &title, double x0, double y0, double x1, double y1)
{
    quorvel::ProblemPtr overlay = quorvel::makeNamedProblem(title, std::string());
    overlay->addSegment({ x0, y0 }, { x0, y1 });
    overlay->addSegment({ x0, y1 }, { x1, y1 });
    overlay->addSegment({ x1, y1 }, { x1, y0 });
    overlay->addSegment({ x1, y0 }, { x0, y0 });
    return overlay;
}

} // namespace

GenerationResult::GenerationResult() = default;
GenerationResult::~GenerationResult() = default;

void generate(GenerationResult &result, const quorvel::DieDrawing &drawing, double lod)
{
    result.model.reset();
    result.problems.clear();

    result.problems.push_back(boxOverlay("Bounds", 0.0, 0.0, drawing.width, drawing.height));
    const DrawingBounds bounds = drawingBounds(drawing);
    // Strict comparisons: bounds that are empty or flat in one direction, such as a single
    // horizontal line, get no second box.
    if (bounds.minX < bounds.maxX && bounds.minY < bounds.maxY) {
        result.problems.push_back(
            boxOverlay("Realistic Bounds", bounds.minX, bounds.minY, bounds.maxX, bounds.maxY));
    }

    // Drawings past a size limit are not folded at all: no loops, no model.
    if (quorvel::ProblemPtr tooComplex = quorvel::checkDrawingLimits(drawing, lod)) {
        result.problems.push_back(std::move(tooComplex));
        return;
    }
    result.loopFinder = findLoops(drawing, lod, result.problems);
    if (!result.loopFinder->mainOutline())
        return; // findLoops has reported the missing outline

    const float width = static_cast<float>(drawing.width);
    const float height = static_cast<float>(drawing.height);
    dielines::Rect canvas;
    // Sorting against zero keeps min at or below max for negative sizes too: a width of -200 gives
    // x from -200 to 0.
    canvas.min = { std::min(0.0f, width), std::min(0.0f, height) };
    canvas.max = { std::max(0.0f, width), std::max(0.0f, height) };
    auto dieline = std::make_shared<dielines::Dieline>(canvas);

    // The panel maker receives plain pointers to the finder and the problem list, both held by
    // result, and shares ownership of the dieline.
    result.panelMaker
        = std::make_shared<PanelMaker>(result.loopFinder.get(), &result.problems, dieline);
    result.panelMaker->makePanels(result.loopFinder->mainOutline());
    result.panelMaker->applyAnchors(drawing, result.problems);
    // Has to run before buildModel3d, so that the hinge tree is built from the corrected dieline.
    dieline->fixOrientation();
    result.model = dielines::buildModel3d(dieline);
    checkCreaseConsistency(result.problems, result.model);
}

void checkCreaseConsistency(
    quorvel::Problems &problems, const std::shared_ptr<dielines::model3d::Model> &model)
{
    if (!model)
        return;
    for (const dielines::model3d::CreaseSet &set : model->inconsistentCreases) {
        quorvel::ProblemPtr problem = quorvel::makeProblem(quorvel::codes::kInconsistentCreases);
        // The list gets a copy of the pointer, so segments and points added below still show up in
        // the listed problem.
        problems.push_back(problem);
        for (const std::shared_ptr<dielines::Crease> &crease : set) {
            const quorvel::Point2 p0(crease->p0);
            const quorvel::Point2 p1(crease->p1);
            problem->addSegment(p0, p1);
            problem->addPoint(p0);
            problem->addPoint(p1);
        }
    }
}

} // namespace quorvel4
