/*
 * Checks the outline stages of V2 and V3 one at a time and then in sequence. buildLoops turns
 * loose cut edges into walks, the outline before its holes; checkHoles lists the holes that must
 * go; prepare leaves those out and turns the remaining corners into vertices and indexed edges.
 * Tables of cases run under both engines' rules, with separate expected values where the engines
 * may differ. The last tests run the whole sequence, and each engine's own named entries for it.
 */
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"
#include "fold/quorvel23/steps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

// Loops, the hole check and outline preparation of engines V2 and V3, each case with what both
// engines must make of it.
namespace {

using namespace v23test;
using namespace quorvel::codes;
using quorvel23::CutEdge;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;
using Codes = std::vector<std::int32_t>;
using Corners = std::vector<Point2>;

std::vector<CutEdge> operator+(std::vector<CutEdge> a, const std::vector<CutEdge> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Loops.

struct LoopCase
{
    const char *name;
    std::vector<CutEdge> edges;
    std::vector<std::size_t> v2Sizes, v3Sizes; // edges per loop
    // Positive for a clockwise loop, negative for a hole walked the other way, 0 for a path walked
    // there and back.
    std::vector<double> v2Areas, v3Areas; // signed area per loop
    Codes v2, v3;
};

void PrintTo(const LoopCase &c, std::ostream *out) { *out << c.name; }

class V23Loops : public ::testing::TestWithParam<LoopCase>
{
};

void expectLoops(const quorvel23::Rules &rules, const std::vector<CutEdge> &edges,
    const std::vector<std::size_t> &sizes, const std::vector<double> &areas, const Codes &expected)
{
    // buildLoops takes the edges it uses out of the list it is given, so it works on a copy and
    // the case stays whole for the other engine.
    std::vector<CutEdge> pool = edges;
    quorvel::Problems problems;
    const auto loops = quorvel23::buildLoops(rules, pool, problems);
    std::vector<std::size_t> found;
    for (const auto &loop : loops) {
        found.push_back(loop.size());
        // Neighbouring edges must share a point exactly, not just within a tolerance. The join
        // from the last edge back to the first is left out, because V2 can close a loop over a
        // small gap.
        for (std::size_t i = 1; i < loop.size(); ++i)
            EXPECT_EQ(loop[i].start, loop[i - 1].end) << "a chain of exact ends";
    }
    EXPECT_EQ(found, sizes);
    ASSERT_EQ(loops.size(), areas.size());
    for (std::size_t i = 0; i < loops.size(); ++i)
        EXPECT_NEAR(quorvel23::signedArea(loops[i]), areas[i], 1e-9) << "loop " << i;
    EXPECT_EQ(codes(problems), expected) << describe(problems);
}

TEST_P(V23Loops, walkTheOutlineAndItsHoles)
{
    const LoopCase &c = GetParam();
    {
        SCOPED_TRACE("V2");
        expectLoops(kV2Rules, c.edges, c.v2Sizes, c.v2Areas, c.v2);
    }
    {
        SCOPED_TRACE("V3");
        expectLoops(kV3Rules, c.edges, c.v3Sizes, c.v3Areas, c.v3);
    }
}

std::vector<CutEdge> uShape()
{
    return { { { 0, 0 }, { 100, 0 } }, { { 100, 0 }, { 100, 100 } }, { { 100, 100 }, { 0, 100 } } };
}

// A rectangle whose last edge stops a quarter point off its start on both axes: the same point
// in V2, which closes the loop but walked it counter-clockwise from its leftmost point (a
// negative area before the loop is turned round); 0.354 pt away in V3, which walks back along
// the whole path.
std::vector<CutEdge> quarterPointGap()
{
    auto edges = rectangleEdges(0, 0, 100, 50);
    edges.back().end = { 0.25, 0.25 };
    return edges;
}

// rectangleEdges takes opposite corners, so the hole from (20, 10) to (40, 30) is 20 x 20 and
// gives -400. The open U is walked there and back: 3 edges become 6, with area 0. The slit is
// walked the same way but is no problem inside a closed outline. The 9 x 9 square closes and is
// still reported. In quarterPointGap V2 loses a sliver of 0.25 * 50 / 2 = 6.25 along the left
// side, leaving 4993.75, while V3 walks 2 * 4 edges.
INSTANTIATE_TEST_SUITE_P(Edges, V23Loops,
    ::testing::Values(LoopCase { "rectangle", rectangleEdges(0, 0, 100, 50), { 4 }, { 4 }, { 5000 },
                          { 5000 }, {}, {} },
        LoopCase { "rectangleWithAHole",
            rectangleEdges(0, 0, 100, 50) + rectangleEdges(20, 10, 40, 30), { 4, 4 }, { 4, 4 },
            { 5000, -400 }, { 5000, -400 }, {}, {} },
        LoopCase { "nineByNine", rectangleEdges(0, 0, 9, 9), { 4 }, { 4 }, { 81 }, { 81 },
            { kPathNotClosed }, { kPathNotClosed } },
        LoopCase {
            "openU", uShape(), { 6 }, { 6 }, { 0 }, { 0 }, { kPathNotClosed }, { kPathNotClosed } },
        LoopCase { "slitInsideAPanel",
            rectangleEdges(0, 0, 100, 50) + std::vector<CutEdge> { { { 40, 20 }, { 60, 20 } } },
            { 4, 2 }, { 4, 2 }, { 5000, 0 }, { 5000, 0 }, {}, {} },
        LoopCase { "degenerateEdgesOnly", { { { 0, 0 }, { 0.1, 0.1 } }, { { 5, 5 }, { 5, 5.2 } } },
            {}, {}, {}, {}, { kPathNotClosed }, { kPathNotClosed } },
        LoopCase { "quarterPointGap", quarterPointGap(), { 4 }, { 8 }, { 5000 - 0.25 * 50 / 2 },
            { 0 }, { kPathNotClosed }, { kPathNotClosed } }),
    qv::test::NameFromField<&LoopCase::name>());

// Pins the walk itself, which sizes and areas cannot show. Of the two leftmost corners the lower
// one is the start, and going up from it first is clockwise with y up. Both loops together use all
// 8 edges, so the list ends up empty.
TEST(V23Loops, startAtTheLeftmostPointAndWalkClockwise)
{
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        std::vector<CutEdge> edges = rectangleEdges(0, 0, 100, 50) + rectangleEdges(20, 10, 40, 30);
        quorvel::Problems problems;
        const auto loops = quorvel23::buildLoops(*rules, edges, problems);
        ASSERT_EQ(loops.size(), 2u);
        EXPECT_TRUE(edges.empty());
        EXPECT_EQ(loops[0],
            (quorvel23::Loop { { { 0, 0 }, { 0, 50 } }, { { 0, 50 }, { 100, 50 } },
                { { 100, 50 }, { 100, 0 } }, { { 100, 0 }, { 0, 0 } } }));
        // The hole is walked the other way, arriving first at its leftmost point.
        EXPECT_EQ(loops[1].front().end, Point2(20, 10));
        EXPECT_LT(quorvel23::signedArea(loops[1]), 0.0);
    }
}

// The U's problem holds 6 walked edges with 2 points each, 12 in all, and its points are the two
// free ends. deadEnds finds the same two, in the same order, from the loop alone.
TEST(V23Loops, openPathsGiveTheirDeadEnds)
{
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        std::vector<CutEdge> edges = uShape();
        quorvel::Problems problems;
        const auto loops = quorvel23::buildLoops(*rules, edges, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0]->points, (std::vector<Point2> { { 0, 0 }, { 0, 100 } }));
        EXPECT_EQ(problems[0]->segments.size(), 12u);
        EXPECT_EQ(quorvel23::deadEnds(loops[0]), problems[0]->points);

        // About 0.14 pt long, this edge is too short to make a loop, so the problem has nothing to
        // highlight.
        std::vector<CutEdge> degenerate { { { 0, 0 }, { 0.1, 0.1 } } };
        problems.clear();
        EXPECT_TRUE(quorvel23::buildLoops(*rules, degenerate, problems).empty());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_TRUE(problems[0]->points.empty() && problems[0]->segments.empty());
        EXPECT_EQ(degenerate.size(), 1u) << "an edge no loop takes stays";
    }
    EXPECT_TRUE(quorvel23::deadEnds({}).empty());
    EXPECT_EQ(quorvel23::deadEnds({ { { 1, 2 }, { 3, 4 } } }),
        (std::vector<Point2> { { 1, 2 }, { 3, 4 } }));
}

// The hole check.

const Corners kOutline { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 } };

Corners square(double x, double y, double side)
{
    return { { x, y }, { x + side, y }, { x + side, y + side }, { x, y + side } };
}

struct HoleCase
{
    const char *name;
    std::vector<Corners> loops;
    // Indices into loops. A loop enclosed by several others is listed once for each, so code that
    // removes loops by this list must take each index only once.
    std::vector<std::size_t> drop;
    Codes problems;
    std::size_t highlighted; // loop whose edges the first problem holds
};

void PrintTo(const HoleCase &c, std::ostream *out) { *out << c.name; }

class V23Holes : public ::testing::TestWithParam<HoleCase>
{
};

TEST_P(V23Holes, dropHolesOutsideCrossingOrNested)
{
    const HoleCase &c = GetParam();
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel::Problems problems;
        EXPECT_EQ(quorvel23::checkHoles(*rules, c.loops, problems), c.drop);
        EXPECT_EQ(codes(problems), c.problems) << describe(problems);
        if (problems.empty())
            continue;
        const Corners &loop = c.loops[c.highlighted];
        // Segments are stored as pairs of points, one pair per edge, and the last edge leads back
        // to the start: with 4 corners, k = 3 ends at loop[0].
        ASSERT_EQ(problems[0]->segments.size(), 2 * loop.size());
        for (std::size_t k = 0; k < loop.size(); ++k) {
            EXPECT_EQ(problems[0]->segments[2 * k], loop[k]);
            EXPECT_EQ(problems[0]->segments[2 * k + 1], loop[(k + 1) % loop.size()]);
        }
    }
}

// A corner on the outline's left edge passes, while one on the right edge counts as outside. Of
// two crossing holes the later goes; of two nested ones the inner goes, whichever comes first. In
// holeInsideTwoLaterHoles the squares span 30 to 35, 25 to 45 and 20 to 60: loop 1 lies in both
// others and loop 2 in loop 3, which gives 1, 1, 2. An empty loop is dropped without a problem.
INSTANTIATE_TEST_SUITE_P(Loops, V23Holes,
    ::testing::Values(HoleCase { "outlineOnly", { kOutline }, {}, {}, 0 },
        HoleCase { "holeInside", { kOutline, square(20, 20, 10) }, {}, {}, 0 },
        HoleCase { "cornerTouchingTheOutlinesCorner",
            { kOutline, { { 0.005, 0.005 }, { 20, 10 }, { 10, 20 } } }, {}, {}, 0 },
        HoleCase {
            "cornerOnTheLeftEdge", { kOutline, { { 0, 50 }, { 20, 40 }, { 20, 60 } } }, {}, {}, 0 },
        HoleCase { "cornerOnTheRightEdge", { kOutline, { { 100, 50 }, { 80, 40 }, { 80, 60 } } },
            { 1 }, { kOutsideHoleOrCut }, 1 },
        HoleCase {
            "partlyOutside", { kOutline, square(90, 40, 20) }, { 1 }, { kOutsideHoleOrCut }, 1 },
        HoleCase { "crossingHoles", { kOutline, square(20, 20, 20), square(30, 30, 20) }, { 2 },
            { kIntersectingHoles }, 2 },
        HoleCase { "holeInsideALaterHole", { kOutline, square(30, 30, 5), square(20, 20, 30) },
            { 1 }, { kIntersectingHoles }, 1 },
        HoleCase { "laterHoleInsideAHole", { kOutline, square(20, 20, 30), square(30, 30, 5) },
            { 2 }, { kIntersectingHoles }, 2 },
        HoleCase { "holeInsideTwoLaterHoles",
            { kOutline, square(30, 30, 5), square(25, 25, 20), square(20, 20, 40) }, { 1, 1, 2 },
            { kIntersectingHoles, kIntersectingHoles, kIntersectingHoles }, 1 },
        HoleCase { "emptyLoop", { kOutline, {}, square(20, 20, 10) }, { 1 }, {}, 0 }),
    qv::test::NameFromField<&HoleCase::name>());

// The tolerance holds around corners, not along edges: (100.009, 100) is 0.009 pt from a corner
// and counts as inside, while (100.005, 50) is even nearer to an edge and does not. An empty loop
// is inside kOutline, but a loop with a corner is not inside an empty one.
TEST(V23Holes, containmentCountsCornersWithinAHundredthOfAPoint)
{
    EXPECT_TRUE(quorvel::loopInsideLoop({}, kOutline));
    EXPECT_TRUE(quorvel::loopInsideLoop({ { 50, 50 } }, kOutline));
    EXPECT_TRUE(quorvel::loopInsideLoop({ { 100.009, 100 } }, kOutline));
    EXPECT_FALSE(quorvel::loopInsideLoop({ { 100.02, 100 } }, kOutline));
    EXPECT_FALSE(quorvel::loopInsideLoop({ { 100.005, 50 } }, kOutline));
    EXPECT_FALSE(quorvel::loopInsideLoop({ { 1, 1 } }, {}));
}

// Outline preparation.

struct OutlineCase
{
    const char *name;
    std::vector<quorvel23::Loop> loops;
    std::size_t v2Vertices, v3Vertices;
    std::size_t v2Edges, v3Edges;
};

void PrintTo(const OutlineCase &c, std::ostream *out) { *out << c.name; }

class V23Prepare : public ::testing::TestWithParam<OutlineCase>
{
};

// The last corner is joined to the first, so the loop is closed and has as many edges as corners;
// no corners give an empty loop.
quorvel23::Loop loopThrough(const Corners &corners)
{
    quorvel23::Loop loop;
    for (std::size_t k = 0; k < corners.size(); ++k)
        loop.push_back({ corners[k], corners[(k + 1) % corners.size()] });
    return loop;
}

TEST_P(V23Prepare, weldsMergesAndJoinsTheCorners)
{
    const OutlineCase &c = GetParam();
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        const bool v2 = rules == &kV2Rules;
        SCOPED_TRACE(v2 ? "V2" : "V3");
        quorvel23::GenerationInfo info;
        quorvel::Problems problems;
        const auto edges = quorvel23::prepare(*rules, c.loops, info, problems, 200, 100);
        EXPECT_EQ(info.vertices.size(), v2 ? c.v2Vertices : c.v3Vertices);
        EXPECT_EQ(edges.size(), v2 ? c.v2Edges : c.v3Edges);
        // The two lists run in parallel: one index names the same corner in both, and the edges'
        // from and to point into them.
        ASSERT_EQ(info.positions.size(), info.vertices.size());
        for (const auto &edge : edges) {
            EXPECT_LT(edge.from, info.vertices.size());
            EXPECT_LT(edge.to, info.vertices.size());
            EXPECT_EQ(edge.third, -1);
        }
    }
}

// (0.05, 0) merges with (0, 0) in both engines, so 5 corners give 4 vertices. (0.25, 0.25) is
// 0.354 pt away, which only V2 merges. A loop that collapses still leaves 1 vertex and 1 edge. Of
// the nested holes loop 1 is listed twice for removal; taking it out twice would cost another loop
// and leave fewer than 4 + 4 = 8 vertices.
INSTANTIATE_TEST_SUITE_P(Loops, V23Prepare,
    ::testing::Values(OutlineCase { "rectangle", { loopThrough(kOutline) }, 4, 4, 4, 4 },
        OutlineCase { "cornerCloserThanATenthOfAMillimetre",
            { loopThrough({ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0.05, 0 } }) }, 4, 4,
            4, 4 },
        OutlineCase { "collapsedToOneCorner",
            { loopThrough({ { 0, 0 }, { 0.1, 0 }, { 0.1, 0.1 } }) }, 1, 1, 1, 1 },
        OutlineCase { "cornersAQuarterPointApartOnBothAxes",
            { loopThrough({ { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0.25, 0.25 } }) }, 4,
            5, 4, 5 },
        OutlineCase { "holeOutsideRemoved",
            { loopThrough(kOutline), loopThrough(square(150, 20, 10)),
                loopThrough(square(20, 20, 10)) },
            8, 8, 8, 8 },
        OutlineCase { "nestedHolesRemovedOnce",
            { loopThrough(kOutline), loopThrough(square(30, 30, 5)),
                loopThrough(square(25, 25, 20)), loopThrough(square(20, 20, 40)) },
            8, 8, 8, 8 }),
    qv::test::NameFromField<&OutlineCase::name>());

TEST(V23Prepare, sharedCornersTakeTheEarlierLoopsCoordinates)
{
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel23::GenerationInfo info;
        quorvel::Problems problems;
        const auto edges = quorvel23::prepare(*rules,
            { loopThrough(kOutline), loopThrough({ { 0.0005, 0.0005 }, { 20, 10 }, { 10, 20 } }) },
            info, problems, 100, 100);
        ASSERT_EQ(info.vertices.size(), 7u) << describe(problems);
        EXPECT_TRUE(problems.empty()) << describe(problems);
        // The hole's corner became the outline's (0, 0) exactly, in a vertex of its own.
        int atOrigin = 0;
        for (const Point2 &p : info.positions)
            atOrigin += p == Point2(0, 0) ? 1 : 0;
        EXPECT_EQ(atOrigin, 2);
        // Each loop's edges close: the last corner back to the first, then in order.
        EXPECT_EQ(edges[0], (quorvel23::sEdge { 3, 0, -1 }));
        EXPECT_EQ(edges[1], (quorvel23::sEdge { 0, 1, -1 }));
        EXPECT_EQ(edges[4], (quorvel23::sEdge { 6, 4, -1 }));
    }
}

// With the middle loop gone, the hole that stays must take indices 4 to 7, right after the
// outline's 0 to 3, or its edges would point past the end of the vertices.
TEST(V23Prepare, removedLoopsCloseUpTheIndicesAndKeepTheirProblems)
{
    quorvel23::GenerationInfo info;
    quorvel::Problems problems;
    const auto edges = quorvel23::prepare(kV3Rules,
        { loopThrough(kOutline), loopThrough(square(150, 20, 10)),
            loopThrough(square(20, 20, 10)) },
        info, problems, 200, 100);
    EXPECT_EQ(codes(problems), (Codes { kOutsideHoleOrCut }));
    ASSERT_EQ(edges.size(), 8u);
    EXPECT_EQ(edges[4], (quorvel23::sEdge { 7, 4, -1 }));
    EXPECT_EQ(info.positions[4], Point2(30, 20)); // the hole's corners from its second on
}

// u is x / width and v is 1 - y / height, so v runs down from the top of the canvas: y = 50 at
// height 100 gives 0.5. A side of zero length gives 0 for its coordinate, where a plain division
// would give NaN or infinity.
struct UvCase
{
    const char *name;
    double width, height;
    Point2 corner;
    glm::vec2 uv;
};

void PrintTo(const UvCase &c, std::ostream *out) { *out << c.name; }

class V23PrepareUv : public ::testing::TestWithParam<UvCase>
{
};

TEST_P(V23PrepareUv, mapsTheCanvasWithoutNaN)
{
    const UvCase &c = GetParam();
    const Corners corners { c.corner, c.corner + Point2(0, 50), c.corner + Point2(50, 50),
        c.corner + Point2(50, 0) };
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel23::GenerationInfo info;
        quorvel::Problems problems;
        quorvel23::prepare(*rules, { loopThrough(corners) }, info, problems, c.width, c.height);
        // Without this flag a corner missing from the vertices would pass unnoticed, because its
        // comparison would not run.
        bool found = false;
        for (const quorvel::sVertex &vertex : info.vertices) {
            EXPECT_TRUE(std::isfinite(vertex.uv.x) && std::isfinite(vertex.uv.y));
            if (vertex.position.x == float(c.corner.x) && vertex.position.y == float(c.corner.y)) {
                EXPECT_EQ(vertex.uv, c.uv);
                found = true;
            }
        }
        EXPECT_TRUE(found);
    }
}

INSTANTIATE_TEST_SUITE_P(Canvas, V23PrepareUv,
    ::testing::Values(UvCase { "topLeft", 200, 100, { 0, 100 }, { 0.0f, 0.0f } },
        UvCase { "bottomRight", 200, 100, { 200, 0 }, { 1.0f, 1.0f } },
        UvCase { "zeroWidth", 0, 100, { 0, 50 }, { 0.0f, 0.5f } },
        UvCase { "zeroHeight", 200, 0, { 100, 0 }, { 0.5f, 0.0f } },
        UvCase { "noCanvas", 0, 0, { 10, 10 }, { 0.0f, 0.0f } }),
    qv::test::NameFromField<&UvCase::name>());

// The first edge runs up from (0, 0), direction (0, 1), and has (-1, 0) on its left; the next runs
// right and has (0, 1). On a clockwise outline these normals point outwards.
TEST(V23PrepareUv, edgeNormalsAreTheLeftNormalsOfTheEdgesEndingThere)
{
    quorvel23::GenerationInfo info;
    quorvel::Problems problems;
    quorvel23::prepare(kV2Rules, { loopThrough(kOutline) }, info, problems, 100, 100);
    // Corners in order (0, 100), (100, 100), (100, 0), (0, 0): each after the edge into it.
    ASSERT_EQ(info.vertices.size(), 4u);
    EXPECT_EQ(info.positions[0], Point2(0, 100));
    EXPECT_EQ(info.vertices[0].flatEdgeNormal, Point2(-1, 0));
    EXPECT_EQ(info.vertices[1].flatEdgeNormal, Point2(0, 1));
    EXPECT_EQ(info.vertices[1].edgeNormal, glm::vec3(0, 1, 0));
    EXPECT_EQ(info.vertices[1].normal, glm::vec3(0, 0, 1));
}

// The steps in the engines' order.

TEST(V23Generation, noCreasesIsTheFirstProblemAndOnlyV3WarnsNearTheAxes)
{
    quorvel::DieDrawing drawing;
    drawing.width = 200;
    drawing.height = 200;
    // A single line is no closed outline either, so other problems may follow; the missing creases
    // have to come before them.
    drawing.cuts = { { line({ 0, 0 }, { 100, 0 }) } };
    for (const auto *rules : { &kV2Rules, &kV3Rules }) {
        quorvel23::GenerationInfo info;
        quorvel::Problems problems;
        quorvel23::runOutlineSteps(*rules, drawing, 0.5, info, problems);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front()->code, kNoCreaseLines);
        EXPECT_TRUE(problems.front()->points.empty() && problems.front()->segments.empty());
    }

    drawing.cuts = { rectangle(0, 0, 200, 200) };
    // The crease leans 0.5 pt over 100, about 0.29 degrees off vertical. It also ends in the
    // middle of the sheet, which these steps let pass: line ends are checked in the grouping.
    drawing.folds = { crease({ 100, 0 }, { 100.5, 100 }) };
    quorvel23::GenerationInfo info;
    quorvel::Problems v2, v3;
    quorvel23::runOutlineSteps(kV2Rules, drawing, 0.5, info, v2);
    const auto steps = quorvel23::runOutlineSteps(kV3Rules, drawing, 0.5, info, v3);
    EXPECT_EQ(codes(v2), Codes {}) << describe(v2);
    EXPECT_EQ(codes(v3), Codes { kAlmostVertical }) << describe(v3);
    // The crease starts on the bottom edge, yet the outline still has 4 edges, because
    // mergeAndSplit makes the splits later.
    EXPECT_EQ(steps.cutEdges.size(), 4u);
    EXPECT_EQ(steps.creaseEdges.size(), 1u);
    EXPECT_EQ(steps.loops.size(), 1u);
    EXPECT_EQ(steps.outline.size(), 4u);
}

TEST(V23Generation, eachEnginesNamedStepsRunItsOwnRules)
{
    quorvel::DieDrawing drawing;
    drawing.width = drawing.height = 200;
    drawing.cuts = { rectangle(0, 0, 200, 200) };
    drawing.folds = { crease({ 100, 0 }, { 100.5, 100 }) };
    quorvel23::GenerationInfo info2;
    quorvel23::GenerationInfo info3;
    quorvel::Problems v2, v3;
    // These entries take no rules argument. The leaning crease shows which rules ran, since only
    // V3's report it.
    const auto steps2 = quorvel2::generateOutline(drawing, 0.5, info2, v2);
    const auto steps3 = quorvel3::generateOutline(drawing, 0.5, info3, v3);
    EXPECT_EQ(codes(v2), Codes {});
    EXPECT_EQ(codes(v3), Codes { kAlmostVertical });
    EXPECT_EQ(steps2.loops, steps3.loops);

    // The step entries under the engines' own names.
    v2.clear();
    // The order matters: the overlap check needs the cut edges, and buildLoops takes them out of
    // the list. All steps add to v2, so the check for an empty list at the end covers each of
    // them.
    std::vector<quorvel23::CutEdge> edges = quorvel2::lines::create(drawing.cuts, v2, 0.5);
    const auto folds = quorvel2::collectEdges(drawing.folds, v2);
    quorvel23::checkForOverlapping(edges, folds, v2);
    const auto loops = quorvel2::buildLoops(edges, v2);
    EXPECT_TRUE(quorvel23::deadEnds(loops.front()).empty());
    EXPECT_TRUE(quorvel2::checkHoles({ kOutline }, v2).empty());
    EXPECT_EQ(quorvel2::prepare(loops, info2, v2, 200, 200).size(), 4u);
    v3.clear();
    quorvel23::checkAlmostAxisAligned(quorvel3::collectEdges(drawing.folds, v3), v3);
    EXPECT_EQ(codes(v3), Codes { kAlmostVertical });
    EXPECT_TRUE(v2.empty()) << describe(v2);
}

} // namespace
