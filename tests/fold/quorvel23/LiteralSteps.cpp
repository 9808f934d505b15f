/*
 * Takes drawn cuts and folds step by step to the outline that the grouping works on.
 * createCutEdges() reports small, repeated and overlapping pieces and flattens curves into edges
 * that meet only at their ends; collectEdges() does the same service for folds, which must be
 * straight. buildLoops() chains the cut edges into closed walks, the outline first, using up its
 * input list. prepare() turns the loops into numbered vertices and directed edges, dropping holes
 * that checkHoles() rejects. Problems are collected in the caller's list and the work goes on with
 * what remains.
 */
#include "tests/fold/quorvel23/LiteralSteps.h"

#include "fold/engine/problemCodes.h"
#include "tests/fold/quorvel23/LiteralGeometry.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>

namespace literal {

using quorvel23::kTolerance;
using quorvel23::kToleranceSquared;

namespace {

double squared(const Point2 &d) { return d.x * d.x + d.y * d.y; }

// The start of each piece plus the last end; a gap between two pieces of the cut does not show
// here and is checked separately in misalignedEnds().
std::vector<Point2> endPoints(const quorvel::Path &cut)
{
    std::vector<Point2> ends;
    for (const auto &segment : cut)
        ends.push_back(segment.start);
    if (!cut.empty())
        ends.push_back(cut.back().end);
    return ends;
}

// Within 0.01 the points count as meeting, and from kTolerance on as separate; what lies between
// is a near miss.
bool misses(const Point2 &a, const Point2 &b)
{
    const double distance = glm::length(a - b);
    return 0.01 < distance && distance < kTolerance;
}

CutEdge reversed(const CutEdge &edge) { return { edge.end, edge.start }; }

// P passes within 0.1 mm of the edge without being one of its ends or lying on it; an edge
// without length has no direction, and nothing passes beside it.
bool passesBeside(const Point2 &p, const CutEdge &edge)
{
    const double length = glm::length(edge.end - edge.start);
    const Point2 along = (edge.end - edge.start) / length;
    const double off = std::abs(literal::cross(p - edge.start, along));
    const double at = glm::dot(p - edge.start, along);
    const bool near = off <= kTolerance && at >= -kTolerance && at <= length + kTolerance;
    // Squared distances, so 1e-4 stands for 0.01.
    const bool isEnd = squared(edge.start - p) <= 1e-4 || squared(edge.end - p) <= 1e-4;
    const bool onIt = off <= 0.01 && at >= -0.01 && at <= length + 0.01;
    return near && !isEnd && !onIt;
}

// A stretch of a segment, of the same kind (and angle).
template <class Segment> Segment piece(Segment whole, const Point2 &start, const Point2 &end)
{
    whole.start = start;
    whole.end = end;
    return whole;
}

// Where the loop turns back on itself: both ends of a lone edge, else the start of every edge
// that runs exactly back along the edge before it.
std::vector<Point2> turningPoints(const Loop &loop)
{
    if (loop.size() == 1)
        return { loop[0].start, loop[0].end };
    std::vector<Point2> points;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        // The loop is cyclic: the edge before the first is the last. The comparison is exact,
        // which suits buildLoops(), since it walks back along exact reversals of its edges.
        const CutEdge &before = i > 0 ? loop[i - 1] : loop.back();
        if (before == reversed(loop[i]))
            points.push_back(loop[i].start);
    }
    return points;
}

// The area a loop walked clockwise (y up) encloses, negative when walked the other way: half
// the sum of every edge's triangle with the first corner, signed by its turn.
double clockwiseArea(const Loop &loop)
{
    double area = 0.0;
    for (const CutEdge &edge : loop) {
        const Point2 a = edge.start - loop[0].start, b = edge.end - loop[0].start;
        // The square root gives the size of the cross product, and max() keeps rounding from
        // putting a negative number under it. For the clockwise square (0,0), (0,10), (10,10),
        // (10,0) the two edges away from the first corner give 50 each, together 100; edges
        // touching that corner give nothing.
        const double size = 0.5
            * std::sqrt(std::max(0.0, squared(a) * squared(b) - glm::dot(a, b) * glm::dot(a, b)));
        area += literal::cross(a, b) < 0.0 ? size : -size;
    }
    return area;
}

// Both the order and each edge are turned, so each end still meets the next start.
Loop walkedBack(const Loop &loop)
{
    Loop back;
    for (std::size_t i = loop.size(); i > 0; --i)
        back.push_back(reversed(loop[i - 1]));
    return back;
}

quorvel::ProblemPtr openPath(const Loop &loop)
{
    auto problem = quorvel::makeProblem(quorvel::codes::kPathNotClosed);
    problem->addPoints(turningPoints(loop));
    for (const CutEdge &edge : loop)
        problem->addSegment(edge.start, edge.end);
    return problem;
}

bool anyCross(const Rules &rules, const std::vector<Point2> &p, const std::vector<Point2> &q)
{
    // The remainder closes each polygon from its last corner back to its first.
    for (std::size_t k = 0; k < p.size(); ++k)
        for (std::size_t j = 0; j < q.size(); ++j)
            if (literal::edgesCross(
                    rules, p[k], p[(k + 1) % p.size()], q[j], q[(j + 1) % q.size()], 0.01))
                return true;
    return false;
}

void report(std::int32_t code, const std::vector<Point2> &loop, quorvel::Problems &problems)
{
    auto problem = quorvel::makeProblem(code);
    for (std::size_t k = 0; k < loop.size(); ++k)
        problem->addSegment(loop[k], loop[(k + 1) % loop.size()]);
    problems.push_back(problem);
}

// "Overlapping elements" for the repeated pieces of one cut or fold, with the first one's start
// when they all fit in a box whose diagonal is under 10 pt.
quorvel::ProblemPtr duplicatesProblem(const std::vector<quorvel::CubicSegment> &duplicates)
{
    auto problem = quorvel::makeProblem(quorvel::codes::kOverlappingElements);
    problem->addCurves(duplicates);
    const double big = std::numeric_limits<double>::max();
    // The box starts inside out, so the first point sets both corners. Control points count too,
    // which makes it at least as large as the curve.
    Point2 lo(big), hi(-big);
    for (const auto &s : duplicates) {
        for (const Point2 &p : { s.start, s.control1, s.control2, s.end }) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (glm::length(hi - lo) < 10.0)
        problem->addPoint(duplicates.front().start);
    return problem;
}

// A piece whose ends and controls all lie within 1e-10 of each other draws nothing.
bool degenerate(const quorvel::CubicSegment &s)
{
    const double nothing = 1.0000000000000002e-10;
    return glm::length(s.end - s.start) < nothing && glm::length(s.end - s.control2) < nothing
        && glm::length(s.control1 - s.start) < nothing;
}

// One cubic piece flattened: the parameters t where the curve bends more than the level of
// detail allows, found by halving the parameter interval, and the curve's points there.
class Flattening
{
public:
    Flattening(const quorvel::CubicSegment &piece, double lod)
        : m_piece(piece)
    {
        // Level 0 tolerates 1, level 1 tolerates 1e-4, and the fifth power makes most of the drop
        // come early: at 0.5, k is 0.03125 and the tolerance about 0.0313. Levels outside 0 to 1
        // are clamped.
        const double k = std::pow(std::clamp(1.0 - lod, 0.0, 1.0), 5);
        const double w = std::clamp(1.0 - k, 0.0, 1.0);
        m_tolerance = w * 1e-4 + (1.0 - w);
    }

    std::vector<Point2> points()
    {
        subdivide(0.0, 1.0, m_piece.start, m_piece.end);
        // The set keeps the parameters sorted and without repeats, so the points come in the
        // curve's order, with both ends always among them.
        std::vector<Point2> result;
        for (double t : m_parameters)
            result.push_back(at(t));
        return result;
    }

private:
    Point2 at(double t) const
    {
        const quorvel::CubicSegment &s = m_piece;
        return (1 - t) * (1 - t) * (1 - t) * s.start + 3 * (1 - t) * (1 - t) * t * s.control1
            + 3 * (1 - t) * t * t * s.control2 + t * t * t * s.end;
    }

    // The angle between two directions; none where it is not a number (a direction without
    // length, or a cosine rounded past 1), and none bends more than the tolerance.
    static std::optional<double> angle(const Point2 &u, const Point2 &v)
    {
        if (!(glm::length(u) > 0.0 && glm::length(v) > 0.0))
            return std::nullopt;
        const double cosine = glm::dot(u / glm::length(u), v / glm::length(v));
        if (!(-1.0 <= cosine && cosine <= 1.0))
            return std::nullopt;
        return std::acos(cosine);
    }

    void subdivide(double t0, double t1, Point2 p0, Point2 p1)
    {
        // The angle times the chord estimates how far the middle strays from the chord. Halving
        // goes on even where that is small, since an S-shaped piece can have its middle on the
        // chord and still bend in both halves. Stretches with a chord under 1 are left as they
        // are.
        while (glm::length(p1 - p0) >= kMinimumChord) {
            const double tm = (t0 + t1) / 2;
            const Point2 c = at(tm);
            const std::optional<double> a = angle(p1 - p0, c - p0);
            if (a && *a * glm::length(p1 - p0) > m_tolerance)
                m_parameters.insert({ t0, tm, t1 });
            // Tested after the midpoint, so an interval of 1/128, reached after seven halvings, is
            // still measured but not divided again.
            if (t1 - t0 <= 0.01)
                return;
            // The first half goes down the recursion and the second continues in this loop.
            subdivide(t0, tm, p0, c);
            t0 = tm;
            p0 = c;
        }
    }

    static constexpr double kMinimumChord = 1.0;
    quorvel::CubicSegment m_piece;
    double m_tolerance = 1.0;
    std::set<double> m_parameters { 0.0, 1.0 };
};

} // namespace

void reportTinyPieces(const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems)
{
    // These bounds apply to squared lengths: 1e-10 means 1e-5 apart and 0.25 means 0.5 apart.
    const double point = 1.0000000000000002e-10, tiny = 0.25, empty = 3.4028234663852886e38;
    std::vector<Point2> pairs;
    std::vector<Point2> lows, highs; // the clusters' boxes
    for (const quorvel::Path &cut : cuts) {
        for (const quorvel::CubicSegment &s : cut) {
            const double a = squared(s.end - s.start), b = squared(s.control1 - s.start),
                         c = squared(s.end - s.control2);
            // A piece that is practically a point is passed over, and so is one with a chord of
            // 0.5 or more. The controls must be close to their ends as well, or a short chord
            // could belong to a large bow.
            if ((a < point && b < point && c < point) || a >= tiny)
                continue;
            if (!(b < tiny && c < tiny))
                continue;
            pairs.push_back(s.start);
            pairs.push_back(s.end);
            // The piece joins the first cluster whose centre is nearer to its middle than twice
            // the diagonal of the cluster's box: a diagonal of 0.4 reaches just under 0.8. Boxes
            // grow as pieces join, so the clusters depend on the order of the pieces.
            const Point2 middle = (s.start + s.end) / 2.0;
            std::size_t k = 0;
            while (k < lows.size()
                && !(4.0 * squared(highs[k] - lows[k])
                    > squared((lows[k] + highs[k]) / 2.0 - middle)))
                ++k;
            if (k == lows.size()) {
                // An inside-out box, which the piece below then sets to its own extent.
                lows.emplace_back(empty, empty);
                highs.emplace_back(-empty, -empty);
            }
            lows[k] = glm::min(lows[k], glm::min(s.start, s.end));
            highs[k] = glm::max(highs[k], glm::max(s.start, s.end));
        }
    }
    if (pairs.empty())
        return;
    auto problem = quorvel::makeProblem(quorvel::codes::kElementsTooSmall);
    problem->addSegments(pairs);
    for (std::size_t k = 0; k < lows.size(); ++k)
        if (glm::length(highs[k] - lows[k]) < 100.0)
            problem->addPoint((lows[k] + highs[k]) / 2.0);
    problems.push_back(problem);
}

void removeDegenerateCurves(std::vector<quorvel::CubicSegment> &pieces)
{
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(), degenerate), pieces.end());
}

std::vector<CutEdge> flattenPieces(const Rules &rules,
    const std::vector<quorvel::CubicSegment> &pieces, double lod, std::vector<Point2> &ends)
{
    const auto same
        = [&](const Point2 &a, const Point2 &b) { return literal::samePoint(rules, a, b, 0.01); };
    std::vector<CutEdge> edges;
    for (const quorvel::CubicSegment &piece : pieces) {
        const std::vector<Point2> points = Flattening(piece, lod).points();
        if (points.size() >= 2) {
            Point2 last = points[0];
            bool made = false;
            for (std::size_t i = 1; i < points.size(); ++i) {
                // Points within 0.01 of the last one used are skipped, so a tiny piece can yield
                // no edge at all.
                if (!same(points[i], last)) {
                    edges.push_back({ last, points[i] });
                    last = points[i];
                    made = true;
                }
            }
            // The final points may have been skipped as too close. Moving the last edge's end to
            // the curve's exact end keeps it joined to the next piece. Without an edge of its own,
            // the piece would move the end of the one before it.
            if (made)
                edges.back().end = points.back();
        }
        // Joined pieces share their meeting point: (0,0)-(5,0) followed by (5,0)-(5,5) gives three
        // ends, not four.
        if (rules.endPointCheck) {
            if (ends.empty() || !same(ends.back(), piece.start))
                ends.push_back(piece.start);
            if (!same(ends.back(), piece.end))
                ends.push_back(piece.end);
        }
    }
    return edges;
}

// The vertical axis is flipped: on a sheet of 200 by 100 the point (50,25) becomes (0.25, 0.75).
// Width and height must not be zero.
glm::vec2 textureCoordinate(const Point2 &p, double width, double height)
{
    return { float(p.x / width), float((height - p.y) / height) };
}

void splitCrossings(const Rules &rules, std::vector<CutEdge> &edges)
{
    for (std::size_t w = 0; w < edges.size(); ++w) {
        for (std::size_t j = w + 1; j < edges.size(); ++j) {
            const auto x = literal::intersectEdges(
                rules, edges[w].start, edges[w].end, edges[j].start, edges[j].end, 0.01);
            if (!x)
                continue;
            // A crossing at an end of an edge leaves that edge whole, so a T-shaped meeting splits
            // just the edge being met.
            if (!literal::samePoint(rules, *x, edges[w].start, 0.01)
                && !literal::samePoint(rules, *x, edges[w].end, 0.01)) {
                const CutEdge whole = edges[w];
                edges[w] = { whole.start, *x };
                edges.insert(edges.begin() + std::ptrdiff_t(w) + 1, { *x, whole.end });
                // The insertion moved edge j one place on. With w = 0 and j = 2, the new half
                // stands at 1 and the other edge at 3. The new half gets its own turn when w
                // reaches it.
                ++j;
            }
            if (!literal::samePoint(rules, *x, edges[j].start, 0.01)
                && !literal::samePoint(rules, *x, edges[j].end, 0.01)) {
                const CutEdge whole = edges[j];
                edges[j] = { whole.start, *x };
                // The second half lands at j + 1, so the running edge w meets it next.
                edges.insert(edges.begin() + std::ptrdiff_t(j) + 1, { *x, whole.end });
            }
        }
    }
}

template <class Segment>
std::vector<Segment> splitOverlaps(std::vector<Segment> queue, quorvel::Problems &problems)
{
    std::vector<Segment> accepted;
    for (std::size_t c = 0; c < queue.size(); ++c) {
        // A copy, because the queue grows below and may move in memory.
        const Segment item = queue[c];
        const Point2 s = item.start, e = item.end;
        const double f = glm::length(e - s);
        // A segment without length has no direction to measure along, so it is accepted untested,
        // as is the very first one.
        if (accepted.empty() || !(f > 0.0)) {
            accepted.push_back(item);
            continue;
        }
        const Point2 u = (e - s) / f;
        bool overlaps = false;
        double lo = 0.0, hi = 0.0;
        for (const Segment &other : accepted) {
            // The other segment is measured from the start of this one. Both its ends must lie
            // almost on this line; lo and hi are then where it begins and stops along it,
            // whichever way it runs.
            const Point2 a = other.start - s, b = other.end - s;
            if (std::abs(literal::cross(u, a)) > 0.008726646259971648
                || std::abs(literal::cross(u, b)) > 0.008726646259971648)
                continue;
            hi = std::max(glm::dot(a, u), glm::dot(b, u));
            lo = std::min(glm::dot(a, u), glm::dot(b, u));
            // Sharing less than 0.01 is mere touching. The first accepted segment that overlaps
            // decides, and lo and hi keep its values after the break.
            if (hi >= 0.01 && lo <= f - 0.01) {
                overlaps = true;
                break;
            }
        }
        if (!overlaps) {
            accepted.push_back(item);
            continue;
        }
        auto problem = quorvel::makeProblem(quorvel::codes::kOverlappingElements);
        // The shared stretch is reported, and what sticks out on either side goes to the back of
        // the queue to be tested against all accepted segments afresh. An item 0-10 over an
        // accepted 3-6 reports 3-6 and queues 0-3 and 6-10. Leftovers of 0.01 or less are lost.
        const Point2 p = s + u * std::max(lo, 0.0), q = s + u * std::min(f, hi);
        problem->addSegment(p, q);
        if (glm::length(q - p) < 10.0)
            problem->addPoint(p);
        problems.push_back(problem);
        if (lo > 0.01)
            queue.push_back(piece(item, s, s + u * lo));
        if (hi < f - 0.01)
            queue.push_back(piece(item, s + u * hi, e));
    }
    return accepted;
}

// The template's body is in this source, so other sources can link only to the two kinds
// instantiated here; the grouping uses the one for fold edges.
template std::vector<CutEdge> splitOverlaps(std::vector<CutEdge>, quorvel::Problems &);
template std::vector<quorvel23::sFoldEdge> splitOverlaps(
    std::vector<quorvel23::sFoldEdge>, quorvel::Problems &);

void checkForOverlapping(const std::vector<CutEdge> &cuts,
    const std::vector<quorvel23::sFoldEdge> &creases, quorvel::Problems &problems)
{
    // Cuts go in first, so where a crease covers a cut it is the crease that gets split and
    // reported. The pieces are thrown away: this step only reports.
    std::vector<CutEdge> queue = cuts;
    for (const auto &crease : creases)
        if (glm::length(crease.end - crease.start) >= kTolerance)
            queue.push_back({ crease.start, crease.end });
    literal::splitOverlaps(queue, problems);
}

std::vector<CutEdge> createCutEdges(const Rules &rules, const std::vector<quorvel::Path> &cuts,
    quorvel::Problems &problems, double lod)
{
    // The order matters: repeats must go before flattening, or each would come back as overlapping
    // edges, and overlaps must go before the crossings are split. The piece ends gathered while
    // flattening are compared with edges not yet cut at crossings.
    literal::reportTinyPieces(cuts, problems);
    if (rules.gapChecks) {
        const std::vector<Point2> misaligned = literal::misalignedEnds(cuts);
        if (!misaligned.empty()) {
            auto problem = quorvel::makeProblem(quorvel::codes::kMisalignedElements);
            problem->addPoints(misaligned);
            problems.push_back(problem);
        }
    }
    std::vector<quorvel::CubicSegment> pieces = literal::distinctPieces(rules, cuts, problems);
    literal::removeDegenerateCurves(pieces);
    std::vector<Point2> ends;
    std::vector<CutEdge> edges = literal::flattenPieces(rules, pieces, lod, ends);
    edges = literal::splitOverlaps(edges, problems);
    if (rules.endPointCheck)
        literal::reportEndsBesideEdges(ends, edges, problems);
    literal::splitCrossings(rules, edges);
    if (edges.empty())
        problems.push_back(quorvel::makeProblem(quorvel::codes::kLayoutIsEmpty));
    return edges;
}

std::vector<Point2> misalignedEnds(const std::vector<quorvel::Path> &cuts)
{
    std::vector<Point2> points;
    for (const quorvel::Path &cut : cuts) {
        // A single piece has no joint to check. In longer cuts the last end is also compared with
        // the first start; an open cut passes, as its ends are too far apart for a near miss.
        if (cut.size() < 2)
            continue;
        for (std::size_t j = 0; j < cut.size(); ++j)
            if (misses(cut[(j + 1) % cut.size()].start, cut[j].end))
                points.push_back(cut[j].end);
    }
    for (std::size_t i = 0; i < cuts.size(); ++i)
        for (std::size_t k = i + 1; k < cuts.size(); ++k)
            for (const Point2 &a : endPoints(cuts[i]))
                for (const Point2 &b : endPoints(cuts[k]))
                    if (misses(a, b))
                        points.push_back(a);
    return points;
}

std::vector<quorvel::CubicSegment> distinctPieces(
    const Rules &rules, const std::vector<quorvel::Path> &cuts, quorvel::Problems &problems)
{
    // Shared by all cuts, so a piece repeated in another cut is found as well as one repeated in
    // its own; the first occurrence stays. Each cut with repeats gets one problem.
    std::vector<quorvel::CubicSegment> accepted;
    for (const quorvel::Path &cut : cuts) {
        std::vector<quorvel::CubicSegment> duplicates;
        for (const auto &segment : cut) {
            if (literal::containsCurve(rules, accepted, segment))
                duplicates.push_back(segment);
            else
                accepted.push_back(segment);
        }
        if (!duplicates.empty())
            problems.push_back(duplicatesProblem(duplicates));
    }
    return accepted;
}

std::vector<quorvel23::sFoldEdge> collectEdges(
    const Rules &rules, const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems)
{
    std::vector<quorvel::CubicSegment> seen;
    std::vector<quorvel::Fold> kept;
    for (const quorvel::Fold &fold : folds) {
        if (fold.segments.empty())
            continue;
        // Copied whole to keep the fold's angle, then refilled with the pieces not seen in this or
        // an earlier fold.
        quorvel::Fold accepted = fold;
        accepted.segments.clear();
        std::vector<quorvel::CubicSegment> repeated;
        for (const auto &segment : fold.segments) {
            if (literal::containsCurve(rules, seen, segment)) {
                repeated.push_back(segment);
            } else {
                accepted.segments.push_back(segment);
                seen.push_back(segment);
            }
        }
        if (!repeated.empty())
            problems.push_back(duplicatesProblem(repeated));
        if (!accepted.segments.empty())
            kept.push_back(accepted);
    }

    std::vector<quorvel23::sFoldEdge> edges;
    for (const quorvel::Fold &fold : kept) {
        std::vector<quorvel::CubicSegment> segments;
        for (const auto &s : fold.segments)
            if (!degenerate(s))
                segments.push_back(s);
        // Straight means both controls lie along the chord. One bent piece rejects the whole fold.
        // If all pieces were degenerate, the empty list counts as straight and the fold yields
        // neither edges nor a problem.
        const bool straight
            = std::all_of(segments.begin(), segments.end(), [](const quorvel::CubicSegment &s) {
                  return literal::edgeAlongEdge(s.start, s.end, s.control1, s.control2);
              });
        if (!straight) {
            auto problem = quorvel::makeProblem(quorvel::codes::kCreaseNotStraight);
            problem->addCurves(segments);
            problems.push_back(problem);
            continue;
        }
        for (const auto &s : segments)
            edges.push_back({ s.start, s.end, fold.angle });
    }
    return edges;
}

void reportEndsBesideEdges(
    const std::vector<Point2> &ends, const std::vector<CutEdge> &edges, quorvel::Problems &problems)
{
    quorvel::ProblemPtr problem;
    for (const Point2 &p : ends) {
        for (const CutEdge &edge : edges) {
            if (!passesBeside(p, edge))
                continue;
            // One problem serves all points and is made at the first hit, so a clean layout adds
            // nothing. It is listed before it is filled, which works because the list holds a
            // pointer to the same problem.
            if (!problem) {
                problem = quorvel::makeProblem(quorvel::codes::kMisalignedElements);
                problems.push_back(problem);
            }
            problem->addPoint(p);
        }
    }
}

std::vector<Loop> buildLoops(
    const Rules &rules, std::vector<CutEdge> &edges, quorvel::Problems &problems)
{
    auto same = [&](const Point2 &a, const Point2 &b) {
        return literal::samePoint(rules, a, b, kTolerance);
    };
    std::vector<Loop> loops;
    while (!edges.empty()) {
        // Starting from the largest number lets any proper edge end replace it; the leftmost point
        // wins, and on equal x the one found first.
        Point2 start(std::numeric_limits<double>::max(), 0.0);
        bool proper = false;
        for (const CutEdge &edge : edges) {
            if (same(edge.start, edge.end))
                continue;
            proper = true;
            if (edge.start.x < start.x)
                start = edge.start;
            if (edge.end.x < start.x)
                start = edge.end;
        }
        // Without a proper edge no point is leftmost, and nothing can start a loop.
        if (!proper)
            break;
        double best = 6.283185307179586;
        std::size_t chosen = edges.size();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const bool atStart = same(edges[i].start, start), atEnd = same(edges[i].end, start);
            // Neither end at the start point, or both: such an edge gives no direction to leave
            // by.
            if (atStart == atEnd)
                continue;
            const Point2 d
                = atStart ? edges[i].end - edges[i].start : edges[i].start - edges[i].end;
            // With x and y swapped the angle runs clockwise from straight up: up is 0, right is a
            // quarter turn. The start is leftmost, so edges lead to the right, and the smallest
            // angle is the steepest one upwards.
            const double angle = std::atan2(d.x, d.y);
            if (angle >= 0.0 && angle < best) {
                best = angle;
                chosen = i;
            }
        }
        if (chosen == edges.size())
            break;
        CutEdge first = edges[chosen];
        edges.erase(edges.begin() + std::ptrdiff_t(chosen));
        const bool leaves = same(first.start, start);
        // The first loop leaves the start point along the chosen edge, while later loops arrive at
        // it, so that they begin the other way round.
        if (loops.empty() ? !leaves : leaves)
            first = reversed(first);
        Loop loop { first };
        // The trail holds the edges walked and not yet walked back; the loop keeps both
        // directions.
        Loop trail = loop;
        for (;;) {
            const Point2 e = loop.back().end, l = loop.back().end - loop.back().start;
            double key = std::numeric_limits<double>::max();
            std::size_t winner = edges.size();
            bool reverse = false;
            // Among the unused edges at the current end, in either direction, the smallest turn
            // wins, which is the sharpest one to the right: -90 degrees beats straight on, and
            // straight on beats +90. On a tie the earlier edge stays.
            for (std::size_t i = 0; i < edges.size(); ++i) {
                if (squared(edges[i].start - e) < kToleranceSquared) {
                    const double k = literal::signedAngle(l, edges[i].end - edges[i].start);
                    if (k < key) {
                        key = k;
                        winner = i;
                        reverse = false;
                    }
                }
                if (squared(edges[i].end - e) < kToleranceSquared) {
                    const double k = literal::signedAngle(l, edges[i].start - edges[i].end);
                    if (k < key) {
                        key = k;
                        winner = i;
                        reverse = true;
                    }
                }
            }
            // Each edge is used up when taken, so the walk must end. It goes on through its own
            // start as long as an unused edge meets it there; closure is looked at only when none
            // is left.
            if (winner < edges.size()) {
                if (reverse)
                    edges[winner] = reversed(edges[winner]);
                loop.push_back(edges[winner]);
                trail.push_back(edges[winner]);
                edges.erase(edges.begin() + std::ptrdiff_t(winner));
                continue;
            }
            if (same(loop.front().start, e) || trail.empty())
                break;
            // A dead end: the walk returns along an edge of the trail, then looks for unused edges
            // again from that edge's start.
            double backKey = 6.283185307179586;
            std::size_t back = trail.size();
            for (std::size_t i = 0; i < trail.size(); ++i) {
                if (!same(trail[i].end, e))
                    continue;
                const double k = literal::signedAngle(l, trail[i].start - trail[i].end);
                if (k < backKey) {
                    backKey = k;
                    back = i;
                }
            }
            if (back == trail.size())
                break;
            loop.push_back(reversed(trail[back]));
            // Cutting the trail before that edge keeps it from being walked back twice and makes
            // the retreat finite.
            trail.resize(back);
        }
        // Without this rule an open loop is kept like any other. A dropped one does not count as
        // the outline, so the next loop is still walked as the first.
        if (rules.dropOpenLoops && !same(loop.front().start, loop.back().end)) {
            problems.push_back(openPath(loop));
            continue;
        }
        loops.push_back(loop);
    }
    if (loops.empty()) {
        problems.push_back(quorvel::makeProblem(quorvel::codes::kPathNotClosed));
        return loops;
    }
    // The signed area is used before the turning below, so a first loop walked counterclockwise is
    // reported as well. It stays in the list either way.
    if (loops.front().empty() || clockwiseArea(loops.front()) < 100.0)
        problems.push_back(openPath(loops.front()));
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const double area = clockwiseArea(loops[i]);
        // Afterwards the outline runs clockwise and the other loops run counterclockwise, which
        // keeps the material to the right of each edge. Loops with no area stay as they are.
        if (i == 0 ? area < 0.0 : area > 0.0)
            loops[i] = walkedBack(loops[i]);
    }
    return loops;
}

bool loopInsideLoop(const std::vector<Point2> &p, const std::vector<Point2> &q)
{
    const double big = std::numeric_limits<double>::max();
    Point2 lo(big), hi(-big);
    for (const Point2 &point : q) {
        lo = glm::min(lo, point);
        hi = glm::max(hi, point);
    }
    // Each corner of p must be inside q or within 0.01 of one of its corners. Edges are not
    // compared, so checkHoles() pairs this with anyCross().
    for (const Point2 &point : p) {
        const double x = point.x, y = point.y;
        if (lo.x <= x && x <= hi.x && lo.y <= y && y <= hi.y && !q.empty()) {
            bool inside = false;
            for (std::size_t j = 0; j < q.size(); ++j) {
                const Point2 &qj = q[j], &ql = q[j == 0 ? q.size() - 1 : j - 1];
                // Counts the sides of q to the right of the point; an odd number means inside. In
                // a square from 0 to 10 the point (5,5) passes one side, at x = 10. The first
                // condition also rules out level sides, so the division is never by zero.
                if ((y < qj.y) != (y < ql.y)
                    && x < (y - qj.y) * (ql.x - qj.x) / (ql.y - qj.y) + qj.x)
                    inside = !inside;
            }
            if (inside)
                continue;
        }
        if (x < lo.x - 0.01 || y < lo.y - 0.01 || x > hi.x + 0.01 || y > hi.y + 0.01)
            return false;
        if (std::none_of(q.begin(), q.end(),
                [&](const Point2 &corner) { return squared(corner - point) <= 1e-4; }))
            return false;
    }
    return true;
}

std::vector<std::size_t> checkHoles(
    const Rules &rules, const std::vector<std::vector<Point2>> &loops, quorvel::Problems &problems)
{
    std::vector<std::size_t> drop;
    auto dropped = [&](std::size_t i) { return std::count(drop.begin(), drop.end(), i) > 0; };
    const std::size_t n = loops.size();
    if (n <= 1)
        return drop;
    for (std::size_t i = 1; i < n; ++i) {
        if (dropped(i))
            continue;
        // Loops without corners go without a report.
        if (loops[i].empty()) {
            drop.push_back(i);
            continue;
        }
        if (!loopInsideLoop(loops[i], loops[0]) || anyCross(rules, loops[i], loops[0])) {
            report(quorvel::codes::kOutsideHoleOrCut, loops[i], problems);
            drop.push_back(i);
            continue;
        }
        // The scan continues after loop i has itself been dropped, so i can be listed more than
        // once; prepare() removes repeats.
        for (std::size_t d = i + 1; d < n; ++d) {
            if (dropped(d))
                continue;
            if (loops[d].empty()) {
                drop.push_back(d);
            } else if (anyCross(rules, loops[i], loops[d])) {
                report(quorvel::codes::kIntersectingHoles, loops[d], problems);
                drop.push_back(d);
            } else if (loopInsideLoop(loops[i], loops[d])) {
                report(quorvel::codes::kIntersectingHoles, loops[i], problems);
                drop.push_back(i);
            } else if (loopInsideLoop(loops[d], loops[i])) {
                report(quorvel::codes::kIntersectingHoles, loops[d], problems);
                drop.push_back(d);
            }
        }
    }
    return drop;
}

std::vector<quorvel23::sEdge> prepare(const Rules &rules, const std::vector<Loop> &loops,
    quorvel23::GenerationInfo &info, quorvel::Problems &problems, double width, double height)
{
    std::vector<Loop> working = loops;
    std::vector<quorvel23::sEdge> edges;
    // Each round builds all vertices anew, because dropping a loop shifts the numbers of those
    // after it. A round that drops nothing ends it; the outline, loop 0, is never dropped.
    for (;;) {
        edges.clear();
        info.vertices.clear();
        std::vector<std::vector<Point2>> corners(working.size());
        for (std::size_t i = 0; i < working.size(); ++i) {
            std::vector<std::pair<Point2, Point2>> candidates;
            for (const CutEdge &edge : working[i]) {
                const Point2 d = edge.end - edge.start;
                double length = glm::length(d);
                // An edge without length gets a zero normal instead of NaN.
                if (!(length > 0.0))
                    length = 1.0;
                // The normal points left of the edge: going up by 10 gives (-1,0), which is
                // outwards on a clockwise outline.
                const Point2 n = Point2(-d.y, d.x) / length;
                candidates.emplace_back(edge.start, n);
                candidates.emplace_back(edge.end, n);
            }
            for (auto &candidate : candidates) {
                // The list holds just the loops before this one at this point, so corners that
                // nearly touch an earlier loop take over its exact position.
                for (const quorvel::sVertex &vertex : info.vertices) {
                    const Point2 p(vertex.position.x, vertex.position.y);
                    if (literal::samePoint(rules, p, candidate.first, 0.001)) {
                        candidate.first = p;
                        break;
                    }
                }
            }
            std::vector<std::pair<Point2, Point2>> kept;
            for (std::size_t c = 0; c < candidates.size(); ++c) {
                // The first candidate is compared with the last, which closes the loop. In a
                // closed square each corner appears twice among eight candidates; the one kept is
                // the end of the arriving edge, so the vertex carries that edge's normal.
                const Point2 reference = kept.empty() ? candidates.back().first : kept.back().first;
                if (!literal::samePoint(rules, candidates[c].first, reference, kTolerance))
                    kept.push_back(candidates[c]);
            }
            // A loop smaller than the tolerance shrinks to one corner, and its single edge then
            // runs from that vertex to itself, a lone point.
            if (kept.empty() && !candidates.empty())
                kept.push_back(candidates.back());
            const auto base = std::uint32_t(info.vertices.size());
            for (const auto &[p, n] : kept) {
                quorvel::sVertex vertex;
                vertex.position = glm::vec3(float(p.x), float(p.y), 0.0f);
                vertex.normal = glm::vec3(0.0f, 0.0f, 1.0f);
                vertex.edgeNormal = glm::vec3(float(n.x), float(n.y), 0.0f);
                vertex.uv = textureCoordinate(p, width, height);
                vertex.flatEdgeNormal = n;
                info.vertices.push_back(vertex);
                corners[i].push_back(p);
            }
            const auto k = std::uint32_t(kept.size());
            // The closing edge comes first: with base 4 and three corners the edges are 6->4, 4->5
            // and 5->6.
            if (k > 0)
                edges.push_back({ base + k - 1, base, -1 });
            for (std::uint32_t j = 1; j < k; ++j)
                edges.push_back({ base + j - 1, base + j, -1 });
        }
        std::vector<std::size_t> drop = checkHoles(rules, corners, problems);
        if (drop.empty())
            break;
        // Highest first, so that erasing one loop does not shift the numbers still to be erased;
        // sorting also brings repeats together for unique().
        std::sort(drop.begin(), drop.end(), std::greater<>());
        drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
        for (std::size_t i : drop)
            working.erase(working.begin() + std::ptrdiff_t(i));
    }
    // Read back from the stored vertices, so both lists agree exactly, including the rounding to
    // float.
    info.positions.clear();
    for (const quorvel::sVertex &vertex : info.vertices)
        info.positions.emplace_back(vertex.position.x, vertex.position.y);
    return edges;
}

} // namespace literal
