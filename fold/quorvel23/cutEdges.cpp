/*
 * Turns the cut paths into one list of straight edges, split where they overlap or cross. The
 * order of steps matters: tiny pieces and gaps are looked for on the raw paths, because which cut
 * a piece came from is lost once the distinct pieces are gathered in one list. Those pieces are
 * then rid of degenerate curves, flattened, and split at overlaps and at last at crossings. The
 * rules decide whether ends are compared with each other beforehand or with the edges between the
 * two splits. Problems pile up along the way and stop nothing.
 */
#include "fold/quorvel23/cutEdges.h"

#include "fold/earlier/PointGrid.h"
#include "fold/earlier/splitCrossings.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/CurveSet.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel4/CurveFlattener.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace quorvel23 {

namespace {

constexpr double kPointPiece = 1.0000000000000002e-10; // squared lengths
constexpr double kTinyPiece = 0.25; // squared lengths
constexpr double kEmptyBox = 3.4028234663852886e38;
constexpr double kLargeCluster = 100.0;
constexpr double kSameEnd = 0.01;
constexpr double kMinimumChord = 1.0;

double squared(const Point2 &d) { return d.x * d.x + d.y * d.y; }

// The p0 of every piece and the p3 of the last.
std::vector<Point2> endPoints(const quorvel::Path &cut)
{
    std::vector<Point2> ends;
    for (const quorvel::CubicSegment &segment : cut)
        ends.push_back(segment.start);
    if (!cut.empty())
        ends.push_back(cut.back().end);
    return ends;
}

// Both bounds are exclusive: a distance of 0.01 or less counts as joined, and one of kTolerance or
// more as two unrelated ends.
bool misses(const Point2 &a, const Point2 &b)
{
    const double distance = glm::length(a - b);
    return kSameEnd < distance && distance < kTolerance;
}

} // namespace

void reportTinyPieces(const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems)
{
    std::vector<Point2> pairs;
    std::vector<Box2> boxes;
    for (const quorvel::Path &cut : cuts) {
        for (const quorvel::CubicSegment &s : cut) {
            const double a = squared(s.end - s.start);
            const double b = squared(s.control1 - s.start);
            const double c = squared(s.end - s.control2);
            // A piece that is a point in all three measures is passed over here. The handles count
            // as well as the chord: a piece that returns to its start on handles 5 long has a = 0
            // but b = 25, so it is not tiny.
            if ((a < kPointPiece && b < kPointPiece && c < kPointPiece) || a >= kTinyPiece)
                continue;
            if (!(b < kTinyPiece && c < kTinyPiece))
                continue;
            pairs.push_back(s.start);
            pairs.push_back(s.end);
            const Point2 middle = (s.start + s.end) * 0.5;
            // A piece joins the first box whose doubled diagonal exceeds the distance between
            // their middles: a box with a diagonal of 0.4 takes middles less than 0.8 away. Boxes
            // grow as they take pieces, so the clusters depend on the order of the cuts.
            auto box = std::find_if(boxes.begin(), boxes.end(), [&](const Box2 &candidate) {
                const Point2 centre = (candidate.min + candidate.max) * 0.5;
                return 4.0 * squared(candidate.max - candidate.min) > squared(centre - middle);
            });
            if (box == boxes.end()) {
                // The box starts inside out, so the min and max below replace its corners with the
                // piece's own. The iterator is taken anew because push_back may have moved the
                // boxes.
                boxes.push_back({ { kEmptyBox, kEmptyBox }, { -kEmptyBox, -kEmptyBox } });
                box = boxes.end() - 1;
            }
            box->min = glm::min(glm::min(box->min, s.start), s.end);
            box->max = glm::max(glm::max(box->max, s.start), s.end);
        }
    }
    if (pairs.empty())
        return;
    auto problem = quorvel::makeProblem(quorvel::codes::kElementsTooSmall);
    problem->addSegments(pairs);
    for (const Box2 &box : boxes) {
        // A wide cluster gets no point, as its centre may be far from the pieces; its segments are
        // in the problem all the same.
        if (diagonal(box) < kLargeCluster)
            problem->addPoint((box.min + box.max) * 0.5);
    }
    problems.push_back(problem);
}

std::vector<Point2> misalignedEnds(const std::vector<quorvel::Path> &cuts)
{
    std::vector<Point2> points;
    for (const quorvel::Path &cut : cuts) {
        if (cut.size() < 2)
            continue;
        for (std::size_t j = 0; j < cut.size(); ++j) {
            // The index wraps, so the last piece's end is also compared with the first piece's
            // start, and a cut that nearly closes is reported.
            const quorvel::CubicSegment &next = cut[(j + 1) % cut.size()];
            if (misses(next.start, cut[j].end))
                points.push_back(cut[j].end);
        }
    }

    // Between cuts: every pair of cuts i < k, every end a of i and b of k, in that order. The
    // ends near each end are found through a grid and put in the scan's order.
    std::vector<std::vector<Point2>> ends;
    quorvel::PointGrid grid(kTolerance);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> owners; // cut, end index
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        ends.push_back(endPoints(cuts[i]));
        for (std::size_t n = 0; n < ends.back().size(); ++n) {
            // The id given to the grid is the position of the owner added next; the two calls must
            // stay paired, or ids would lead to the wrong cut. All ends go in before the first
            // lookup, since each cut looks for later ones.
            grid.insert(ends.back()[n], std::uint32_t(owners.size()));
            owners.emplace_back(std::uint32_t(i), std::uint32_t(n));
        }
    }
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> found; // k, a, b
        for (std::size_t n = 0; n < ends[i].size(); ++n) {
            grid.forNear(ends[i][n], [&](std::uint32_t id) {
                const auto [k, m] = owners[id];
                // Taking just k > i meets each pair of cuts once and leaves out the cut's own
                // ends. The grid merely proposes candidates; misses decides.
                if (k > i && misses(ends[i][n], ends[k][m]))
                    found.emplace_back(k, std::uint32_t(n), m);
            });
        }
        std::sort(found.begin(), found.end());
        // An end that narrowly misses two others is listed twice.
        for (const auto &[k, n, m] : found)
            points.push_back(ends[i][n]);
    }
    return points;
}

std::vector<quorvel::CubicSegment> distinctPieces(
    const Rules &rules, const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems)
{
    // The set spans all cuts, so a piece repeated in a later cut is dropped there and the first
    // one stays. Problems are still gathered per cut.
    CurveSet accepted(rules);
    for (const quorvel::Path &cut : cuts) {
        std::vector<quorvel::CubicSegment> duplicates;
        for (const quorvel::CubicSegment &segment : cut) {
            if (accepted.contains(segment))
                duplicates.push_back(segment);
            else
                accepted.add(segment);
        }
        if (!duplicates.empty())
            problems.push_back(duplicatesProblem(duplicates));
    }
    return accepted.segments();
}

std::vector<CutEdge> flattenPieces(const Rules &rules,
    const std::vector<quorvel::CubicSegment> &pieces, double lod, std::vector<Point2> &ends)
{
    std::vector<CutEdge> edges;
    std::vector<quorvel4::PolylinePoint> points;
    for (const quorvel::CubicSegment &piece : pieces) {
        points.clear();
        quorvel4::CurveFlattener(piece, lod, kMinimumChord).flattenWithNormals(points);
        if (points.size() >= 2) {
            const std::size_t before = edges.size();
            Point2 last = points.front().position;
            for (std::size_t i = 1; i < points.size(); ++i) {
                // The comparison is with the last point kept, not the previous one, so short steps
                // add up until they count: from x = 0, 0.004, 0.008 and 0.02 comes a single edge
                // from 0 to 0.02.
                if (samePoint(rules, points[i].position, last, kSameEnd))
                    continue;
                edges.push_back({ last, points[i].position });
                last = points[i].position;
            }
            // If the final point was skipped as too close, the last edge is stretched to it, so
            // the piece still ends exactly where the curve does: 0, 5, 5.004 gives 0 to 5.004.
            // Without the size test, a piece that added no edge would move the end of the piece
            // before it.
            if (edges.size() > before)
                edges.back().end = points.back().position;
        }
        if (rules.endPointCheck) {
            // Consecutive pieces that join give their common end once. Ends are taken even from
            // pieces too short to yield an edge.
            if (ends.empty() || !samePoint(rules, ends.back(), piece.start, kSameEnd))
                ends.push_back(piece.start);
            if (!samePoint(rules, ends.back(), piece.end, kSameEnd))
                ends.push_back(piece.end);
        }
    }
    return edges;
}

void reportEndsBesideEdges(
    const std::vector<Point2> &ends, const std::vector<CutEdge> &edges, quorvel::Problems &problems)
{
    quorvel4::SegmentIndex grid(quorvel4::SegmentIndex::boundsOf(edges));
    for (std::size_t i = 0; i < edges.size(); ++i)
        grid.insert(std::uint32_t(i), edges[i].start, edges[i].end);
    quorvel::ProblemPtr problem;
    for (const Point2 &p : ends) {
        // Within 0.1 mm of the line and of the ends along it reaches at most 0.1 mm times the
        // square root of 2 beyond the edge's box.
        for (std::uint32_t id : grid.nearInOrder(p, p, 2.0 * kTolerance)) {
            const Point2 g = edges[id].start;
            const Point2 h = edges[id].end;
            const double m = glm::length(h - g);
            // An edge without length has no line to lie beside.
            if (!(m > 0.0))
                continue;
            const Point2 u = (h - g) / m;
            const double d = std::abs(quorvel::cross(p - g, u));
            const double s = glm::dot(p - g, u);
            // Both the distance from the line and the overshoot past either end may reach
            // kTolerance; whatever is farther off is unrelated to this edge.
            if (d > kTolerance || s < -kTolerance || s > m + kTolerance)
                continue;
            // The limit is 0.01 squared: such a point meets an end of the edge, which is a proper
            // join.
            if (squared(g - p) <= 1e-4 || squared(h - p) <= 1e-4)
                continue;
            // Here the point lies on the edge itself, as where one cut runs into the side of
            // another. On an edge 10 long, a point halfway along is accepted at 0.005 aside and
            // reported at 0.05.
            if (d <= kSameEnd && s >= -kSameEnd && s <= m + kSameEnd)
                continue;
            // One problem collects the points of all ends. It goes into the list at the first find
            // and is filled afterwards through the same pointer.
            if (!problem) {
                problem = quorvel::makeProblem(quorvel::codes::kMisalignedElements);
                problems.push_back(problem);
            }
            problem->addPoint(p);
        }
    }
}

std::vector<CutEdge> createCutEdges(const Rules &rules, const std::vector<quorvel::Path> &cuts,
    quorvel::Problems &problems, double lod)
{
    reportTinyPieces(cuts, problems);
    if (rules.gapChecks) {
        const std::vector<Point2> misaligned = misalignedEnds(cuts);
        if (!misaligned.empty()) {
            auto problem = quorvel::makeProblem(quorvel::codes::kMisalignedElements);
            problem->addPoints(misaligned);
            problems.push_back(problem);
        }
    }
    // Repeats are reported before degenerate curves are removed, so a repeated degenerate piece is
    // reported too.
    std::vector<quorvel::CubicSegment> pieces = distinctPieces(rules, cuts, problems);
    removeDegenerateCurves(pieces);
    std::vector<Point2> ends;
    std::vector<CutEdge> edges = flattenPieces(rules, pieces, lod, ends);
    edges = splitOverlaps(edges, problems, makeOverlapProblem);
    // The ends come from the pieces before any splitting, so points made by the splits are not
    // tested themselves.
    if (rules.endPointCheck)
        reportEndsBesideEdges(ends, edges, problems);
    // A cut edge carries nothing but its two points, so the parts are built from the split points
    // alone and the source edge is ignored.
    quorvel::splitCrossings(
        edges, kSameEnd, rules.pointTest, [](const CutEdge &, const Point2 &a, const Point2 &b) {
            return CutEdge { a, b };
        });
    // The empty list is still returned, so the caller must be ready for it.
    if (edges.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kLayoutIsEmpty));
    return edges;
}

} // namespace quorvel23
