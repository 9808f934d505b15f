/*
 * Folds a drawing in one pass and packs the result as a snapshot. A single GenerationInfo travels
 * through the steps of fold(): the outline supplies the first vertices, the creases add theirs,
 * then the sheet is triangulated and its panels folded. The order is fixed because later steps
 * read what earlier ones left in the record, and a failing step ends the run with a status and
 * whatever highlights were recorded. snapshot() converts the record from centimetres to points and
 * turns a non-zero status into one problem.
 */
#include "fold/quorvel1/Quorvel1.h"

#include "fold/earlier/finishGeometry.h"
#include "fold/engine/problemCodes.h"
#include "fold/limits/drawingLimits.h"
#include "fold/quorvel1/creaseLines.h"
#include "fold/quorvel1/cutEdges.h"
#include "fold/quorvel1/finishing.h"
#include "fold/quorvel1/foldPanels.h"
#include "fold/quorvel1/outline.h"
#include "fold/quorvel1/triangulate.h"

#include <cassert>
#include <utility>

namespace quorvel1 {

namespace {

// Cut edges, loops, outline vertices and the hole checks: 0 to 4.
int buildOutline(
    const quorvel::DieDrawing &drawing, GenerationInfo &info, std::vector<sEdge> &outlineEdges)
{
    std::vector<Edge> edges;
    if (!buildCutEdges(drawing, edges))
        return 1;
    splitCrossingEdges(edges);
    std::vector<Loop> loops;
    if (!buildLoops(loops, edges, info.highlightPoints, info.highlightSegments))
        return 2;
    orientLoops(loops);

    const double width = drawing.width * kCanvasToCm;
    const double height = drawing.height * kCanvasToCm;
    // One snapper serves all loops, and loopPoints keeps one slot per loop, in loop order, for the
    // hole check.
    VertexSnapper snapper;
    std::vector<std::vector<Point2>> loopPoints(loops.size());
    for (std::size_t i = 0; i < loops.size(); ++i)
        addLoop(info, snapper, width, height, outlineEdges, loopPoints[i], loops[i]);
    return checkHoles(info, loopPoints);
}

} // namespace

int fold(const quorvel::DieDrawing &drawing, GenerationInfo &info)
{
    info = GenerationInfo();
    // Folds without cuts get past this test and are left to buildCutEdges, whose failure also ends
    // in status 1.
    if (drawing.cuts.empty() && drawing.folds.empty())
        return 1;
    std::vector<sEdge> outlineEdges;
    if (const int status = buildOutline(drawing, info, outlineEdges))
        return status;

    // From here on vertices and positions run in parallel: an index means the same corner in both,
    // so whatever appends to one must append to the other.
    info.positions.reserve(info.vertices.size());
    for (const quorvel::sVertex &vertex : info.vertices)
        info.positions.emplace_back(double(vertex.position.x), double(vertex.position.y));
    std::vector<CreaseLine> creaseLines;
    // Must precede triangulation, because it splits outline edges and appends vertices where
    // creases meet the outline or each other.
    if (buildCreaseLines(drawing, drawing.width * kCanvasToCm, drawing.height * kCanvasToCm, info,
            creaseLines, outlineEdges))
        return 5;
    // A sheet without a single triangle has nothing to fold.
    if (!triangulate(info, outlineEdges, creaseLines) || info.indices.empty())
        return 6;
    assert(info.adjacency.size() == info.indices.size());

    // A non-zero result skips only the compaction; the sheet is still turned over and anchored.
    // The returns above, for statuses 1 to 6, leave before either happens.
    const int status = foldPanels(info, creaseLines, 0);
    if (status == 0)
        compactVertices(info);
    flipVertices(info);
    applyAnchors(info, drawing);
    return status;
}

quorvel::ProblemPtr statusProblem(int status)
{
    switch (status) {
    case 1:
        return quorvel::makeProblem(quorvel::codes::kLayoutIsEmpty);
    case 2:
        return quorvel::makeProblem(quorvel::codes::kPathNotClosed);
    case 3:
        return quorvel::makeProblem(quorvel::codes::kOutsideHoleOrCut);
    case 4:
        return quorvel::makeProblem(quorvel::codes::kIntersectingHoles);
    case 5:
        return quorvel::makeProblem(quorvel::codes::kInvalidCreaseLine);
    case 6:
        return quorvel::makeProblem(quorvel::codes::kTriangulationFailed);
    case 7:
        return quorvel::makeProblem(quorvel::codes::kImpossibleShape);
    default:
        return quorvel::makeProblem(quorvel::codes::kUseNewerEngine);
    }
}

Quorvel1::Quorvel1(
    std::shared_ptr<const quorvel::DieDrawing> drawing, quorvel::FoldingParameters parameters)
    : m_drawing(std::move(drawing))
    , m_parameters(parameters)
{ }

Quorvel1::~Quorvel1() = default;

std::shared_ptr<const quorvel::DieDrawing> Quorvel1::dieDrawing() const { return m_drawing; }

std::shared_ptr<const quorvel::Snapshot> Quorvel1::snapshot()
{
    // Still empty when a size limit is hit, so that snapshot is built from a record without
    // geometry.
    GenerationInfo info;
    // Drawings past a size limit are not folded at all.
    if (quorvel::ProblemPtr tooComplex = quorvel::checkDrawingLimits(*m_drawing, m_parameters.lod))
        return quorvel::makeSnapshot(info, m_parameters, { std::move(tooComplex) });
    const int status = fold(*m_drawing, info);
    // Runs after a failure too, since vertices gathered before the failing step are still handed
    // over. Only vertex positions are scaled (2.54 cm become 72 points); flat positions and
    // highlights stay in centimetres.
    for (quorvel::sVertex &vertex : info.vertices)
        vertex.position *= kCmToPoint;

    quorvel::Problems problems;
    if (status != 0) {
        // Highlights go back to points in single precision, as the engine always reported them.
        auto toPoints = [](const std::vector<Point2> &cm) {
            std::vector<glm::vec2> points;
            points.reserve(cm.size());
            // Divides in double and rounds once, at the end. The order is kept because segments
            // are read as consecutive pairs.
            for (const Point2 &p : cm)
                points.emplace_back(float(p.x / kCanvasToCm), float(p.y / kCanvasToCm));
            return points;
        };
        quorvel::ProblemPtr problem = statusProblem(status);
        problem->addFloatPoints(toPoints(info.highlightPoints));
        problem->addFloatSegments(toPoints(info.highlightSegments));
        problems.push_back(std::move(problem));
    }
    return quorvel::makeSnapshot(info, m_parameters, std::move(problems));
}

quorvel::Problems Quorvel1::problemsAt(double progress) const
{
    (void)progress;
    return {};
}

} // namespace quorvel1
