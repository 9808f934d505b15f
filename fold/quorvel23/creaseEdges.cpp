/*
 * Makes crease edges from folds in two passes, adding a problem for each repeat or curve it leaves
 * out. The first pass takes out segments met before, in the same fold or an earlier one, so the
 * second judges just what remains of each fold. The second removes degenerate curves and then
 * takes or rejects the fold as a whole. The axis check runs on finished edges and changes none of
 * them.
 */
#include "fold/quorvel23/creaseEdges.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/CurveSet.h"
#include "fold/quorvel23/primitives.h"

#include <cmath>

namespace quorvel23 {

namespace {

constexpr double kSmallDuplicates = 10.0;
constexpr double kShortestWarned = 100.0; // squared length
constexpr double kOnAxis = 0.01;
constexpr double kOneDegree = 0.017453292519943295;
constexpr double kHalfPi = 1.5707963267948966;

struct KeptFold
{
    double angle;
    std::vector<quorvel::CubicSegment> segments;
};

} // namespace

// The list must not be empty, because its first piece may be read for the point; collectEdges and
// distinctPieces both test for that before calling.
quorvel::ProblemPtr duplicatesProblem(const std::vector<quorvel::CubicSegment> &duplicates)
{
    auto problem = quorvel::makeProblem(quorvel::codes::kOverlappingElements);
    problem->addCurves(duplicates);
    if (diagonal(curvesBounds(duplicates)) < kSmallDuplicates)
        problem->addPoint(duplicates.front().start);
    return problem;
}

std::vector<sFoldEdge> collectEdges(
    const Rules &rules, const std::vector<quorvel::Fold> &folds, quorvel::Problems &problems)
{
    // One set serves all folds: when two folds share a segment, the first keeps it with its own
    // angle, even if the later fold's angle differs.
    CurveSet seen(rules);
    std::vector<KeptFold> kept;
    for (const quorvel::Fold &fold : folds) {
        if (fold.segments.empty())
            continue;
        KeptFold accepted { fold.angle, {} };
        std::vector<quorvel::CubicSegment> duplicates;
        for (const quorvel::CubicSegment &segment : fold.segments) {
            if (seen.contains(segment)) {
                duplicates.push_back(segment);
            } else {
                accepted.segments.push_back(segment);
                seen.add(segment);
            }
        }
        if (!duplicates.empty())
            problems.push_back(duplicatesProblem(duplicates));
        if (!accepted.segments.empty())
            kept.push_back(std::move(accepted));
    }

    std::vector<sFoldEdge> edges;
    for (KeptFold &fold : kept) {
        // A fold left empty here passes the straightness loop and gives neither an edge nor a
        // problem.
        removeDegenerateCurves(fold.segments);
        bool straight = true;
        for (const quorvel::CubicSegment &s : fold.segments) {
            if (!edgeAlongEdge(s.start, s.end, s.control1, s.control2)) {
                straight = false;
                break;
            }
        }
        if (!straight) {
            auto problem = quorvel::makeProblem(quorvel::codes::kCreaseNotStraight);
            problem->addCurves(fold.segments);
            problems.push_back(problem);
            continue;
        }
        for (const quorvel::CubicSegment &s : fold.segments)
            edges.push_back({ s.start, s.end, fold.angle });
    }
    return edges;
}

void checkAlmostAxisAligned(const std::vector<sFoldEdge> &edges, quorvel::Problems &problems)
{
    for (const sFoldEdge &edge : edges) {
        const Point2 d = edge.end - edge.start;
        if (d.x * d.x + d.y * d.y < kShortestWarned)
            continue;
        if (std::abs(d.x) < kOnAxis || std::abs(d.y) < kOnAxis)
            continue;
        // The inner abs calls fold all directions into 0 to 90 degrees. An edge of (100, 1) lies
        // 0.57 degrees off and is almost horizontal; (100, 2) lies 1.15 degrees off and passes.
        const double a = std::abs(std::atan2(std::abs(d.y), std::abs(d.x)));
        std::int32_t code = 0;
        if (std::abs(a - kHalfPi) < kOneDegree)
            code = quorvel::codes::kAlmostVertical;
        else if (a < kOneDegree)
            code = quorvel::codes::kAlmostHorizontal;
        if (code == 0)
            continue;
        auto problem = quorvel::makeProblem(code);
        problem->addSegment(edge.start, edge.end);
        problems.push_back(problem);
    }
}

} // namespace quorvel23
