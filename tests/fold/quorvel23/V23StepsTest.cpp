/*
 * Runs the steps that turn drawn folds and cuts into edge lists, and compares what each step keeps
 * with the problems it reports. Folds go through collectEdges and cuts through createCutEdges;
 * edges of both kinds then meet in checkForOverlapping, while the axis check looks at creases
 * alone. Each step is called directly on hand-made input, so a failure points to that step.
 * Engines run with separate Problems lists in the tables, which keeps the findings of one out of
 * the expectations for the other.
 */
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/overlaps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// Crease edges, the overlap check and cut edges of engines V2 and V3, each case with what both
// engines must make of it.
namespace {

using namespace v23test;
using namespace quorvel::codes;
using quorvel23::CutEdge;
using quorvel23::kTolerance;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;
using Codes = std::vector<std::int32_t>;

// One degree in radians, pi / 180.
const double kDegree = 0.017453292519943295;

// Crease edges.

struct CreaseCase
{
    const char *name;
    std::vector<quorvel::Fold> folds;
    // Edges that must remain after repeats and curved folds are dropped, followed by the codes
    // each engine must report, in order.
    std::size_t v2Edges, v3Edges;
    Codes v2, v3;
};

void PrintTo(const CreaseCase &c, std::ostream *out) { *out << c.name; }

class V23CreaseEdges : public ::testing::TestWithParam<CreaseCase>
{
};

// Kept edges and reported codes are checked together, because dropping a crease silently would be
// as wrong as reporting it and keeping it.
TEST_P(V23CreaseEdges, dropRepeatedAndCurvedCreases)
{
    const CreaseCase &c = GetParam();
    quorvel::Problems v2, v3;
    EXPECT_EQ(quorvel23::collectEdges(kV2Rules, c.folds, v2).size(), c.v2Edges);
    EXPECT_EQ(quorvel23::collectEdges(kV3Rules, c.folds, v3).size(), c.v3Edges);
    EXPECT_EQ(codes(v2), c.v2) << describe(v2);
    EXPECT_EQ(codes(v3), c.v3) << describe(v3);
}

// Builds a fold from arbitrary segments, for the cases that need several pieces or a curve in one
// fold. The segments are taken by value and moved, so a temporary list is not copied again.
quorvel::Fold foldOf(std::vector<quorvel::CubicSegment> segments, double angle = 90.0)
{
    return { angle, "name", "0:0 1:90", std::move(segments) };
}

// An offset of 0.009 on both axes is a repeat for V2 but 0.0127 away for V3, which keeps both
// creases and reports nothing. Controls 0.28 off the chord still count as straight; 0.3 is too
// much. One curved piece drops its whole fold: in "straightAndCurvedInOneFold" the only edge left
// is the other crease at y = 50. Folds that are empty or shrink to a point vanish without a
// problem.
INSTANTIATE_TEST_SUITE_P(Folds, V23CreaseEdges,
    ::testing::Values(
        CreaseCase { "drawnTwice", { crease({ 0, 0 }, { 100, 0 }), crease({ 0, 0 }, { 100, 0 }) },
            1, 1, { kOverlappingElements }, { kOverlappingElements } },
        CreaseCase { "drawnOnceEachWay",
            { crease({ 0, 0 }, { 100, 0 }), crease({ 100, 0 }, { 0, 0 }) }, 1, 1,
            { kOverlappingElements }, { kOverlappingElements } },
        CreaseCase { "repeatedInsideOneFold",
            { foldOf({ line({ 0, 0 }, { 50, 0 }), line({ 50, 0 }, { 0, 0 }) }) }, 1, 1,
            { kOverlappingElements }, { kOverlappingElements } },
        CreaseCase { "repeatedJustInsideBothAxes",
            { crease({ 0, 0 }, { 100, 0 }), crease({ 0.009, 0.009 }, { 100.009, 0.009 }) }, 1, 2,
            { kOverlappingElements }, {} },
        CreaseCase { "controlsWithinATenthOfAMillimetre",
            { foldOf({ { { 0, 0 }, { 30, 0.28 }, { 70, -0.28 }, { 100, 0 } } }) }, 1, 1, {}, {} },
        CreaseCase { "controlOffBy0.3",
            { foldOf({ { { 0, 0 }, { 30, 0.3 }, { 70, 0 }, { 100, 0 } } }) }, 0, 0,
            { kCreaseNotStraight }, { kCreaseNotStraight } },
        CreaseCase { "straightAndCurvedInOneFold",
            { foldOf(
                  { line({ 0, 0 }, { 50, 0 }), { { 50, 0 }, { 60, 10 }, { 90, 10 }, { 100, 0 } } }),
                crease({ 0, 50 }, { 100, 50 }) },
            1, 1, { kCreaseNotStraight }, { kCreaseNotStraight } },
        CreaseCase { "withoutSegmentsOrOnlyPoints",
            { foldOf({}), foldOf({ line({ 5, 5 }, { 5, 5 }) }) }, 0, 0, {}, {} }),
    qv::test::NameFromField<&CreaseCase::name>());

// The second piece of the middle fold repeats the first piece of the first fold backwards. The
// earlier edge stays with its angle of -45, so the 30 of the repeat is lost and drawing order
// decides which angle survives.
TEST(V23CreaseEdges, keepFoldOrderAndAngleAndReportWhatTheyDrop)
{
    const std::vector<quorvel::Fold> folds {
        foldOf({ line({ 0, 0 }, { 5, 0 }), line({ 5, 0 }, { 100, 0 }) }, -45.0),
        foldOf({ line({ 0, 10 }, { 100, 10 }), line({ 5, 0 }, { 0, 0 }) }, 30.0),
        foldOf({ { { 0, 20 }, { 10, 25 }, { 20, 25 }, { 30, 20 } }, line({ 0, 30 }, { 9, 30 }) })
    };
    // Nothing here lies near a limit, so both engines must agree in full; a new Problems per pass
    // keeps the counts apart.
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel::Problems problems;
        const auto edges = quorvel23::collectEdges(*rules, folds, problems);
        ASSERT_EQ(edges.size(), 3u);
        EXPECT_EQ(edges[0], (quorvel23::sFoldEdge { { 0, 0 }, { 5, 0 }, -45.0 }));
        EXPECT_EQ(edges[1], (quorvel23::sFoldEdge { { 5, 0 }, { 100, 0 }, -45.0 }));
        EXPECT_EQ(edges[2], (quorvel23::sFoldEdge { { 0, 10 }, { 100, 10 }, 30.0 }));
        ASSERT_EQ(codes(problems), (Codes { kOverlappingElements, kCreaseNotStraight }));
        // The repeat is shorter than 10 pt: its start is highlighted too.
        EXPECT_EQ(
            problems[0]->curves, (std::vector<quorvel::CubicSegment> { line({ 5, 0 }, { 0, 0 }) }));
        EXPECT_EQ(problems[0]->points, (std::vector<Point2> { { 5, 0 } }));
        // The problem carries every segment of the fold, the straight one at y = 30 included,
        // since the fold is dropped as a whole. No start point is highlighted here, although that
        // line is only 9 long.
        EXPECT_EQ(problems[1]->curves, folds[2].segments);
        EXPECT_TRUE(problems[1]->points.empty());
    }
}

struct AxisCase
{
    const char *name;
    double length, degreesOffVertical;
    // The single expectation is named for V3; the function under test takes no rules argument.
    Codes v3;
};

void PrintTo(const AxisCase &c, std::ostream *out) { *out << c.name; }

class V23NearAxis : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(V23NearAxis, warnsAboutLongCreasesJustOffAnAxis)
{
    const AxisCase &c = GetParam();
    const double a = c.degreesOffVertical * kDegree;
    const Point2 from { 20, 20 };
    // Sine and cosine are swapped against the usual order, so that the angle is measured from the
    // vertical. At 0.5 degrees and length 100 the end moves about 0.87 sideways and almost 100 up.
    const Point2 to = from + c.length * Point2(std::sin(a), std::cos(a));
    quorvel::Problems problems;
    quorvel23::checkAlmostAxisAligned({ { from, to, 90.0 } }, problems);
    EXPECT_EQ(codes(problems), c.v3);
    // The problem must carry the crease from end to end in its drawn direction. For rows that
    // expect no warning the loop has nothing to visit.
    for (const auto &problem : problems)
        EXPECT_EQ(problem->segments, (std::vector<Point2> { from, to }));
}

// A crease is reported only when it is long and slightly off: length 9 is too short, and 2 degrees
// is too far off to be a slip. In "exactlyHorizontal" the cosine of 90 degrees comes out near
// 6e-17 rather than 0, so the end is a few 1e-15 too high, and the check must tolerate such
// rounding without a warning.
INSTANTIATE_TEST_SUITE_P(Creases, V23NearAxis,
    ::testing::Values(AxisCase { "halfADegreeOffVertical", 100, 0.5, { kAlmostVertical } },
        AxisCase { "halfADegreeOffHorizontal", 100, 89.5, { kAlmostHorizontal } },
        AxisCase { "exactlyVertical", 100, 0.0, {} },
        AxisCase { "exactlyHorizontal", 100, 90.0, {} }, AxisCase { "nineLong", 9, 0.5, {} },
        AxisCase { "twoDegreesOff", 100, 2.0, {} }),
    qv::test::NameFromField<&AxisCase::name>());

// The overlap check of cuts and creases.

struct OverlapCase
{
    const char *name;
    std::vector<CutEdge> cuts;
    std::vector<quorvel23::sFoldEdge> creases;
    std::vector<Point2> segments; // of every problem, in order, in pairs
    // Highlighted points of all problems joined into one list; empty when no overlapped stretch is
    // short.
    std::vector<Point2> points;
};

void PrintTo(const OverlapCase &c, std::ostream *out) { *out << c.name; }

class V23Overlaps : public ::testing::TestWithParam<OverlapCase>
{
};

TEST_P(V23Overlaps, reportEveryOverlappedStretchOnce)
{
    const OverlapCase &c = GetParam();
    quorvel::Problems problems;
    quorvel23::checkForOverlapping(c.cuts, c.creases, problems);
    // The findings are flattened before comparison, so the table fixes the order of the problems
    // as well as their content. Two points per problem keep the pairs in step.
    std::vector<Point2> segments, points;
    for (const auto &problem : problems) {
        EXPECT_EQ(problem->code, kOverlappingElements);
        EXPECT_EQ(problem->segments.size(), 2u);
        segments.insert(segments.end(), problem->segments.begin(), problem->segments.end());
        points.insert(points.end(), problem->points.begin(), problem->points.end());
    }
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(segments.size(), c.segments.size()) << describe(problems);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        EXPECT_NEAR(segments[i].x, c.segments[i].x, 1e-9) << i;
        EXPECT_NEAR(segments[i].y, c.segments[i].y, 1e-9) << i;
    }
    EXPECT_EQ(points, c.points);
}

quorvel23::sFoldEdge creaseEdge(Point2 a, Point2 b) { return { a, b, 90.0 }; }

INSTANTIATE_TEST_SUITE_P(Edges, V23Overlaps,
    ::testing::Values(OverlapCase { "creaseOnACut", { { { 0, 0 }, { 100, 0 } } },
                          { creaseEdge({ 100, 0 }, { 0, 0 }) }, { { 100, 0 }, { 0, 0 } }, {} },
        OverlapCase { "shortCreaseOnACut", { { { 0, 0 }, { 5, 0 } } },
            { creaseEdge({ 0, 0 }, { 5, 0 }) }, { { 0, 0 }, { 5, 0 } }, { { 0, 0 } } },
        OverlapCase { "creaseOnTheMiddleOfALongerCut", { { { 0, 0 }, { 100, 0 } } },
            { creaseEdge({ 20, 0 }, { 60, 0 }) }, { { 20, 0 }, { 60, 0 } }, {} },
        OverlapCase { "creasePastBothEndsOfAShorterCut", { { { 20, 0 }, { 60, 0 } } },
            { creaseEdge({ 0, 0 }, { 100, 0 }) }, { { 20, 0 }, { 60, 0 } }, {} },
        OverlapCase { "touchingEndToEnd", { { { 0, 0 }, { 50, 0 } } },
            { creaseEdge({ 50, 0 }, { 100, 0 }), creaseEdge({ 49.995, 10 }, { 0, 10 }) }, {}, {} },
        OverlapCase { "overlappingByLessThan0.01", { { { 0, 0 }, { 50, 0 } } },
            { creaseEdge({ 49.995, 0 }, { 100, 0 }) }, {}, {} },
        OverlapCase { "parallel0.01Apart", { { { 0, 0 }, { 50, 0 } } },
            { creaseEdge({ 0, 0.01 }, { 50, 0.01 }) }, {}, {} },
        OverlapCase { "parallel0.005Apart", { { { 0, 0 }, { 50, 0 } } },
            { creaseEdge({ 0, 0.005 }, { 50, 0.005 }) }, { { 0, 0.005 }, { 50, 0.005 } }, {} },
        OverlapCase { "creaseShorterThanATenthOfAMillimetre", { { { 0, 0 }, { 50, 0 } } },
            { creaseEdge({ 10, 0 }, { 10.2, 0 }) }, {}, {} },
        // Cut over cut comes first: the sweep takes the cut edges before the creases.
        OverlapCase { "cutsSweptFirst", { { { 0, 0 }, { 50, 0 } }, { { 0, 20 }, { 50, 20 } } },
            { creaseEdge({ 0, 0 }, { 50, 0 }), creaseEdge({ 0, 20 }, { 50, 20 }) },
            { { 0, 0 }, { 50, 0 }, { 0, 20 }, { 50, 20 } }, {} },
        OverlapCase { "creaseOverTwoCuts", { { { 0, 0 }, { 40, 0 } }, { { 60, 0 }, { 100, 0 } } },
            { creaseEdge({ 0, 0 }, { 100, 0 }) }, { { 0, 0 }, { 40, 0 }, { 60, 0 }, { 100, 0 } },
            {} }),
    qv::test::NameFromField<&OverlapCase::name>());

// The first crease covers x = 20 to 60 of the second. The second is cut into the rest on either
// side, 0 to 20 and 60 to 100, while the shared middle becomes the one problem. With the untouched
// first crease that makes three edges, and both remainders must keep -30, not take 10 from the
// crease that covered them.
TEST(V23Overlaps, splitPiecesKeepTheirCreaseAngle)
{
    quorvel::Problems problems;
    const auto kept = quorvel23::splitOverlaps(
        std::vector<quorvel23::sFoldEdge> {
            { { 20, 0 }, { 60, 0 }, 10.0 }, { { 0, 0 }, { 100, 0 }, -30.0 } },
        problems, quorvel23::makeOverlapProblem);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[1], (quorvel23::sFoldEdge { { 0, 0 }, { 20, 0 }, -30.0 }));
    EXPECT_EQ(kept[2], (quorvel23::sFoldEdge { { 60, 0 }, { 100, 0 }, -30.0 }));
    EXPECT_EQ(codes(problems), (Codes { kOverlappingElements }));
}

// Cut edges.

struct CutCase
{
    const char *name;
    std::vector<quorvel::Path> cuts;
    std::size_t v2Edges, v3Edges;
    Codes v2, v3;
    // Points are compared for the first problem only; for later ones just the code is checked.
    std::vector<Point2> v2Points, v3Points; // of the first problem
};

void PrintTo(const CutCase &c, std::ostream *out) { *out << c.name; }

class V23CutEdges : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(V23CutEdges, diagnoseTheDrawingOnTheWay)
{
    const CutCase &c = GetParam();
    quorvel::Problems v2, v3;
    // The last argument is the level of detail for flattening curves. The rows hold straight
    // pieces, so it has no influence on these counts.
    EXPECT_EQ(quorvel23::createCutEdges(kV2Rules, c.cuts, v2, 0.5).size(), c.v2Edges);
    EXPECT_EQ(quorvel23::createCutEdges(kV3Rules, c.cuts, v3, 0.5).size(), c.v3Edges);
    EXPECT_EQ(codes(v2), c.v2) << describe(v2);
    EXPECT_EQ(codes(v3), c.v3) << describe(v3);
    // front() needs a problem to exist. If one was expected and is missing, the comparison of
    // codes above has already failed.
    if (!v2.empty()) {
        EXPECT_EQ(v2.front()->points, c.v2Points) << describe(v2);
    }
    if (!v3.empty()) {
        EXPECT_EQ(v3.front()->points, c.v3Points) << describe(v3);
    }
}

// Pulls the end of the last side away from the start corner, leaving the outline open by the given
// distance. control2 moves with the end so that the side stays straight and is not flattened as a
// curve.
std::vector<quorvel::Path> rectangleMissing(double by, Point2 direction)
{
    quorvel::Path path = rectangle(0, 0, 100, 100);
    path.back().end = path.back().control2 = Point2(0, 0) + by * direction;
    return { path };
}

// Adds the extra piece as a path of its own, so it doesn't continue the outline before it.
std::vector<quorvel::Path> separate(std::vector<quorvel::Path> cuts, quorvel::Path more)
{
    cuts.push_back(std::move(more));
    return cuts;
}

// Gaps fall into three bands: 0.005 counts as closed, 0.2 as a near miss to report, and 0.3,
// beyond about 0.2835, as a gap left alone. For "stemStopping0.2AboveTheBar" only V3 reports,
// since V2 compares ends with ends and the bar has none nearby. Where both report, V2 highlights
// one point and V3 both ends. Misaligned ends are never joined or used to split an edge, so the
// edge counts stay as drawn.
INSTANTIATE_TEST_SUITE_P(Cuts, V23CutEdges,
    ::testing::Values(CutCase { "rectangle", { rectangle(0, 0, 100, 50) }, 4, 4, {}, {}, {}, {} },
        CutCase { "tJunctionSplitsTheBar",
            { { line({ 0, 0 }, { 100, 0 }) }, { line({ 50, 0 }, { 50, 50 }) } }, 3, 3, {}, {}, {},
            {} },
        CutCase { "crossingCutsSplitEachOther",
            { { line({ 0, 0 }, { 100, 100 }) }, { line({ 0, 100 }, { 100, 0 }) } }, 4, 4, {}, {},
            {}, {} },
        CutCase { "endsMeetingOnly",
            { { line({ 0, 0 }, { 100, 0 }) }, { line({ 100, 0 }, { 100, 50 }) } }, 2, 2, {}, {}, {},
            {} },
        CutCase { "pieceDrawnAgainReversed",
            separate({ rectangle(0, 0, 100, 50) }, { line({ 100, 50 }, { 100, 0 }) }), 4, 4,
            { kOverlappingElements }, { kOverlappingElements }, {}, {} },
        // V2 sees the last corner miss the first; V3 sees each end beside the other's edge.
        CutCase { "closingGapOf0.2", rectangleMissing(0.2, { 0, 1 }), 4, 4, { kMisalignedElements },
            { kMisalignedElements }, { { 0, 0.2 } }, { { 0, 0 }, { 0, 0.2 } } },
        CutCase { "closingGapOf0.005", rectangleMissing(0.005, { 0, 1 }), 4, 4, {}, {}, {}, {} },
        CutCase { "closingGapOf0.3", rectangleMissing(0.3, { 0, 1 }), 4, 4, {}, {}, {}, {} },
        CutCase { "stemStopping0.2AboveTheBar",
            { { line({ 0, 0 }, { 100, 0 }) }, { line({ 50, 0.2 }, { 50, 50 }) } }, 2, 2, {},
            { kMisalignedElements }, {}, { { 50, 0.2 } } },
        CutCase { "cutsEndingNearEachOther",
            { { line({ 0, 0 }, { 50, 0 }) }, { line({ 50.1, 0.1 }, { 100, 0 }) } }, 2, 2,
            { kMisalignedElements }, { kMisalignedElements }, { { 50, 0 } },
            { { 50, 0 }, { 50.1, 0.1 } } },
        CutCase { "tinyPieces",
            { { line({ 0, 0 }, { 0.3, 0 }), line({ 0.3, 0 }, { 0.6, 0 }),
                line({ 0.6, 0 }, { 0.9, 0 }), line({ 0.9, 0 }, { 1.2, 0 }) } },
            4, 4, { kElementsTooSmall }, { kElementsTooSmall }, { { 0.6, 0 } }, { { 0.6, 0 } } },
        CutCase { "noCuts", {}, 0, 0, { kLayoutIsEmpty }, { kLayoutIsEmpty }, {}, {} },
        CutCase { "onlyPoints", { { line({ 5, 5 }, { 5, 5 }) }, {} }, 0, 0, { kLayoutIsEmpty },
            { kLayoutIsEmpty }, {}, {} }),
    qv::test::NameFromField<&CutCase::name>());

TEST(V23CutEdges, splitAtTheMeetingPointAndEndExactlyAtEachPiece)
{
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel::Problems problems;
        const auto edges = quorvel23::createCutEdges(*rules,
            { { line({ 0, 0 }, { 100, 0 }) }, { line({ 50, 50 }, { 50, 0 }) } }, problems, 0.5);
        // The whole list is compared, order included: both halves of the bar come first and keep
        // its direction, then the stem. The stem isn't split, because it meets the bar at its own
        // end.
        EXPECT_EQ(edges,
            (std::vector<CutEdge> {
                { { 0, 0 }, { 50, 0 } }, { { 50, 0 }, { 100, 0 } }, { { 50, 50 }, { 50, 0 } } }));
        EXPECT_TRUE(problems.empty()) << describe(problems);

        // A curve flattened at lod 0.5 ends exactly at its last point.
        const quorvel::CubicSegment arc { { 0, 0 }, { 0, 55.2 }, { 44.8, 100 }, { 100, 100 } };
        const auto curved = quorvel23::createCutEdges(*rules, { { arc } }, problems, 0.5);
        // Guards the access to front() and back(), and shows that the arc was really divided into
        // chords.
        ASSERT_GT(curved.size(), 4u);
        EXPECT_EQ(curved.front().start, arc.start);
        EXPECT_EQ(curved.back().end, arc.end);
        // Compared exactly: each chord has to start on the very point where the one before it
        // ended, or the contour would have tiny gaps.
        for (std::size_t i = 1; i < curved.size(); ++i)
            EXPECT_EQ(curved[i].start, curved[i - 1].end);
    }
}

TEST(V23CutEdges, anEdgeWithoutLengthHasNoLineToMissBeside)
{
    // Without a line every distance to it is undefined; such an edge must not make every end
    // near it "misaligned".
    quorvel::Problems problems;
    // The first end is 0.1 from the edge without length, close enough for a report if that edge
    // had a line. The second lies right on the other edge, which is a meeting and not a miss, so
    // neither may be reported.
    quorvel23::reportEndsBesideEdges({ { 10.1, 10 }, { 50, 50 } },
        { { { 10, 10 }, { 10, 10 } }, { { 40, 50 }, { 60, 50 } } }, problems);
    EXPECT_TRUE(problems.empty()) << describe(problems);
}

TEST(V23CutEdges, tinyPiecesAreReportedWithTheirClustersAndStillCut)
{
    // Two clusters of 0.3 pt pieces 50 pt apart: each centre is highlighted once.
    std::vector<quorvel::Path> cuts;
    // Each path goes 0.3 right and then 0.3 up, so a cluster has extent on both axes and its
    // pieces are joined at a corner.
    for (double x : { 0.0, 50.0 })
        cuts.push_back({ line({ x, 0 }, { x + 0.3, 0 }), line({ x + 0.3, 0 }, { x + 0.3, 0.3 }) });
    quorvel::Problems problems;
    const auto edges = quorvel23::createCutEdges(kV2Rules, cuts, problems, 0.5);
    EXPECT_EQ(edges.size(), 4u);
    // Only the first problem is examined. Its 8 points are the start and end of each of the 4
    // pieces, and reporting them doesn't remove them from the edges counted above.
    ASSERT_EQ(codes(problems).front(), kElementsTooSmall);
    EXPECT_EQ(problems.front()->segments.size(), 8u);
    ASSERT_EQ(problems.front()->points.size(), 2u);
    // The centre is the middle of the box around the cluster: x runs from 0 to 0.3, giving 0.15.
    // Averaging the midpoints of the two pieces, 0.15 and 0.3, would give 0.225 instead.
    EXPECT_NEAR(problems.front()->points[0].x, 0.15, 1e-12);
    EXPECT_NEAR(problems.front()->points[1].x, 50.15, 1e-12);
}

} // namespace
