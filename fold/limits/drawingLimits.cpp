#include "fold/limits/drawingLimits.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/CurveFlattener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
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

// Pieces filed for the crossing count in a loose grid of levels: the cells of level L are
// 2^L times the smallest, and each piece lies at the first level whose cells are as large as
// its box, in the one to four cells its box touches. A piece meets the pieces of its own and
// every larger level in the cells its box touches, so tiny pieces packed along a line and a
// few long ones across a drawing both cost little.
class LooseGrid
{
public:
    explicit LooseGrid(const std::vector<Piece> &pieces)
        : m_pieces(pieces)
        , m_levelOf(pieces.size(), kNoLevel)
        , m_metBy(pieces.size(), 0)
    {
        // Half sizes: the box of a piece far out on both sides would overflow.
        double scale = 0.0;
        double smallest = std::numeric_limits<double>::infinity();
        for (const Piece &piece : pieces) {
            if (!usable(piece))
                continue;
            scale = std::max({ scale, std::abs(piece.start.x), std::abs(piece.start.y),
                std::abs(piece.end.x), std::abs(piece.end.y) });
            smallest = std::min(smallest, halfSize(piece));
        }
        // Cell numbers stay within 2^30 on the smallest level.
        m_halfCell = std::max(smallest, scale * std::ldexp(1.0, -30));
        if (!(m_halfCell > 0.0) || !std::isfinite(m_halfCell))
            return; // no piece has a box: none can cross another
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (!usable(pieces[i]))
                continue;
            int level = 0;
            while (std::ldexp(m_halfCell, level) < halfSize(pieces[i]))
                ++level;
            if (std::size_t(level) >= m_cells.size())
                m_cells.resize(std::size_t(level) + 1);
            m_levelOf[i] = level;
            forCells(pieces[i], level, [&](std::uint64_t cell) {
                m_cells[std::size_t(level)][cell].push_back(std::uint32_t(i));
            });
        }
    }

    // Calls meet(j) once for each piece j whose cells share one with piece i, that lies on a
    // larger level or on the same level after i.
    template <class Meet> void forLater(std::size_t i, Meet &&meet)
    {
        const int own = m_levelOf[i];
        if (own == kNoLevel)
            return;
        for (int level = own; std::size_t(level) < m_cells.size(); ++level) {
            const auto &cells = m_cells[std::size_t(level)];
            if (cells.empty())
                continue;
            forCells(m_pieces[i], level, [&](std::uint64_t cell) {
                const auto found = cells.find(cell);
                if (found == cells.end())
                    return;
                for (const std::uint32_t j : found->second) {
                    if ((level == own && j <= i) || m_metBy[j] == i + 1)
                        continue;
                    m_metBy[j] = i + 1;
                    meet(j);
                }
            });
        }
    }

private:
    static constexpr int kNoLevel = -1;

    static bool usable(const Piece &piece)
    {
        return std::isfinite(piece.start.x) && std::isfinite(piece.start.y)
            && std::isfinite(piece.end.x) && std::isfinite(piece.end.y) && halfSize(piece) > 0.0;
    }

    static double halfSize(const Piece &piece)
    {
        return std::max(std::abs(piece.end.x / 2 - piece.start.x / 2),
            std::abs(piece.end.y / 2 - piece.start.y / 2));
    }

    template <class Visit> void forCells(const Piece &piece, int level, Visit &&visit) const
    {
        // Twice the half cell; the quotients stay below 2^30 in size.
        const double cell = std::ldexp(m_halfCell, level + 1);
        auto number = [&](double a, double b, bool high) {
            return std::int32_t(std::floor((high ? std::max(a, b) : std::min(a, b)) / cell));
        };
        const std::int32_t x0 = number(piece.start.x, piece.end.x, false);
        const std::int32_t x1 = number(piece.start.x, piece.end.x, true);
        const std::int32_t y0 = number(piece.start.y, piece.end.y, false);
        const std::int32_t y1 = number(piece.start.y, piece.end.y, true);
        for (std::int32_t x = x0; x <= x1; ++x) {
            for (std::int32_t y = y0; y <= y1; ++y)
                visit((std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y));
        }
    }

    const std::vector<Piece> &m_pieces;
    std::vector<int> m_levelOf;
    double m_halfCell = 0.0;
    std::vector<std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>> m_cells;
    std::vector<std::size_t> m_metBy; // per piece: 1 + the last piece that met it
};

// The crossings and near pairs of `pieces`, each counted up to one past its limit.
void countCrossings(const std::vector<Piece> &pieces, DrawingMeasures &measures)
{
    LooseGrid grid(pieces);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        grid.forLater(i, [&](std::uint32_t j) {
            if (measures.crossings > kMostCrossings || measures.nearPairs > kMostNearPairs)
                return;
            ++measures.nearPairs;
            if (crossInside(pieces[i], pieces[j]))
                ++measures.crossings;
        });
        if (measures.crossings > kMostCrossings || measures.nearPairs > kMostNearPairs)
            return;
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
    countCrossings(pieces, measures);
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
