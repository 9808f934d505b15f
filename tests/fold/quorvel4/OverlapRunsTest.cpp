// A crease lying along cuts, on them or nearer than the snapping distance (0.01 pt), is dropped
// where it lies on them and reported once for each stretch over cuts that follow on from one
// another, that stretch highlighted: whatever the turn of the side, however many cuts the side
// and segments the crease was drawn in, and on sides traced with noise.
#include "DrawingBuilder.h"

#include "bench/common/Dielines.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/planarGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Named, not anonymous: the unity build puts this file beside the others of its folder.
namespace overlaprunstest {

using quorvel::DieDrawing;
using quorvel::Point2;
using quorvel4test::GraphRun;
using quorvel4test::Stage;

constexpr double kPi = 3.141592653589793;
// The side: 512 cuts 0.25 pt long along y = 0 from x = 0 to 128, each its own path. Binary
// fractions, so that a crease 0.01 pt off the side is exactly that far from it.
constexpr double kCut = 0.25;
constexpr int kCuts = 512;

// Turned counter-clockwise about the origin; a quarter turn exactly.
Point2 turned(const Point2 &p, double degrees)
{
    if (degrees == 90.0)
        return { -p.y, p.x };
    const double angle = degrees * kPi / 180.0;
    return { p.x * std::cos(angle) - p.y * std::sin(angle),
        p.x * std::sin(angle) + p.y * std::cos(angle) };
}

using Stretch = std::pair<double, double>; // from and to, in x along the side

struct RunCase
{
    const char *name;
    double offset; // of the crease from the side, in pt
    double from; // the crease's ends, in x along the side
    double to;
    std::vector<Stretch> gaps; // stretches of the side without cuts
    std::vector<Stretch> runs; // the stretches reported, in order along the crease
    double creaseKept; // the length of the crease left, in pt
};

void PrintTo(const RunCase &c, std::ostream *out) { *out << c.name; }

struct TurnedCase
{
    RunCase run;
    double degrees;
};

void PrintTo(const TurnedCase &c, std::ostream *out)
{
    *out << c.run.name << " at " << c.degrees << " degrees";
}

bool inGap(double x, const std::vector<Stretch> &gaps)
{
    for (const Stretch &gap : gaps) {
        if (x >= gap.first && x < gap.second)
            return true;
    }
    return false;
}

DieDrawing sideWithCrease(const RunCase &c, double degrees)
{
    DieDrawing drawing;
    for (int i = 0; i < kCuts; ++i) {
        if (!inGap(i * kCut, c.gaps))
            drawing.cuts.push_back({ quorvel4test::line(
                turned({ i * kCut, 0.0 }, degrees), turned({ (i + 1) * kCut, 0.0 }, degrees)) });
    }
    drawing.folds.push_back(quorvel4test::crease(
        turned({ c.from, c.offset }, degrees), turned({ c.to, c.offset }, degrees)));
    return drawing;
}

double creaseLength(const GraphRun &run)
{
    double length = 0.0;
    const auto &points = run.finder->points();
    for (const auto &crease : run.finder->creases())
        length += std::sqrt(quorvel4::squaredDistance(
            points[crease.first.first].position, points[crease.first.second].position));
    return length;
}

void expectNear(const Point2 &actual, const Point2 &expected, double within, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, within) << what;
    EXPECT_NEAR(actual.y, expected.y, within) << what;
}

// One problem for each stretch, its segment and points the stretch's ends on the side (`within`
// of them: an end of the crease off the side is taken onto it by its distance from the cut's
// start).
void expectRuns(
    const GraphRun &run, const std::vector<std::pair<Point2, Point2>> &stretches, double within)
{
    const auto overlaps = run.withCode(quorvel::codes::kOverlappingElements);
    ASSERT_EQ(overlaps.size(), stretches.size());
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        SCOPED_TRACE("stretch " + std::to_string(k));
        ASSERT_EQ(overlaps[k]->segments.size(), 2u);
        ASSERT_EQ(overlaps[k]->points.size(), 2u);
        expectNear(overlaps[k]->segments[0], stretches[k].first, within, "segment start");
        expectNear(overlaps[k]->segments[1], stretches[k].second, within, "segment end");
        expectNear(overlaps[k]->points[0], stretches[k].first, within, "first point");
        expectNear(overlaps[k]->points[1], stretches[k].second, within, "last point");
    }
}

class CreaseAlongCut : public ::testing::TestWithParam<TurnedCase>
{
};

TEST_P(CreaseAlongCut, isReportedOnceForEachStretchOverCutsThatFollowOnFromOneAnother)
{
    const RunCase &c = GetParam().run;
    const double degrees = GetParam().degrees;
    const DieDrawing drawing = sideWithCrease(c, degrees);
    const auto run = quorvel4test::runStages(drawing, 0.5, Stage::Input);
    std::vector<std::pair<Point2, Point2>> stretches;
    for (const Stretch &stretch : c.runs)
        stretches.emplace_back(
            turned({ stretch.first, 0.0 }, degrees), turned({ stretch.second, 0.0 }, degrees));
    expectRuns(*run, stretches, c.offset > 0.0 ? 1e-3 : 1e-9);
    EXPECT_NEAR(creaseLength(*run), c.creaseKept, 1e-6);
    EXPECT_EQ(run->finder->edges().size() - run->finder->creases().size(), drawing.cuts.size());
}

const RunCase kOffsets[] = {
    { "onTheCut", 0.0, 8.125, 119.875, {}, { { 8.125, 119.875 } }, 0.0 },
    { "nearerThanTheSnappingDistance", 0.005, 8.125, 119.875, {}, { { 8.125, 119.875 } }, 0.0 },
    { "justPastIt", 0.0101, 8.125, 119.875, {}, {}, 111.75 },
    { "wellPastIt", 0.02, 8.125, 119.875, {}, {}, 111.75 },
    // Off the side's end for its first 31.875 pt: that part stays, ending where the cut begins.
    { "forPartOfItsLength", 0.005, -31.875, 64.125, {}, { { 0.0, 64.125 } },
        std::hypot(31.875, 0.005) },
    { "overASideWithGaps", 0.005, 8.125, 103.875, { { 16, 32 }, { 48, 64 }, { 80, 96 } },
        { { 8.125, 16 }, { 32, 48 }, { 64, 80 }, { 96, 103.875 } }, 48.0 },
};

std::vector<TurnedCase> turnedCases(const std::vector<RunCase> &cases, std::vector<double> turns)
{
    std::vector<TurnedCase> result;
    for (const RunCase &c : cases) {
        for (const double degrees : turns)
            result.push_back({ c, degrees });
    }
    return result;
}

std::string caseName(const ::testing::TestParamInfo<TurnedCase> &info)
{
    return std::string(info.param.run.name) + "_"
        + std::to_string(int(std::lround(info.param.degrees)));
}

INSTANTIATE_TEST_SUITE_P(Turns, CreaseAlongCut,
    ::testing::ValuesIn(turnedCases(
        std::vector<RunCase>(std::begin(kOffsets), std::end(kOffsets)), { 0, 13, 45, 90 })),
    caseName);

// Exactly at the snapping distance the crease is not nearer than it: only where the distance
// comes out exact, along an axis and with a crease 64 pt long.
INSTANTIATE_TEST_SUITE_P(AtTheSnappingDistance, CreaseAlongCut,
    ::testing::ValuesIn(
        turnedCases({ { "exactlyAtIt", 0.01, 8.125, 72.125, {}, {}, 64.0 } }, { 0, 90 })),
    caseName);

// A side traced with noise, as one path of many short segments: its points stray across it by
// up to 0.002 pt (its cuts, shorter than 0.1 mm, keep within a degree of the crease), and between
// x = 60 and 68 by 0.02 to 0.03 pt to one side and the other in turn, so that the crease crosses
// every cut there. The crease lies on the side up to 60 and from 68.
TEST(CreaseAlongCut, tracedWithNoiseIsReportedOnceOnEitherSideOfWhereItCrosses)
{
    for (const double degrees : { 0.0, 13.0 }) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        std::minstd_rand random(11);
        std::uniform_real_distribution<double> calm(-0.002, 0.002), rough(0.02, 0.03);
        std::vector<Point2> points;
        for (int i = 0; i <= kCuts; ++i) {
            const double x = i * kCut;
            const double stray = x > 60 && x < 68 ? (i % 2 ? 1 : -1) * rough(random) : calm(random);
            points.push_back(turned({ x, i == 0 || i == kCuts ? 0.0 : stray }, degrees));
        }
        DieDrawing drawing;
        drawing.cuts.push_back(quorvel4test::polyline(points));
        const Point2 from = turned({ 8.125, 0 }, degrees), to = turned({ 119.875, 0 }, degrees);
        drawing.folds.push_back(quorvel4test::crease(from, to));
        const auto run = quorvel4test::runStages(drawing, 0.5, Stage::Input);

        const auto overlaps = run->withCode(quorvel::codes::kOverlappingElements);
        ASSERT_EQ(overlaps.size(), 2u);
        // Each stretch from where the crease meets the side's first cut to the last one's end.
        const Point2 sixty = points[240], sixtyEight = points[272];
        EXPECT_NEAR(quorvel4::squaredDistance(overlaps[0]->points.front(), from), 0.0, 1e-4);
        expectNear(overlaps[0]->points.back(), sixty, 1e-9, "first stretch's end");
        expectNear(overlaps[1]->points.front(), sixtyEight, 1e-9, "second stretch's start");
        EXPECT_NEAR(quorvel4::squaredDistance(overlaps[1]->points.back(), to), 0.0, 1e-4);
        // Where it crosses, the crease stays, split at each crossing.
        EXPECT_NEAR(creaseLength(*run), 8.0, 0.01);
        EXPECT_GT(run->finder->creases().size(), 16u);
    }
}

// One crease drawn in many segments along the side is one problem, its stretches its segments;
// two creases end to end along it are two.
TEST(CreaseAlongCut, drawnInManySegmentsIsOneProblemOfItsStretches)
{
    DieDrawing drawing;
    std::vector<Point2> side;
    for (int i = 0; i <= kCuts; ++i)
        side.push_back({ i * kCut, 0.0 });
    drawing.cuts.push_back(quorvel4test::polyline(side));
    // In four segments; then the same crease copied from the side, segment for cut.
    drawing.folds.push_back({ 90.0, "", "",
        quorvel4test::polyline(
            { { 8.125, 0 }, { 40.125, 0 }, { 72.125, 0 }, { 104.125, 0 }, { 120.125, 0 } }) });
    drawing.folds.push_back({ 90.0, "", "", quorvel4test::polyline(side) });
    const auto run = quorvel4test::runStages(drawing, 0.5, Stage::Input);

    const auto overlaps = run->withCode(quorvel::codes::kOverlappingElements);
    ASSERT_EQ(overlaps.size(), 2u);
    EXPECT_EQ(overlaps[0]->segments,
        (std::vector<Point2> { { 8.125, 0 }, { 40.125, 0 }, { 40.125, 0 }, { 72.125, 0 },
            { 72.125, 0 }, { 104.125, 0 }, { 104.125, 0 }, { 120.125, 0 } }));
    EXPECT_EQ(overlaps[0]->points, (std::vector<Point2> { { 8.125, 0 }, { 120.125, 0 } }));
    EXPECT_EQ(overlaps[1]->segments.size(), 2u * kCuts);
    EXPECT_EQ(overlaps[1]->points, (std::vector<Point2> { { 0, 0 }, { 128, 0 } }));
    EXPECT_TRUE(run->finder->creases().empty());

    DieDrawing twoCreases;
    twoCreases.cuts.push_back(quorvel4test::polyline(side));
    twoCreases.folds.push_back(quorvel4test::crease({ 8.125, 0 }, { 40.125, 0 }));
    twoCreases.folds.push_back(quorvel4test::crease({ 40.125, 0 }, { 72.125, 0 }));
    EXPECT_EQ(quorvel4test::runStages(twoCreases, 0.5, Stage::Input)
                  ->count(quorvel::codes::kOverlappingElements),
        2u);
}

// A crease from the end of a side of many short cuts at a shallow angle lies on the first few
// cuts, up to x = 0.96. Just past them it crosses the end of a cut from above, which stops 0.002
// pt above the side, and is split there, a little below the line drawn. The piece beyond is
// measured against the line drawn, which leaves the side, not its own, which would lie along the
// next cuts.
TEST(CreaseAlongCut, aPieceSplitOffAtACrossingKeepsToTheLineDrawn)
{
    DieDrawing drawing;
    for (int i = 0; i < 5000; ++i)
        drawing.cuts.push_back({ quorvel4test::line({ i * 0.16, 0 }, { (i + 1) * 0.16, 0 }) });
    const Point2 from { 0, 0 }, to { 800, 8 }, split { 1.5, 0.002 };
    drawing.cuts.push_back({ quorvel4test::line({ 1.5, 5 }, split) });
    drawing.folds.push_back(quorvel4test::crease(from, to));
    const auto run = quorvel4test::runStages(drawing, 0.5, Stage::Input);

    EXPECT_EQ(run->count(quorvel::codes::kOverlappingElements), 1u);
    quorvel4::PointsList &points = run->finder->pointsList();
    EXPECT_TRUE(run->finder->isCrease(points.findOrAdd(split), points.findOrAdd(to)));
    EXPECT_TRUE(run->finder->isCrease(points.findOrAdd({ 0.96, 0 }), points.findOrAdd(split)));
    EXPECT_EQ(run->finder->creases().size(), 2u);
}

// The drawing of the fold benchmark: the square of 20,000 cuts creased from its lower left corner
// to the first point of its right side above the corner, which lies within 0.01 pt of its lower
// side for its first 50 pt, over 312 cuts: one problem, the crease left beyond.
TEST(CreaseAlongCut, alongTheSideOfALargeSquareIsOneProblem)
{
    for (const double degrees : { 0.0, 13.0 }) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        const DieDrawing drawing = bench::squareCreasedAlongSide(20000, degrees);
        const auto run = quorvel4test::runStages(drawing, 0.5, Stage::Input);
        const auto overlaps = run->withCode(quorvel::codes::kOverlappingElements);
        ASSERT_EQ(overlaps.size(), 1u);
        const Point2 corner = drawing.folds.back().segments.front().start;
        const Point2 end = overlaps[0]->points.back();
        EXPECT_NEAR(quorvel4::squaredDistance(overlaps[0]->points.front(), corner), 0.0, 1e-12);
        EXPECT_NEAR(std::sqrt(quorvel4::squaredDistance(end, corner)), 50.0, 0.2);
        EXPECT_NEAR(creaseLength(*run), 800.0 + 750.0, 0.5);
    }
}

// Every overlap the engines report is made in one place of each: engine V4's planar graph
// reports its runs through LoopFinder::reportOverlap alone. The sources of fold/ are searched for
// the problem's code: a file not listed, or a second place in the graph, fails this test.
TEST(CreaseAlongCut, everyOverlapReportedGoesThroughOnePlaceOfEachEngine)
{
    namespace fs = std::filesystem;
    const std::map<std::string, int> reporters = {
        { "fold/quorvel4/LoopFinder.cpp", 1 }, // reportOverlap, engine V4's planar graph
        { "fold/quorvel23/overlaps.cpp", 1 }, // engines V2 and V3, the overlap sweep
        { "fold/quorvel23/creaseEdges.cpp", 1 }, // engines V2 and V3, a fold drawn twice
    };
    const fs::path root(QV_SOURCE_DIR);
    const std::string code = "codes::kOverlappingElements";
    std::map<std::string, int> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root / "fold")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::size_t at = source.find(code); at != std::string::npos;
             at = source.find(code, at + code.size()))
            ++found[fs::relative(entry.path(), root).generic_string()];
    }
    EXPECT_EQ(found, reporters);
}

} // namespace overlaprunstest
