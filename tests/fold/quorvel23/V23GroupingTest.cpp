/*
 * Runs the outline steps on one fixed rectangle, then checks what grouping makes of the folds
 * drawn on it, under V2's rules and under V3's. The merge tests call mergeAndSplit and then
 * addCrossings, which needs the merged lines and adds to the same vertices and outline. The
 * validation tests go through group and look at the lines it keeps and the problems it reports.
 * Each engine starts from a freshly prepared rectangle, because splitting changes the data in
 * place.
 */
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/outlineSteps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

// Crease grouping and crease line validation of engines V2 and V3, each case with what both
// engines make of it.
namespace {

using namespace v23test;
using namespace quorvel::codes;
using quorvel23::kDegreesToRadians;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;
using quorvel23::sFoldEdge;
using Codes = std::vector<std::int32_t>;

// The outline of a 200 x 100 pt rectangle on a 300 x 300 pt canvas, prepared, with the folds'
// crease edges.
struct Prepared
{
    quorvel23::GenerationInfo info;
    quorvel23::OutlineSteps steps;
    quorvel::Problems problems;
};

// The canvas is larger than the rectangle, so x = 50 has the texture coordinate 50 / 300, not 50 /
// 200. Problems from the outline steps stay in the result, apart from the list a test hands to
// group.
Prepared prepareRectangle(const quorvel23::Rules &rules, const std::vector<quorvel::Fold> &folds)
{
    quorvel::DieDrawing drawing;
    drawing.width = 300;
    drawing.height = 300;
    drawing.cuts = { rectangle(0, 0, 200, 100) };
    drawing.folds = folds;
    Prepared prepared;
    prepared.steps
        = quorvel23::runOutlineSteps(rules, drawing, 0.5, prepared.info, prepared.problems);
    return prepared;
}

// An edge from a vertex to itself marks a crossing inside the rectangle: it has a place in the
// outline's list but joins nothing.
std::size_t lonePoints(const std::vector<quorvel23::sEdge> &outline)
{
    return std::size_t(std::count_if(
        outline.begin(), outline.end(), [](const quorvel23::sEdge &e) { return e.from == e.to; }));
}

// Merging, outline splits and crossings.

struct MergeCase
{
    const char *name;
    std::vector<quorvel::Fold> folds;
    std::size_t lines; // after merging and splitting
    std::size_t vertices; // of the outline's vertices after the crossings (4 before)
    std::size_t lonePoints;
};

void PrintTo(const MergeCase &c, std::ostream *out) { *out << c.name; }

class V23Merge : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(V23Merge, joinsContinuingEdgesAndSplitsTheOutlineWhereLinesMeetIt)
{
    const MergeCase &c = GetParam();
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        Prepared p = prepareRectangle(*engine.rules, c.folds);
        ASSERT_EQ(p.info.vertices.size(), 4u);
        const std::vector<sFoldEdge> lines
            = quorvel23::mergeAndSplit(*engine.rules, p.info, p.steps.outline, p.steps.creaseEdges);
        EXPECT_EQ(lines.size(), c.lines);
        quorvel23::addCrossings(*engine.rules, p.info, p.steps.outline, lines, 300, 300);
        EXPECT_EQ(p.info.vertices.size(), c.vertices);
        EXPECT_EQ(p.info.positions.size(), c.vertices);
        // A split turns one edge into two around its new vertex, and a crossing brings one vertex
        // with one edge, so both counts grow together.
        EXPECT_EQ(p.steps.outline.size(), c.vertices); // one edge per vertex, lone points too
        EXPECT_EQ(lonePoints(p.steps.outline), c.lonePoints);
        if (c.lonePoints > 0) {
            EXPECT_EQ(p.steps.outline.front().from, p.steps.outline.front().to);
        }
    }
}

// Here edges merge when their angles are equal and one starts where the other ends; two that both
// start at (50, 50) stay apart, as do 90 and 90.5 degrees. The end at y = 0.2 is near enough to
// split the bottom edge: 4 + 1 = 5 vertices. Three creases through (50, 50) share one crossing,
// and (0, 0) is already a corner, so 4 corners, 5 other ends and 1 crossing make 10.
INSTANTIATE_TEST_SUITE_P(Creases, V23Merge,
    ::testing::Values(
        MergeCase { "sameAngleOneAfterTheOther",
            { crease({ 50, 0 }, { 50, 50 }), crease({ 50, 50 }, { 50, 100 }) }, 1, 6, 0 },
        MergeCase { "angles90And90.5",
            { crease({ 50, 0 }, { 50, 50 }), crease({ 50, 50 }, { 50, 100 }, 90.5) }, 2, 6, 0 },
        MergeCase { "secondDrawnBackwards",
            { crease({ 50, 50 }, { 50, 0 }), crease({ 50, 50 }, { 50, 100 }) }, 2, 6, 0 },
        MergeCase {
            "endATenthOfAMillimetreOffAnEdge", { crease({ 50, 0.2 }, { 50, 50 }) }, 1, 5, 0 },
        MergeCase { "cornerToCorner", { crease({ 0, 0 }, { 200, 100 }) }, 1, 4, 0 },
        MergeCase { "twoCrossing",
            { crease({ 50, 0 }, { 50, 100 }), crease({ 0, 50 }, { 200, 50 }) }, 2, 9, 1 },
        MergeCase { "threeThroughOnePoint",
            { crease({ 50, 0 }, { 50, 100 }), crease({ 0, 50 }, { 200, 50 }),
                crease({ 0, 0 }, { 100, 100 }) },
            3, 10, 1 }),
    qv::test::NameFromField<&MergeCase::name>());

// The line grown from the last crease comes out first, so the -45 degree crease at x = 150 is
// lines[0]. Angles are compared exactly, which pins the conversion to a plain product with
// kDegreesToRadians.
TEST(V23Grouping, keepsSeedOrderAndStoresAnglesInRadians)
{
    for (const Engine &engine : { kV2, kV3 }) {
        Prepared p = prepareRectangle(*engine.rules,
            { crease({ 50, 0 }, { 50, 100 }, 90), crease({ 150, 0 }, { 150, 100 }, -45) });
        const auto lines
            = quorvel23::mergeAndSplit(*engine.rules, p.info, p.steps.outline, p.steps.creaseEdges);
        ASSERT_EQ(lines.size(), 2u) << engine.name;
        EXPECT_EQ(lines[0].angle, -45 * kDegreesToRadians) << engine.name; // seeds from the back
        EXPECT_EQ(lines[1].angle, 90 * kDegreesToRadians) << engine.name;
        EXPECT_EQ(lines[0].start, Point2(150, 0)) << engine.name;
    }
}

// The crease meets the bottom and top edges at x = 50, so the new vertices follow the 4 corners at
// indices 4 and 5. The position is kept twice, as a float in the vertex and as a double in
// positions.
TEST(V23Grouping, splitVertexInterpolatesTheEdgeItSplits)
{
    Prepared p = prepareRectangle(kV2Rules, { crease({ 50, 0 }, { 50, 100 }) });
    quorvel23::mergeAndSplit(kV2Rules, p.info, p.steps.outline, p.steps.creaseEdges);
    ASSERT_EQ(p.info.vertices.size(), 6u);
    for (std::size_t v = 4; v < 6; ++v) {
        const quorvel::sVertex &vertex = p.info.vertices[v];
        EXPECT_FLOAT_EQ(vertex.position.x, 50.0f);
        EXPECT_FLOAT_EQ(vertex.uv.x, float(50.0 / 300.0));
        EXPECT_FLOAT_EQ(glm::length(vertex.normal), 1.0f);
        EXPECT_EQ(p.info.positions[v].x, 50.0);
    }
}

// Validation of the line ends.

struct ValidationCase
{
    const char *name;
    std::vector<quorvel::Fold> folds;
    std::size_t v2Lines, v3Lines;
    Codes v2, v3; // the problems of the grouping, in order
};

void PrintTo(const ValidationCase &c, std::ostream *out) { *out << c.name; }

class V23Validation : public ::testing::TestWithParam<ValidationCase>
{
};

TEST_P(V23Validation, keepsTheLinesWhoseEndsAreHeld)
{
    const ValidationCase &c = GetParam();
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        Prepared p = prepareRectangle(*engine.rules, c.folds);
        quorvel::Problems problems;
        const auto lines = quorvel23::group(
            *engine.rules, p.info, p.steps.outline, problems, p.steps.creaseEdges, 300, 300);
        // Engines are told apart by the address of their rules, so a copy of kV2Rules would be
        // checked against V3's results.
        const bool v2 = engine.rules == &kV2Rules;
        EXPECT_EQ(lines.size(), v2 ? c.v2Lines : c.v3Lines);
        EXPECT_EQ(codes(problems), v2 ? c.v2 : c.v3) << describe(problems);
    }
}

// An end on the outline is held; one in the open is not, even where it touches the middle of
// another line, as in tJunctionInside. fourMeetingInside keeps all 4, since each starts at (100,
// 50) with the others and ends on the outline. The 0.1 pt gap from x = 99.95 to 100.05 costs both
// lines in either engine, and V2 also reports two near misses. In overlappingStretch the pieces 0
// to 50, 50 to 150 and 150 to 200 give one invalid line each.
INSTANTIATE_TEST_SUITE_P(Creases, V23Validation,
    ::testing::Values(
        ValidationCase { "outlineToOutline", { crease({ 50, 0 }, { 50, 100 }) }, 1, 1, {}, {} },
        ValidationCase { "endATenthOfAMillimetreFromACorner", { crease({ 0.2, 0 }, { 200, 100 }) },
            1, 1, { kCreaseLineIssue }, { kCreaseLineIssue } },
        ValidationCase { "endInTheOpen", { crease({ 50, 0 }, { 50, 50 }) }, 0, 0,
            { kInvalidCreaseLine }, { kInvalidCreaseLine } },
        ValidationCase { "tJunctionInside",
            { crease({ 0, 50 }, { 200, 50 }), crease({ 50, 0 }, { 50, 50 }) }, 1, 1,
            { kInvalidCreaseLine }, { kInvalidCreaseLine } },
        ValidationCase { "collinearWithATenthOfAPointBetween",
            { crease({ 0, 50 }, { 99.95, 50 }), crease({ 100.05, 50 }, { 200, 50 }) }, 0, 0,
            { kCreaseLineIssue, kCreaseLineIssue, kInvalidCreaseLine, kInvalidCreaseLine },
            { kInvalidCreaseLine, kInvalidCreaseLine } },
        ValidationCase { "fourMeetingInside",
            { crease({ 100, 50 }, { 100, 0 }), crease({ 100, 50 }, { 200, 50 }),
                crease({ 100, 50 }, { 100, 100 }), crease({ 100, 50 }, { 0, 50 }) },
            4, 4, {}, {} },
        // The overlapped stretch goes; the pieces left meet the other line end to end at a
        // different angle, which holds no end.
        ValidationCase { "overlappingStretch",
            { crease({ 0, 50 }, { 200, 50 }), crease({ 50, 50 }, { 150, 50 }, 45) }, 0, 0,
            { kOverlappingElements, kInvalidCreaseLine, kInvalidCreaseLine, kInvalidCreaseLine },
            { kOverlappingElements, kInvalidCreaseLine, kInvalidCreaseLine, kInvalidCreaseLine } }),
    qv::test::NameFromField<&ValidationCase::name>());

// A near miss is shown as a pair of points, the crease's end first and the corner it lies close to
// second. Segments take two points each, so V3's 2 are one line.
TEST(V23Validation, nearMissesCarryTheirEngineHighlights)
{
    for (const Engine &engine : { kV2, kV3 }) {
        Prepared p = prepareRectangle(*engine.rules, { crease({ 0.2, 0 }, { 200, 100 }) });
        quorvel::Problems problems;
        quorvel23::group(
            *engine.rules, p.info, p.steps.outline, problems, p.steps.creaseEdges, 300, 300);
        ASSERT_EQ(problems.size(), 1u) << engine.name;
        EXPECT_EQ(problems[0]->points, (std::vector<Point2> { { 0.2, 0 }, { 0, 0 } }))
            << engine.name;
        // V3 also shows the line.
        EXPECT_EQ(problems[0]->segments.size(), engine.rules == &kV2Rules ? 0u : 2u);
    }
    // An end in the open has no partner to show, so points holds that end alone, and both engines
    // give the whole dropped line as the segment.
    for (const Engine &engine : { kV2, kV3 }) {
        Prepared p = prepareRectangle(*engine.rules, { crease({ 50, 0 }, { 50, 50 }) });
        quorvel::Problems problems;
        quorvel23::group(
            *engine.rules, p.info, p.steps.outline, problems, p.steps.creaseEdges, 300, 300);
        ASSERT_EQ(problems.size(), 1u) << engine.name;
        EXPECT_EQ(problems[0]->points, (std::vector<Point2> { { 50, 50 } })) << engine.name;
        EXPECT_EQ(problems[0]->segments, (std::vector<Point2> { { 50, 0 }, { 50, 50 } }));
    }
}

} // namespace
