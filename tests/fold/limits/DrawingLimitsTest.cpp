#include "fold/limits/drawingLimits.h"
#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/fold/support/Drawings.h"
#include "tests/fold/support/HostileDrawings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using quorvel::DrawingMeasures;

// The sheet alone: four edges and its crease.
constexpr std::size_t kSheetEdges = 5;
// The most pieces one curve flattens into: parameters on a grid of 1/256. The wild curves give
// that many at the default level of detail and finer.
constexpr std::size_t kPiecesPerWildCurve = 256;

std::vector<std::int32_t> codedProblems(const quorvel::Snapshot &snapshot)
{
    std::vector<std::int32_t> codes;
    for (const auto &problem : snapshot.problems) {
        if (problem->code != 0)
            codes.push_back(problem->code);
    }
    return codes;
}

std::size_t vertexCount(const quorvel::Snapshot &snapshot)
{
    std::size_t vertices = 0;
    for (const auto &geometry : snapshot.geometries)
        vertices += geometry->vertices.size();
    return vertices;
}

std::shared_ptr<const quorvel::Snapshot> fold(
    quorvel::QuorvelVersion version, quorvel::DieDrawing drawing, double lod = 0.5)
{
    quorvel::FoldingParameters parameters;
    parameters.lod = lod;
    parameters.thickness = 1.0;
    return quorvel::createEngine(
        version, std::make_shared<const quorvel::DieDrawing>(std::move(drawing)), parameters)
        ->snapshot();
}

struct MeasureCase
{
    const char *name;
    std::function<quorvel::DieDrawing()> drawing;
    double lod;
    DrawingMeasures expected;
};

void PrintTo(const MeasureCase &c, std::ostream *out) { *out << c.name; }

class DrawingMeasuresTest : public ::testing::TestWithParam<MeasureCase>
{
};

// Near pairs depend on the grid that finds them; they have tests of their own below.
TEST_P(DrawingMeasuresTest, countsEdgesCreasesAndCrossings)
{
    const MeasureCase &c = GetParam();
    const DrawingMeasures measured = quorvel::measureDrawing(c.drawing(), c.lod);
    EXPECT_EQ(measured.flattenedEdges, c.expected.flattenedEdges);
    EXPECT_EQ(measured.creaseSegments, c.expected.creaseSegments);
    EXPECT_EQ(measured.crossings, c.expected.crossings);
}

using quorvel::kMostCreaseSegments;
using quorvel::kMostCrossings;
using quorvel::kMostFlattenedEdges;
using quorvel::kMostNearPairs;

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingMeasuresTest,
    ::testing::Values(
        // A crease ending on a cut, pieces meeting end to end and lines that merely touch
        // are no crossings.
        MeasureCase { "sheet", [] { return foldtest::sheetWithCrossings(0); }, 0.5,
            { kSheetEdges + 100, 101, 0 } },
        MeasureCase { "latticeAtTheLimit",
            [] { return foldtest::sheetWithCrossings(kMostCrossings); }, 0.5,
            { kSheetEdges + 100 + kMostCrossings / 100, 1 + 100 + kMostCrossings / 100,
                kMostCrossings } },
        // Counting stops one past the limit.
        MeasureCase { "latticeFarPastTheLimit",
            [] { return foldtest::sheetWithCrossings(100 * 100); }, 0.5,
            { kSheetEdges + 200, 201, kMostCrossings + 1 } },
        MeasureCase { "creaseOfManySegments",
            [] { return foldtest::sheetWithCreaseSegments(kMostCreaseSegments); }, 0.5,
            { kSheetEdges - 1 + kMostCreaseSegments, kMostCreaseSegments, 0 } },
        // Past the crease limit nothing else is counted.
        MeasureCase { "creaseOfTooManySegments",
            [] { return foldtest::sheetWithCreaseSegments(kMostCreaseSegments + 1); }, 0.5,
            { kMostCreaseSegments + 1, kMostCreaseSegments + 1, 0 } },
        MeasureCase { "bottomOfManySegments", [] { return foldtest::sheetWithCutSegments(1000); },
            0.5, { kSheetEdges - 1 + 1000, 1, 0 } },
        // Each loop crosses itself once.
        MeasureCase { "wildCurvesDefault", [] { return foldtest::sheetWithWildCurves(10); }, 0.5,
            { kSheetEdges + 10 * kPiecesPerWildCurve, 1, 10 } },
        MeasureCase { "wildCurvesFine", [] { return foldtest::sheetWithWildCurves(10); }, 1.0,
            { kSheetEdges + 10 * kPiecesPerWildCurve, 1, 10 } }),
    [](const ::testing::TestParamInfo<MeasureCase> &row) { return std::string(row.param.name); });

// Real dielines measure far below every limit, even at the finest level of detail.
TEST(DrawingLimits, realDielinesStayFarBelowEveryLimit)
{
    for (const char *name : { "tuck-end-box.json", "curved-cut.json", "near-miss-sheet.json",
             ":/samples/30x30 Pizza Box.json" }) {
        SCOPED_TRACE(name);
        const DrawingMeasures measured = quorvel::measureDrawing(foldtest::loadLayout(name), 1.0);
        EXPECT_LT(measured.flattenedEdges * 100, kMostFlattenedEdges);
        EXPECT_LT(measured.creaseSegments * 100, kMostCreaseSegments);
        EXPECT_LT(measured.crossings * 100, kMostCrossings);
        EXPECT_LT(measured.nearPairs * 100, kMostNearPairs);
    }
}

// Every copy of a line piled on itself is near every other: 6,000 copies make some 18 million
// pairs, 7,000 some 24 million, past the limit, where counting stops.
TEST(DrawingLimits, linesPiledOnEachOtherCountAsNearPairs)
{
    const DrawingMeasures under = quorvel::measureDrawing(foldtest::sheetWithPiledLines(6000), 0.5);
    EXPECT_GE(under.nearPairs, 6000u * 5999u / 2);
    EXPECT_LT(under.nearPairs, kMostNearPairs);
    EXPECT_EQ(under.crossings, 0u);
    EXPECT_EQ(quorvel::checkDrawingLimits(foldtest::sheetWithPiledLines(6000), 0.5), nullptr);

    const DrawingMeasures past = quorvel::measureDrawing(foldtest::sheetWithPiledLines(7000), 0.5);
    EXPECT_EQ(past.nearPairs, kMostNearPairs + 1);
    EXPECT_EQ(past.flattenedEdges, kSheetEdges + 7000);
    const quorvel::ProblemPtr problem
        = quorvel::checkDrawingLimits(foldtest::sheetWithPiledLines(7000), 0.5);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->code, quorvel::codes::kDielineTooComplex);
    EXPECT_EQ(problem->detail, "it holds more than 20000000 pairs of lines close together");
}

// An 800 pt square whose bottom side has 50,002 notches cut into 400 pt of it, each 10 pt long and
// slanted so that it comes within reach of some 1,200 of its neighbours: some 30 million near
// pairs. Counting stops one past the limit, however many more pairs the drawing holds.
TEST(DrawingLimits, overlappingNotchesStopTheCountAtItsLimit)
{
    quorvel::DieDrawing drawing;
    drawing.width = drawing.height = 820.0;
    const quorvel::Point2 corners[] { { 10, 10 }, { 810, 10 }, { 810, 810 }, { 10, 810 } };
    const auto line = [](quorvel::Point2 a, quorvel::Point2 b) {
        return quorvel::Path { { a, a, b, b } };
    };
    for (int side = 0; side < 4; ++side)
        drawing.cuts.push_back(line(corners[side], corners[(side + 1) % 4]));
    const int notches = 50002;
    for (int i = 0; i < notches; ++i) {
        const double x = 15.0 + 400.0 * i / notches;
        drawing.cuts.push_back(line({ x, 10 }, { x + 5, 20 }));
    }

    const DrawingMeasures measured = quorvel::measureDrawing(drawing, 0.5);
    EXPECT_EQ(measured.nearPairs, kMostNearPairs + 1);
    EXPECT_EQ(measured.flattenedEdges, std::size_t(4 + notches));
    const quorvel::ProblemPtr problem = quorvel::checkDrawingLimits(drawing, 0.5);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->detail, "it holds more than 20000000 pairs of lines close together");
}

struct LimitCase
{
    const char *name;
    std::function<quorvel::DieDrawing(bool past)> drawing; // at the limit, or one past it
    const char *detail; // what the problem says the drawing holds more of
};

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.name; }

// The sheet with exactly `pairs` near pairs: a pile of copies of one line beside it, each copy
// near every other, and the rest as pairs of short lines drawn twice, each pair apart from
// everything else, above the pile (up to 700 of them).
quorvel::DieDrawing sheetWithNearPairs(std::size_t pairs)
{
    const std::size_t own
        = quorvel::measureDrawing(foldtest::sheetWithPiledLines(0), 0.5).nearPairs;
    std::size_t copies = 0;
    while (own + (copies + 1) * copies / 2 <= pairs)
        ++copies;
    quorvel::DieDrawing drawing = foldtest::sheetWithPiledLines(copies);
    for (std::size_t i = own + copies * (copies - 1) / 2; i < pairs; ++i) {
        const quorvel::Point2 a { 2.0 + 2.0 * double(i % 90), 170.0 + 2.0 * double(i / 90) };
        const quorvel::Path twice { { a, a, a + quorvel::Point2(1, 0),
            a + quorvel::Point2(1, 0) } };
        drawing.cuts.push_back(twice);
        drawing.cuts.push_back(twice);
    }
    return drawing;
}

// The near pairs are counted exactly, whichever way they are made.
TEST(DrawingLimits, theNearPairsOfAPileAndOfSeparatePairsAddUp)
{
    for (const std::size_t pairs : { std::size_t(100), std::size_t(4000) })
        EXPECT_EQ(quorvel::measureDrawing(sheetWithNearPairs(pairs), 0.5).nearPairs, pairs);
}

const LimitCase kLimits[] = {
    { "crossings", [](bool past) { return foldtest::sheetWithCrossings(kMostCrossings + past); },
        "it holds more than 4000 crossings of lines" },
    { "creaseSegments",
        [](bool past) { return foldtest::sheetWithCreaseSegments(kMostCreaseSegments + past); },
        "it holds more than 5000 crease segments" },
    { "flattenedEdges",
        [](bool past) {
            return foldtest::sheetWithCutSegments(kMostFlattenedEdges - kSheetEdges + 1 + past);
        },
        "it holds more than 250000 segments once its curves are flattened" },
    { "nearPairs", [](bool past) { return sheetWithNearPairs(kMostNearPairs + past); },
        "it holds more than 20000000 pairs of lines close together" },
};

class DrawingLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(DrawingLimitTest, aDrawingAtTheLimitPassesAndOnePastItIsTooComplex)
{
    EXPECT_EQ(quorvel::checkDrawingLimits(GetParam().drawing(false), 0.5), nullptr);
    const quorvel::ProblemPtr problem = quorvel::checkDrawingLimits(GetParam().drawing(true), 0.5);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->code, quorvel::codes::kDielineTooComplex);
    EXPECT_EQ(problem->detail, GetParam().detail);
}

INSTANTIATE_TEST_SUITE_P(Limits, DrawingLimitTest, ::testing::ValuesIn(kLimits),
    [](const ::testing::TestParamInfo<LimitCase> &row) { return std::string(row.param.name); });

// Every engine, at the edge of the crossing limit: the lattice beside the sheet at the limit
// leaves the sheet to fold; one crossing more and the engine folds nothing and says why.
class EngineLimitTest : public ::testing::TestWithParam<quorvel::QuorvelVersion>
{
};

TEST_P(EngineLimitTest, foldsAtTheCrossingLimitAndRefusesOnePastIt)
{
    const auto atLimit = fold(GetParam(), foldtest::sheetWithCrossings(kMostCrossings));
    const std::vector<std::int32_t> found = codedProblems(*atLimit);
    EXPECT_EQ(std::count(found.begin(), found.end(), quorvel::codes::kDielineTooComplex), 0);
    EXPECT_GT(vertexCount(*atLimit), 0u);

    const auto past = fold(GetParam(), foldtest::sheetWithCrossings(kMostCrossings + 1));
    EXPECT_EQ(
        codedProblems(*past), std::vector<std::int32_t> { quorvel::codes::kDielineTooComplex });
    EXPECT_EQ(vertexCount(*past), 0u);
}

// Past the other limits too, whatever the engine, nothing is folded.
TEST_P(EngineLimitTest, refusesDrawingsPastEveryOtherLimit)
{
    for (const auto &drawing : { foldtest::sheetWithCreaseSegments(kMostCreaseSegments + 1),
             foldtest::sheetWithCutSegments(kMostFlattenedEdges),
             foldtest::sheetWithWildCurves(kMostFlattenedEdges / kPiecesPerWildCurve + 1),
             foldtest::sheetWithPiledLines(7000) }) {
        const auto past = fold(GetParam(), drawing);
        EXPECT_EQ(
            codedProblems(*past), std::vector<std::int32_t> { quorvel::codes::kDielineTooComplex });
        EXPECT_EQ(vertexCount(*past), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineLimitTest,
    ::testing::Values(quorvel::V1, quorvel::V2, quorvel::V3, quorvel::V4),
    [](const ::testing::TestParamInfo<quorvel::QuorvelVersion> &row) {
        return "V" + std::to_string(int(row.param) + 1);
    });

} // namespace
