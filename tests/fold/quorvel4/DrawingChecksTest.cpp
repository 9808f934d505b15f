/*
 * Checks which problems the early stages report on small hand-made drawings, and with which
 * points. Most tests build a drawing, take it through runStages as far as the stage under test and
 * compare the non-zero codes in the order found. Stopping early matters, because later stages
 * would add findings of their own to the same list. The consistency test goes no further than the
 * input stage, since it has to damage the point lists by hand before it calls the check itself.
 */
#include "DrawingBuilder.h"

#include <gtest/gtest.h>

using namespace quorvel4;
using namespace quorvel4test;

namespace {

using Codes = std::vector<std::int32_t>;

// Holds no crease, so a test that goes on to the checks adds one at x = 50 to keep 0x40006 out of
// its codes.
quorvel::DieDrawing box()
{
    quorvel::DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, 100, 100));
    return drawing;
}

struct ContentsCase
{
    const char *name;
    bool cuts;
    bool creases;
    Codes codes;
};

// GoogleTest finds this overload by argument lookup and prints the name in failure messages
// instead of the raw bytes of the case.
void PrintTo(const ContentsCase &c, std::ostream *out) { *out << c.name; }

class Contents : public ::testing::TestWithParam<ContentsCase>
{
};

// Missing cuts outweigh missing creases: the empty drawing gives 0x40001 alone, without 0x40006,
// and a crease does not make up for absent cuts.
TEST_P(Contents, needCutsAndExpectCreases)
{
    quorvel::DieDrawing drawing;
    if (GetParam().cuts)
        drawing.cuts.push_back(rectangle(0, 0, 100, 100));
    if (GetParam().creases)
        drawing.folds.push_back(crease({ 50, 0 }, { 50, 100 }));
    EXPECT_EQ(runStages(drawing, 0.5, Stage::Checks)->codes(), GetParam().codes);
}

// The lambda's result becomes part of the test name, so the row names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Drawings, Contents,
    ::testing::Values(ContentsCase { "empty", false, false, { 0x40001 } },
        ContentsCase { "onlyCreases", false, true, { 0x40001 } },
        ContentsCase { "onlyCuts", true, false, { 0x40006 } },
        ContentsCase { "cutsAndCreases", true, true, {} }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Contents, pointsWithoutEdgesAreAnEmptyLayout)
{
    quorvel::DieDrawing drawing;
    // The ends are 0.005 pt apart and snap to one point, so the cut leaves a point but no edge,
    // and the drawing counts as having no cuts.
    drawing.cuts.push_back({ line({ 10, 10 }, { 10.005, 10 }) });
    const auto run = runStages(drawing, 0.5, Stage::Checks);
    EXPECT_EQ(run->finder->points().size(), 1u);
    EXPECT_EQ(run->codes(), (Codes { 0x40001 }));
}

struct StraightCase
{
    const char *name;
    quorvel::CubicSegment segment;
    bool straight;
};

void PrintTo(const StraightCase &c, std::ostream *out) { *out << c.name; }

class CreaseStraightness : public ::testing::TestWithParam<StraightCase>
{
};

// Straightness is judged while a crease segment is added, so the run can stop at the input stage.
// A refused segment is reported with its curve and leaves just the four corners of the box.
TEST_P(CreaseStraightness, acceptsOnlyControlsOnTheEnds)
{
    quorvel::DieDrawing drawing = box();
    // Only the angle and the defaults of this crease are used; its segment is replaced on the next
    // line.
    quorvel::Fold fold = crease({ 0, 0 }, { 0, 0 });
    fold.segments = { GetParam().segment };
    drawing.folds.push_back(fold);
    const auto run = runStages(drawing, 0.5, Stage::Input);
    if (GetParam().straight) {
        EXPECT_EQ(run->codes(), Codes {});
        EXPECT_FALSE(run->finder->creases().empty());
        return;
    }
    ASSERT_EQ(run->codes(), (Codes { 0x40003 }));
    EXPECT_EQ(
        run->problems[0]->curves, (std::vector<quorvel::CubicSegment> { GetParam().segment }));
    EXPECT_TRUE(run->finder->creases().empty());
    EXPECT_EQ(run->finder->points().size(), 4u); // nothing entered the graph
}

// The limit lies at 0.01 pt: controls 0.009 pt off pass, 0.011 pt off fail, at either end.
// Controls at the thirds also describe a straight line, but they are refused because they do not
// lie on the ends.
INSTANTIATE_TEST_SUITE_P(Segments, CreaseStraightness,
    ::testing::Values(StraightCase { "exact", line({ 50, 0 }, { 50, 100 }), true },
        StraightCase {
            "controlsOffBy0009", { { 50, 0 }, { 50.009, 0 }, { 50, 99.991 }, { 50, 100 } }, true },
        StraightCase {
            "controlsOffBy0011", { { 50, 0 }, { 50.011, 0 }, { 50, 100 }, { 50, 100 } }, false },
        StraightCase {
            "endControlOff", { { 50, 0 }, { 50, 0 }, { 50, 99.989 }, { 50, 100 } }, false },
        StraightCase { "controlsAtThirds",
            { { 50, 0 }, { 50, 100.0 / 3 }, { 50, 200.0 / 3 }, { 50, 100 } }, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ClosePoints, reportsJoinedPointsWithinOneTenthOfAMillimetre)
{
    quorvel::DieDrawing drawing = box();
    drawing.folds.push_back(crease({ 50, 0 }, { 50, 100 }));
    // A 0.2834 pt cut edge joined to the box, and a loose point pair 0.1 pt apart.
    drawing.cuts.push_back({ line({ 100, 40 }, { 100.2834, 40 }) });
    // These two cuts end 0.1 pt apart with no edge between them. The check looks at joined points,
    // so the pair adds no finding.
    drawing.cuts.push_back({ line({ 20, 20 }, { 30, 20 }) });
    drawing.cuts.push_back({ line({ 30.1, 20 }, { 40, 20 }) });
    const auto run = runStages(drawing, 0.5, Stage::Checks);
    ASSERT_EQ(run->codes(), (Codes { 0x4000A }));
    const auto &problem = run->problems[0];
    // The segments of a problem are a flat list of points, two for each line to draw, so one short
    // edge gives two entries.
    ASSERT_EQ(problem->segments.size(), 2u);
    // The smaller index first: a cut segment registers its end point first.
    EXPECT_EQ(problem->segments[0], Point2(100.2834, 40));
    EXPECT_EQ(problem->segments[1], Point2(100, 40));
    EXPECT_EQ(problem->points, problem->segments);

    // Just above the limit: nothing.
    quorvel::DieDrawing apart = box();
    apart.folds.push_back(crease({ 50, 0 }, { 50, 100 }));
    // A tenth of a millimetre is 0.1 * 72 / 25.4 = 0.28346 pt, so 0.2834 above is reported and
    // 0.2835 is not.
    apart.cuts.push_back({ line({ 100, 40 }, { 100.2835, 40 }) });
    EXPECT_EQ(runStages(apart, 0.5, Stage::Checks)->codes(), Codes {});
}

struct AxisCase
{
    const char *name;
    Point2 from, to;
    Codes codes;
};

void PrintTo(const AxisCase &c, std::ostream *out) { *out << c.name; }

class AlmostAxisAligned : public ::testing::TestWithParam<AxisCase>
{
};

TEST_P(AlmostAxisAligned, warnsAboutCreasesOffByLessThanADegree)
{
    quorvel::DieDrawing drawing;
    drawing.cuts.push_back(rectangle(-200, -200, 200, 200));
    drawing.folds.push_back(crease(GetParam().from, GetParam().to));
    const auto run = runStages(drawing, 0.5, Stage::Checks);
    EXPECT_EQ(run->codes(), GetParam().codes);
    // Rows without a code have no problem to look into, so problems[0] is read only when one is
    // expected.
    if (!GetParam().codes.empty()) {
        // The crease's end points, smaller index first.
        EXPECT_EQ(
            run->problems[0]->segments, (std::vector<Point2> { GetParam().from, GetParam().to }));
    }
}

// An offset of 0.5 over 100 is about 0.29 degrees and is reported, 3.5 over 100 is about 2 degrees
// and is not. An offset of 0.005 counts as exactly vertical.
INSTANTIATE_TEST_SUITE_P(Creases, AlmostAxisAligned,
    ::testing::Values(AxisCase { "almostVertical", { 0, 0 }, { 0.5, 100 }, { 0x40004 } },
        AxisCase { "almostHorizontal", { 0, 0 }, { 100, -0.5 }, { 0x40005 } },
        AxisCase { "verticalWithinAHundredth", { 0, 0 }, { 0.005, 100 }, {} },
        AxisCase { "tooShortToJudge", { 0, 0 }, { 0.5, 9 }, {} },
        AxisCase { "twoDegreesOff", { 0, 0 }, { 3.5, 100 }, {} },
        AxisCase { "diagonal", { 0, 0 }, { 100, 100 }, {} }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Consistency, reportsSelfJoinedAndTwiceJoinedPointsOnce)
{
    quorvel::DieDrawing drawing = box();
    drawing.folds.push_back(crease({ 50, 0 }, { 50, 100 }));
    auto clean = runStages(drawing, 0.5, Stage::Input);
    clean->finder->checkConsistency();
    EXPECT_EQ(clean->codes(), Codes {});

    // Such lists never come out of the graph itself; damage them by hand.
    auto run = runStages(drawing, 0.5, Stage::Input);
    PointsList &points = run->finder->pointsList();
    // Points 0 and 1 now list themselves as neighbours. Both end up in a single problem, the first
    // one, with their two positions.
    points.point(0).neighbours.push_back(0);
    points.point(1).neighbours.push_back(1);
    // Kept by value because the expected pair is compared with it at the end of the test.
    const PointIndex first = points.point(2).neighbours[0];
    points.point(2).neighbours.push_back(first);
    points.point(3).neighbours.push_back(points.point(3).neighbours[0]);
    run->finder->checkConsistency();
    ASSERT_EQ(run->codes(), (Codes { 0x4000C, 0x4000C }));
    EXPECT_EQ(
        run->problems[0]->points, (std::vector<Point2> { points.position(0), points.position(1) }));
    // Two doubled joins, at points 2 and 3, give two lines of two points each in one problem.
    EXPECT_EQ(run->problems[1]->segments.size(), 4u);
    EXPECT_EQ(run->problems[1]->points[0], points.position(2));
    EXPECT_EQ(run->problems[1]->points[1], points.position(first));
}

TEST(CreaseEnds, crossingCreasesAreValidAndCreaseOnlyCornersAreRemoved)
{
    quorvel::DieDrawing plus = box();
    plus.folds.push_back(crease({ 50, 0 }, { 50, 100 }));
    plus.folds.push_back(crease({ 0, 50 }, { 100, 50 }));
    auto crossing = runStages(plus, 0.5, Stage::Repairs);
    EXPECT_EQ(crossing->codes(), Codes {});
    // The two creases split each other at (50, 50), which leaves four halves. Each half has its
    // continuation straight across, so none is reported.
    EXPECT_EQ(crossing->finder->creases().size(), 4u);

    // Three creases from the sides meet at (50, 40) at angles, with no cut there.
    quorvel::DieDrawing y = box();
    y.folds.push_back(crease({ 50, 100 }, { 50, 40 }));
    y.folds.push_back(crease({ 0, 0 }, { 50, 40 }));
    y.folds.push_back(crease({ 100, 0 }, { 50, 40 }));
    auto corner = runStages(y, 0.5, Stage::Repairs);
    // Each crease ending at the corner is reported on its own, so the same point comes up three
    // times.
    ASSERT_EQ(corner->codes(), (Codes { 0x40007, 0x40007, 0x40007 }));
    for (const auto &problem : corner->problems)
        EXPECT_EQ(problem->points, (std::vector<Point2> { { 50, 40 } }));
    EXPECT_TRUE(corner->finder->creases().empty());
    EXPECT_EQ(corner->finder->edges().size(), 5u); // the box, its top split where a crease ended
    EXPECT_TRUE(corner->finder->points()[corner->finder->pointsList().findOrAdd({ 50, 40 })]
                    .neighbours.empty());

    // A bent crease: two creases meeting at an angle in the middle of a panel.
    quorvel::DieDrawing bent = box();
    // A corner of just two creases is treated like the corner of three: both are reported.
    bent.folds.push_back(crease({ 0, 30 }, { 50, 50 }));
    bent.folds.push_back(crease({ 50, 50 }, { 100, 30 }));
    EXPECT_EQ(runStages(bent, 0.5, Stage::Repairs)->codes(), (Codes { 0x40007, 0x40007 }));

    // Two creases meeting in line continue each other.
    quorvel::DieDrawing straight = box();
    straight.folds.push_back(crease({ 0, 50 }, { 40, 50 }));
    straight.folds.push_back(crease({ 40, 50 }, { 100, 50 }));
    EXPECT_EQ(runStages(straight, 0.5, Stage::Repairs)->codes(), Codes {});
}

} // namespace
