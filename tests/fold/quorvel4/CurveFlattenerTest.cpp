/*
 * Checks how a cubic piece is turned into points and then into cut edges at different levels of
 * detail. The first tests take CurveFlattener alone: the tolerance it derives, the points it
 * evaluates, and the list it fills, which must lie on a grid of 256 parameter steps. The later
 * ones send a one-piece cut through runStages up to the Input stage and look at the edges and
 * points registered in the finder.
 */
#include "DrawingBuilder.h"

#include "fold/quorvel4/CurveFlattener.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvel4;
using namespace quorvel4test;

namespace {

struct ToleranceCase
{
    double lod;
    double tolerance;
};

void PrintTo(const ToleranceCase &c, std::ostream *out) { *out << "lod " << c.lod; }

class FlatteningTolerance : public ::testing::TestWithParam<ToleranceCase>
{
};

// The static function and a constructed flattener must agree, so the constructor has to apply the
// same limits to the level of detail.
TEST_P(FlatteningTolerance, followsTheLevelOfDetail)
{
    EXPECT_DOUBLE_EQ(CurveFlattener::toleranceFor(GetParam().lod), GetParam().tolerance);
    const CurveFlattener flattener(line({ 0, 0 }, { 10, 0 }), GetParam().lod, 1.0);
    EXPECT_DOUBLE_EQ(flattener.tolerance(), GetParam().tolerance);
}

// The values fit 0.0001 + 0.9999 * (1 - lod)^5 with lod held to 0..1: at 0.5 this is 0.0001 +
// 0.9999 * 0.03125 = 0.031346875. Thus -3 acts as 0 and 7 as 1, while NaN gives the coarsest
// tolerance.
INSTANTIATE_TEST_SUITE_P(PerLevelOfDetail, FlatteningTolerance,
    ::testing::Values(ToleranceCase { 1.0, 0.0001 }, ToleranceCase { 0.75, 0.00107646484375 },
        ToleranceCase { 0.5, 0.031346875 }, ToleranceCase { 0.25, 0.23738095703125 },
        ToleranceCase { 0.0, 1.0 }, ToleranceCase { -3.0, 1.0 }, ToleranceCase { 7.0, 0.0001 },
        ToleranceCase { std::numeric_limits<double>::quiet_NaN(), 1.0 }),
    qv::test::NameFromIndexAnd<&ToleranceCase::lod>());

// The ends must be exact. At 0.5 the weights are 1, 3, 3, 1 over 8: x = (3 * 90 + 90) / 8 = 45 and
// y = (3 * 30 + 3 * 30) / 8 = 22.5.
TEST(CurveFlattener, evaluatesTheCubic)
{
    const quorvel::CubicSegment s { { 0, 0 }, { 0, 30 }, { 90, 30 }, { 90, 0 } };
    const CurveFlattener flattener(s, 0.5, 1.0);
    EXPECT_EQ(flattener.pointAt(0.0), Point2(0, 0));
    EXPECT_EQ(flattener.pointAt(1.0), Point2(90, 0));
    EXPECT_DOUBLE_EQ(flattener.pointAt(0.5).x, 45.0);
    EXPECT_DOUBLE_EQ(flattener.pointAt(0.5).y, 22.5);
}

struct FlattenCase
{
    const char *name;
    quorvel::CubicSegment segment;
    double lod;
    // Both limits count the two end points, so 257 is the full grid of 256 steps.
    std::size_t minimumPoints;
    std::size_t maximumPoints;
};

void PrintTo(const FlattenCase &c, std::ostream *out) { *out << c.name; }

class Flattening : public ::testing::TestWithParam<FlattenCase>
{
};

TEST_P(Flattening, staysOnTheParameterGrid)
{
    const FlattenCase &c = GetParam();
    CurveFlattener flattener(c.segment, c.lod, 1.0);
    // No case starts at this point, so the check of the front proves that flatten drops what the
    // list held before.
    std::vector<Point2> points { { -1, -1 } };
    flattener.flatten(points);
    EXPECT_GE(points.size(), c.minimumPoints);
    EXPECT_LE(points.size(), c.maximumPoints);
    EXPECT_EQ(points.front(), c.segment.start);
    EXPECT_EQ(points.back(), c.segment.end);
    // Every point is the curve at a multiple of 1/256, in increasing order.
    double previous = -1.0;
    for (const Point2 &point : points) {
        bool onGrid = false;
        for (int k = 0; k <= 256 && !onGrid; ++k) {
            // Exact equality is possible because k / 256.0 has no rounding error. Taking the
            // smallest k past the previous one leaves the most room for the points that follow,
            // even where a curve runs back over itself.
            if (k / 256.0 > previous && flattener.pointAt(k / 256.0) == point) {
                onGrid = true;
                previous = k / 256.0;
            }
        }
        EXPECT_TRUE(onGrid) << point.x << ", " << point.y;
    }
}

// The finest quarter circle uses the whole grid: one step of a radius 100 arc still bulges by
// about 0.0005, more than the tolerance of 0.0001.
INSTANTIATE_TEST_SUITE_P(Segments, Flattening,
    ::testing::Values(FlattenCase { "straightLine", line({ 0, 0 }, { 50, 20 }), 1.0, 2, 2 },
        FlattenCase {
            "controlsOnTheChord", { { 0, 0 }, { 10, 0 }, { 40, 0 }, { 50, 0 } }, 1.0, 2, 2 },
        FlattenCase { "longStraightLine", line({ 10, 20 }, { 600, 157 }), 1.0, 2, 2 },
        // Bowed out by 0.00045 pt over 2,000 pt: its controls stray off the chord by a share
        // of less than a millionth, yet past the finest tolerance over that length.
        FlattenCase { "bowedByLessThanAThousandth",
            { { 0, 0 }, { 2000.0 / 3, 6e-4 }, { 4000.0 / 3, 6e-4 }, { 2000, 0 } }, 1.0, 3, 257 },
        // Its controls beyond its ends: the curve runs back along its chord.
        FlattenCase { "runningBack", { { 0, 0 }, { -40, 0 }, { 90, 0 }, { 50, 0 } }, 1.0, 3, 257 },
        FlattenCase { "quarterCircleFinest", quarterArc({ 0, 0 }, 100), 1.0, 257, 257 },
        FlattenCase { "quarterCircleCoarsest", quarterArc({ 0, 0 }, 100), 0.0, 3, 40 },
        FlattenCase {
            "sCurveFinest", { { 0, 0 }, { 0, 300 }, { 300, -300 }, { 300, 0 } }, 1.0, 200, 257 },
        // Shorter than the minimum chord: only its end points, however far it bulges.
        FlattenCase { "shortBulge", { { 0, 0 }, { 0, 80 }, { 0.5, 80 }, { 0.5, 0 } }, 1.0, 2, 2 }),
    [](const auto &row) { return std::string(row.param.name); });

// The limits count edges, one fewer than the points of the same curve: 256 for 257, and 2 to 39
// for 3 to 40.
struct CutCase
{
    const char *name;
    quorvel::CubicSegment segment;
    double lod;
    std::size_t minimumEdges;
    std::size_t maximumEdges;
};

void PrintTo(const CutCase &c, std::ostream *out) { *out << c.name; }

class CutInput : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(CutInput, flattensIntoEdges)
{
    const CutCase &c = GetParam();
    quorvel::DieDrawing drawing;
    drawing.cuts.push_back({ c.segment });
    const auto run = runStages(drawing, c.lod, Stage::Input);
    const std::size_t edges = run->finder->edges().size();
    EXPECT_GE(edges, c.minimumEdges);
    EXPECT_LE(edges, c.maximumEdges);
    // Holds for the cut that yields no edge as well: it is dropped without a problem being
    // reported.
    EXPECT_TRUE(run->problems.empty());
}

INSTANTIATE_TEST_SUITE_P(Segments, CutInput,
    ::testing::Values(CutCase { "straightLongEnough", line({ 0, 0 }, { 1.0, 0 }), 1.0, 1, 1 },
        CutCase { "shortCurve", { { 0, 0 }, { 0, 5 }, { 0.6, 5 }, { 0.6, 0 } }, 1.0, 1, 1 },
        CutCase { "endsTooClose", { { 0, 0 }, { 0, 5 }, { 0.005, 5 }, { 0.005, 0 } }, 1.0, 0, 0 },
        CutCase { "quarterCircleFinest", quarterArc({ 0, 0 }, 100), 1.0, 256, 256 },
        CutCase { "quarterCircleDefault", quarterArc({ 0, 0 }, 100), 0.5, 16, 64 },
        CutCase { "quarterCircleCoarsest", quarterArc({ 0, 0 }, 100), 0.0, 2, 39 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(CutInput, registersTheSegmentEndFirst)
{
    quorvel::DieDrawing drawing;
    drawing.cuts.push_back({ quarterArc({ 0, 0 }, 100) });
    const auto run = runStages(drawing, 1.0, Stage::Input);
    ASSERT_FALSE(run->finder->points().empty());
    // (0, 100) is where the arc ends, so code that relies on point numbers must not expect the
    // start at index 0.
    EXPECT_EQ(run->finder->points()[0].position, Point2(0, 100));
}

} // namespace
