#include "fold/limits/drawingLimits.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/CurveFlattener.h"
#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/EdgesList.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace quorvel {

namespace {

// As engine V4 flattens its cuts: curves are never split below a chord of 1 pt.
constexpr double kMinimumChord = 1.0;

struct Piece
{
    Point2 start;
    Point2 end;
};

double side(const Point2 &a, const Point2 &b, const Point2 &p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool strictlyApart(double u, double v) { return (u > 0.0 && v < 0.0) || (u < 0.0 && v > 0.0); }

// Each end of one piece strictly on either side of the other: they cross inside both.
bool crossInside(const Piece &p, const Piece &q)
{
    return strictlyApart(side(p.start, p.end, q.start), side(p.start, p.end, q.end))
        && strictlyApart(side(q.start, q.end, p.start), side(q.start, q.end, p.end));
}

bool usable(const Piece &piece)
{
    return std::isfinite(piece.start.x) && std::isfinite(piece.start.y)
        && std::isfinite(piece.end.x) && std::isfinite(piece.end.y) && piece.start != piece.end;
}

// The crossings and near pairs of `pieces`, each counted up to one past its limit. The pieces
// are filed one by one, as engine V4 adds its edges, and each meets those filed before it as
// the engine's edge queries do: the near pairs are the pairs those queries test exactly, the
// crossings among them.
void countCrossings(const std::vector<Piece> &pieces, const quorvel4::DrawingBounds &bounds,
    DrawingMeasures &measures)
{
    constexpr double kReach = quorvel4::EdgesList::kNeighbourhood;
    quorvel4::SegmentIndex index(bounds);
    std::vector<quorvel4::SegmentIndex::Id> met;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        if (!usable(piece))
            continue;
        met.clear();
        index.near(piece.start, piece.end, kReach, met);
        for (const quorvel4::SegmentIndex::Id j : met) {
            ++measures.nearPairs;
            if (crossInside(piece, pieces[j]))
                ++measures.crossings;
            if (measures.crossings > kMostCrossings || measures.nearPairs > kMostNearPairs)
                return;
        }
        index.insert(quorvel4::SegmentIndex::Id(i), piece.start, piece.end);
    }
}

} // namespace

DrawingMeasures measureDrawing(const DieDrawing &drawing, double lod)
{
    DrawingMeasures measures;
    for (const Fold &fold : drawing.folds)
        measures.creaseSegments += fold.segments.size();
    measures.flattenedEdges = measures.creaseSegments;
    if (measures.creaseSegments > kMostCreaseSegments)
        return measures;

    std::vector<Piece> pieces;
    std::vector<Point2> flat;
    for (const Path &cut : drawing.cuts) {
        for (const CubicSegment &segment : cut) {
            quorvel4::CurveFlattener(segment, lod, kMinimumChord).flatten(flat);
            measures.flattenedEdges += flat.size() - 1;
            if (measures.flattenedEdges > kMostFlattenedEdges)
                return measures;
            for (std::size_t k = 1; k < flat.size(); ++k)
                pieces.push_back({ flat[k - 1], flat[k] });
        }
    }
    for (const Fold &fold : drawing.folds) {
        for (const CubicSegment &segment : fold.segments)
            pieces.push_back({ segment.start, segment.end });
    }
    countCrossings(pieces, quorvel4::drawingBounds(drawing), measures);
    return measures;
}

ProblemPtr checkDrawingLimits(const DieDrawing &drawing, double lod)
{
    const DrawingMeasures measures = measureDrawing(drawing, lod);
    // Worded as the limits met while a drawing is read; counting stops one past a limit, so the
    // limit is the count to tell.
    const struct
    {
        std::size_t measured, most;
        const char *what;
    } limits[] = {
        { measures.flattenedEdges, kMostFlattenedEdges, "segments once its curves are flattened" },
        { measures.creaseSegments, kMostCreaseSegments, "crease segments" },
        { measures.crossings, kMostCrossings, "crossings of lines" },
        { measures.nearPairs, kMostNearPairs, "pairs of lines close together" },
    };
    for (const auto &limit : limits) {
        if (limit.measured > limit.most) {
            ProblemPtr problem = makeProblem(codes::kDielineTooComplex);
            problem->detail = "it holds more than " + std::to_string(limit.most) + " " + limit.what;
            return problem;
        }
    }
    return nullptr;
}

} // namespace quorvel
