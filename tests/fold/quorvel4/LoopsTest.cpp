/*
 * Runs whole drawings through all stages and checks the tree of loops that comes out: outlines
 * hold faces, and faces hold the outlines nested in them. The table of shapes feeds three
 * parameterised tests, on the codes, the walking direction and the independence from drawing
 * order, and shape() lends single rows to the tests that look at one tree in detail. The later
 * tests scale this up to grids of panels and to circles made of cuts shorter than the snap
 * distance. Random orders use fixed seeds, so a failure can be repeated.
 */
#include "DrawingBuilder.h"

#include "fold/quorvel4/InnerLoop.h"
#include "fold/quorvel4/Outline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

using namespace quorvel4;
using namespace quorvel4test;

namespace {

using Codes = std::vector<std::int32_t>;
using quorvel::DieDrawing;

// A 200 x 100 box with a crease across the middle: two panels.
DieDrawing creasedBox()
{
    DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, 200, 100));
    drawing.folds.push_back(crease({ 100, 0 }, { 100, 100 }));
    return drawing;
}

// Takes the drawing by value, so the change is made to a copy and the base shape can be used
// again.
DieDrawing with(DieDrawing drawing, const std::function<void(DieDrawing &)> &change)
{
    change(drawing);
    return drawing;
}

// The window spans 20 to 60 both ways, so it lies wholly in the left panel and touches neither the
// outline nor the crease.
DieDrawing windowed()
{
    return with(creasedBox(), [](DieDrawing &d) { d.cuts.push_back(rectangle(20, 20, 60, 60)); });
}

// The drawing is a function, so every call builds a fresh one and a test may alter what it gets.
// The codes are listed in the order found.
struct ShapeCase
{
    const char *name;
    std::function<DieDrawing()> drawing;
    Codes codes;
};

void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.name; }

// Names must be unique: they become test names, and shape() returns the first match.
const ShapeCase kShapes[] = {
    { "creasedBox", creasedBox, {} },
    { "plainBox",
        [] {
            // The missing crease is reported, yet the loops are still found: the box is its own
            // single face.
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 100, 50));
            return d;
        },
        { 0x40006 } },
    { "window", windowed, {} },
    { "circularWindow",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                d.cuts.push_back(circle({ 50, 50 }, 20));
            });
        },
        {} },
    { "squareInWindow",
        [] {
            // The square lies inside the window, which lies inside a panel, so it sits at depth 2
            // of the tree.
            return with(
                windowed(), [](DieDrawing &d) { d.cuts.push_back(rectangle(30, 30, 40, 40)); });
        },
        { 0x40011 } },
    { "flap",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                // The cuts leave the side at y = 20 open. The crease added next closes the loop
                // and hinges the flap to the panel around it.
                d.cuts.push_back(polyline({ { 130, 20 }, { 130, 70 }, { 170, 70 }, { 170, 20 } }));
                d.folds.push_back(crease({ 130, 20 }, { 170, 20 }));
            });
        },
        {} },
    { "separateOnTheRight",
        [] {
            return with(
                creasedBox(), [](DieDrawing &d) { d.cuts.push_back(rectangle(250, 0, 300, 50)); });
        },
        { 0x4000D, 0x40012 } },
    { "separateOnTheLeft",
        [] {
            // Here the small square becomes the main outline, although the creased box is larger,
            // and the box is what gets reported as separate.
            return with(
                creasedBox(), [](DieDrawing &d) { d.cuts.push_back(rectangle(-100, 0, -50, 50)); });
        },
        { 0x4000D, 0x40012, 0x4000D } },
    { "cornerTouchingSquares",
        [] {
            // The squares share nothing but the point (10, 10). The outline walk cannot pass it
            // twice, so it ends open. The crease keeps 0x40006 out of the result.
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 10, 10));
            d.cuts.push_back(rectangle(10, 10, 20, 20));
            d.folds.push_back(crease({ 0, 5 }, { 10, 5 }));
            return d;
        },
        { 0x40013 } },
    { "creaseInOutline",
        [] {
            // The cuts stop at both ends of the side x = 100, so the outline closes only by way of
            // the crease there.
            DieDrawing d;
            d.cuts.push_back(polyline({ { 100, 0 }, { 0, 0 }, { 0, 50 }, { 100, 50 } }));
            d.folds.push_back(crease({ 100, 50 }, { 100, 0 }));
            return d;
        },
        { 0x40014 } },
    { "cutAcross",
        [] {
            // The cut at x = 50 runs from side to side. The only crease is at x = 25, in the left
            // half, so nothing hinges the right half to it.
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 100, 50));
            d.cuts.push_back(polyline({ { 50, 0 }, { 50, 50 } }));
            d.folds.push_back(crease({ 25, 0 }, { 25, 50 }));
            return d;
        },
        { 0x4000D } },
    { "faceHeldOnlyByAnOutlineCrease",
        [] {
            // The crease lies on the rim with a face on one side only, so it joins no two faces
            // and both halves are reported.
            DieDrawing d;
            d.cuts.push_back(polyline({ { 100, 0 }, { 0, 0 }, { 0, 50 }, { 100, 50 } }));
            d.cuts.push_back(polyline({ { 50, 0 }, { 50, 50 } }));
            d.folds.push_back(crease({ 100, 50 }, { 100, 0 }));
            return d;
        },
        { 0x40014, 0x4000D, 0x4000D } },
    { "cutStickingOut",
        [] {
            // Starts on the right side of the box and ends 20 pt outside it, so one end is free.
            return with(creasedBox(), [](DieDrawing &d) {
                d.cuts.push_back(polyline({ { 200, 40 }, { 220, 40 } }));
            });
        },
        { 0x4000E, 0x40012 } },
    { "cutIntoWindow",
        [] {
            // Starts on the window's left side and ends inside the hole, which gets another code
            // than a cut sticking out of the outline.
            return with(windowed(), [](DieDrawing &d) {
                d.cuts.push_back(polyline({ { 20, 40 }, { 35, 40 } }));
            });
        },
        { 0x4000F } },
    { "freeCreaseInPanel",
        [] {
            // Neither end touches anything in the right panel. The next shape draws the same line
            // as a cut, which is accepted without a code.
            return with(creasedBox(), [](DieDrawing &d) {
                d.folds.push_back(crease({ 120, 50 }, { 180, 50 }));
            });
        },
        { 0x40010 } },
    { "freeSlitInPanel",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                d.cuts.push_back(polyline({ { 120, 50 }, { 180, 50 } }));
            });
        },
        {} },
    { "outlineWithWideGap",
        [] {
            // The gap from (0, 49) to (0, 50) is too wide to be joined. The left half falls away
            // as loose ends, and the crease at x = 100 becomes a side of the outline.
            DieDrawing d;
            d.cuts.push_back(
                polyline({ { 0, 50 }, { 0, 100 }, { 200, 100 }, { 200, 0 }, { 0, 0 }, { 0, 49 } }));
            d.folds.push_back(crease({ 100, 0 }, { 100, 100 }));
            return d;
        },
        { 0x40014, 0x4000E, 0x40012, 0x4000E } },
    { "onlyAnOpenPath",
        [] {
            // The path stops 1 pt before its start and no crease closes a part of it, so there is
            // no loop at all.
            DieDrawing d;
            d.cuts.push_back(polyline({ { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 }, { 0, 1 } }));
            return d;
        },
        { 0x40006, 0x4000B } },
    { "emptyDrawing", [] { return DieDrawing {}; }, { 0x40001, 0x4000B } },
    { "drawnTwice",
        [] {
            // Cuts are added before creases, so the second rectangle meets four sides not yet
            // split by the crease: four codes, not six.
            return with(
                creasedBox(), [](DieDrawing &d) { d.cuts.push_back(rectangle(0, 0, 200, 100)); });
        },
        { 0x40002, 0x40002, 0x40002, 0x40002 } },
    { "diagonalCreasesFromACreaseJunction",
        [] {
            // The crease at x = 100 runs straight on through (100, 50), so its halves stay. The
            // two diagonals have no continuation there and are the ones reported.
            return with(creasedBox(), [](DieDrawing &d) {
                d.folds.push_back(crease({ 100, 50 }, { 150, 100 }));
                d.folds.push_back(crease({ 100, 50 }, { 150, 0 }));
            });
        },
        { 0x40007, 0x40007 } },
    { "creaseOnlyJunction",
        [] {
            // All three creases are removed, but no 0x40006 follows, because the contents were
            // checked before the repairs.
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 100, 100));
            d.folds.push_back(crease({ 50, 100 }, { 50, 40 }));
            d.folds.push_back(crease({ 0, 0 }, { 50, 40 }));
            d.folds.push_back(crease({ 100, 0 }, { 50, 40 }));
            return d;
        },
        { 0x40007, 0x40007, 0x40007 } },
    { "almostVerticalCrease",
        [] {
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 200, 100));
            d.folds.push_back(crease({ 100, 0 }, { 100.5, 100 }));
            return d;
        },
        { 0x40004 } },
    { "curvedCrease",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                // Serves only to supply the angle and defaults; the arc from (190, 0) to (150, 40)
                // takes the place of its segment.
                quorvel::Fold curved = crease({ 0, 0 }, { 0, 0 });
                curved.segments = { quarterArc({ 150, 0 }, 40) };
                d.folds.push_back(curved);
            });
        },
        { 0x40003 } },
    { "creaseStoppingShort",
        [] {
            // The end stays 0.2 pt below the top side and is reported as 0x40009. The next shape
            // misses by 0.005 pt and gets 0x40008.
            DieDrawing d;
            d.cuts.push_back(rectangle(0, 0, 200, 100));
            d.folds.push_back(crease({ 100, 0 }, { 100, 99.8 }));
            return d;
        },
        { 0x40009 } },
    { "creaseEndNearlyOnTheOutline",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                d.folds.push_back(crease({ 150, 0 }, { 150, 99.995 }));
            });
        },
        { 0x40008 } },
    // The notch overshoots the top edge by 0.005 pt, which bends that edge through its corner;
    // the edges ending on it then stop just short and are moved onto it. The notch is cut out.
    { "notchCutOutOfTheOutline",
        [] {
            return with(creasedBox(), [](DieDrawing &d) {
                d.cuts.push_back(
                    polyline({ { 150, 100.005 }, { 150, 60 }, { 180, 60 }, { 180, 100 } }));
            });
        },
        { 0x40008, 0x40008, 0x4000D } },
    { "tinyStepInTheOutline",
        [] {
            // The step from (0.2, 100) to (0, 100.01) is about 0.2002 pt long, under the limit of
            // a tenth of a millimetre, 0.2835 pt.
            DieDrawing d;
            d.cuts.push_back(polyline(
                { { 0, 0 }, { 200, 0 }, { 200, 100 }, { 0.2, 100 }, { 0, 100.01 }, { 0, 0 } }));
            d.folds.push_back(crease({ 100, 0 }, { 100, 100 }));
            return d;
        },
        { 0x4000A } },
};

// An unknown name fails the test but does not stop it: the caller goes on with an empty drawing,
// which has no main outline.
DieDrawing shape(const std::string &name)
{
    for (const ShapeCase &c : kShapes) {
        if (name == c.name)
            return c.drawing();
    }
    ADD_FAILURE() << "no shape " << name;
    return DieDrawing {};
}

class Shapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(Shapes, reportTheirProblemsInOrder)
{
    const auto run = runStages(GetParam().drawing());
    // The tree is printed on failure, since a wrong code often comes from a loop found
    // differently.
    EXPECT_EQ(run->codes(), GetParam().codes) << describeTree(*run->finder);
}

// The comparison is strict, so a closed loop without area fails as well. Shapes without a main
// outline have no loops to check.
TEST_P(Shapes, walkEveryClosedLoopClockwise)
{
    const auto run = runStages(GetParam().drawing());
    for (const LoopBase *loop : closedLoops(*run->finder))
        EXPECT_LT(shoelace(*run->finder, *loop), 0.0) << describeLoop(*run->finder, *loop);
}

TEST_P(Shapes, doNotDependOnTheOrderOfTheirCuts)
{
    const DieDrawing drawing = GetParam().drawing();
    const auto reference = runStages(drawing);
    Codes referenceCodes = reference->codes();
    // Problems are found in an order that follows the input, so the codes are compared as sorted
    // lists here.
    std::sort(referenceCodes.begin(), referenceCodes.end());
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        DieDrawing shuffled = drawing;
        std::shuffle(shuffled.cuts.begin(), shuffled.cuts.end(), random);
        std::shuffle(shuffled.folds.begin(), shuffled.folds.end(), random);
        // Some paths drawn backwards too.
        for (quorvel::Path &cut : shuffled.cuts) {
            // Leaves about half of the cuts as they were drawn.
            if (random() % 2 == 0)
                continue;
            // Turning a path round takes both steps: the segments change order, and each swaps its
            // ends and controls. The segments a-b, b-c become c-b, b-a and still chain; either
            // step alone would break the path.
            std::reverse(cut.begin(), cut.end());
            for (quorvel::CubicSegment &s : cut)
                s = quorvel::CubicSegment { s.end, s.control2, s.control1, s.start };
        }
        const auto run = runStages(shuffled);
        EXPECT_EQ(describeTree(*run->finder), describeTree(*reference->finder)) << round;
        // describeTree hides where a closed loop starts, so the first point needs a comparison of
        // its own.
        if (reference->finder->mainOutline()) {
            // The main outline starts at the same place.
            const auto start = [](const GraphRun &r) {
                return r.finder->points()[r.finder->mainOutline()->points.front()].position;
            };
            EXPECT_EQ(start(*run), start(*reference)) << round;
        }
        Codes codes = run->codes();
        std::sort(codes.begin(), codes.end());
        EXPECT_EQ(codes, referenceCodes) << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, Shapes, ::testing::ValuesIn(kShapes),
    [](const auto &row) { return std::string(row.param.name); });

// Looks one level down only; calling it again on the result reaches the next depth. Null when no
// face holds an outline, so callers assert before they use it.
std::shared_ptr<Outline> firstNested(const Outline &outline)
{
    for (const auto &face : outline.children) {
        if (!face->children.empty())
            return face->children.front();
    }
    return nullptr;
}

TEST(LoopTree, creasedBoxHasTwoPanelsAndAnOutlineAroundTheCrease)
{
    const auto run = runStages(creasedBox());
    const auto &main = run->finder->mainOutline();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->closed);
    EXPECT_EQ(main->depth, 0);
    EXPECT_FALSE(main->detached);
    EXPECT_FALSE(main->creaseOnBoundary);
    EXPECT_EQ(main->points.size(), 6u); // the crease ends split two sides
    EXPECT_EQ(main->edges.size(), 6u);
    // Starts at the top-left corner and heads right.
    EXPECT_EQ(run->finder->points()[main->points[0]].position, Point2(0, 100));
    EXPECT_EQ(run->finder->points()[main->points[1]].position, Point2(100, 100));
    ASSERT_EQ(main->children.size(), 2u);
    for (const auto &face : main->children) {
        EXPECT_TRUE(face->closed);
        EXPECT_TRUE(face->touchesOutline);
        EXPECT_TRUE(face->creaseOnBoundary);
        EXPECT_EQ(face->points.size(), 4u);
        // The parent link is weak and has to be locked; it must lead back to the very same
        // outline.
        EXPECT_EQ(face->parent.lock(), main);
    }
    // Every corner of every point is consumed.
    for (const auto &point : run->finder->points())
        EXPECT_EQ(point.visits, point.neighbours.size());
    EXPECT_TRUE(run->finder->hangingGroups().empty());
}

TEST(LoopTree, boxWithoutCreasesIsOneFaceEqualToItsOutline)
{
    DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, 100, 50));
    const auto run = runStages(drawing);
    const auto &main = run->finder->mainOutline();
    ASSERT_EQ(main->children.size(), 1u);
    // With nothing dividing the box, the face and the outline run over the same edges, but they
    // are two separate loops in the tree.
    EXPECT_EQ(main->children[0]->edges, main->edges);
    EXPECT_EQ(main->children[0]->bounds, (DrawingBounds { 0, 0, 100, 50 }));
}

TEST(LoopTree, windowIsADetachedHoleAndASquareInItIsNested)
{
    const auto run = runStages(windowed());
    const auto &main = run->finder->mainOutline();
    const auto window = firstNested(*main);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->depth, 1);
    EXPECT_TRUE(window->detached);
    EXPECT_FALSE(window->creaseOnBoundary);
    // The owner is the enclosing outline, while the parent is the face the window lies in, here
    // the left panel.
    EXPECT_EQ(window->owner.lock(), main);
    EXPECT_EQ(window->parent.lock()->bounds, (DrawingBounds { 0, 0, 100, 100 }));
    ASSERT_EQ(window->children.size(), 1u);
    // Allows two outcomes: the face in the window does not count as touching the outline, or it
    // consists of exactly the window's edges.
    EXPECT_FALSE(
        window->children[0]->touchesOutline && window->children[0]->edges != window->edges);

    const auto nested = runStages(
        with(windowed(), [](DieDrawing &d) { d.cuts.push_back(rectangle(30, 30, 40, 40)); }));
    const auto hole = firstNested(*nested->finder->mainOutline());
    const auto square = firstNested(*hole);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->depth, 2);
    EXPECT_TRUE(square->detached);
    EXPECT_EQ(square->owner.lock(), hole);
    // "Nested element" shows the square, then the window.
    const auto problem = nested->withCode(0x40011).at(0);
    // Two squares of four edges with two points each make 16 entries.
    EXPECT_EQ(problem->segments.size(), 16u);
    EXPECT_EQ(problem->segments[0].x, 30.0);
}

TEST(LoopTree, flapIsANestedOutlineHingedByACrease)
{
    const auto run = runStages(shape("flap"));
    const auto flap = firstNested(*run->finder->mainOutline());
    ASSERT_TRUE(flap);
    // The hinge is what tells the flap from a window: a crease on its boundary keeps it attached,
    // while a loop of cuts alone is detached.
    EXPECT_TRUE(flap->creaseOnBoundary);
    EXPECT_FALSE(flap->detached);
    EXPECT_EQ(flap->depth, 1);
    ASSERT_EQ(flap->children.size(), 1u);
    EXPECT_TRUE(flap->children[0]->closed);
}

TEST(LoopTree, separateElementIsReportedWithTheMainOutline)
{
    const auto run = runStages(shape("separateOnTheRight"));
    EXPECT_EQ(run->finder->mainOutline()->bounds, (DrawingBounds { 0, 0, 200, 100 }));
    const auto separate = run->withCode(0x4000D).at(0);
    // Two points for each edge: four edges for the square, and below six for the main outline,
    // whose long sides are split by the crease.
    EXPECT_EQ(separate->segments.size(), 8u);
    const auto main = run->withCode(0x40012).at(0);
    EXPECT_EQ(main->segments.size(), 12u);
    EXPECT_TRUE(main->points.empty());

    const auto left = runStages(shape("separateOnTheLeft"));
    EXPECT_EQ(left->finder->mainOutline()->bounds, (DrawingBounds { -100, 0, -50, 50 }));
}

TEST(LoopTree, openMainOutlineEndsTheSearch)
{
    const auto run = runStages(shape("cornerTouchingSquares"));
    const auto &main = run->finder->mainOutline();
    ASSERT_TRUE(main);
    EXPECT_FALSE(main->closed);
    EXPECT_FALSE(main->creaseOnBoundary);
    // An open outline bounds no area, so no faces are hung below it.
    EXPECT_TRUE(main->children.empty());
    // The walk may not pass the shared corner twice.
    EXPECT_EQ(std::count(main->points.begin(), main->points.end(),
                  run->finder->pointsList().findOrAdd({ 10, 10 })),
        1);
}

TEST(LoopTree, gapsArePeeledUpToTheNearestJunctions)
{
    const auto run = runStages(shape("outlineWithWideGap"));
    const auto &main = run->finder->mainOutline();
    // Only the right half is left, from the crease to x = 200.
    EXPECT_EQ(main->bounds, (DrawingBounds { 100, 0, 200, 100 }));
    ASSERT_EQ(run->finder->hangingGroups().size(), 2u);
    // Each group ends at its free end, highlighted as a point.
    for (const auto &problem : run->withCode(0x4000E)) {
        // Each group has two edges, such as (100, 100) to (0, 100) to (0, 50), and so four
        // entries.
        EXPECT_EQ(problem->segments.size(), 4u);
        EXPECT_EQ(problem->points.size(), 1u);
    }

    const auto open = runStages(shape("onlyAnOpenPath"));
    EXPECT_FALSE(open->finder->mainOutline());
    // No junction stops the peeling here, so all four edges of the path are loose.
    EXPECT_EQ(open->finder->hangingEdges().size(), 4u);
}

TEST(LoopTree, hangingCreasesLoseTheirCreaseRecords)
{
    const auto run = runStages(shape("freeCreaseInPanel"));
    // Two creases went in. The free one is taken out of the records, and the one dividing the box
    // stays.
    EXPECT_EQ(run->finder->creases().size(), 1u);
    ASSERT_EQ(run->finder->hangingGroups().size(), 1u);
    EXPECT_EQ(run->finder->hangingGroups()[0].edges.size(), 1u);
    const auto problem = run->withCode(0x40010).at(0);
    EXPECT_EQ(problem->points.size(), 2u); // both free ends
}

TEST(LoopTree, openFaceAlongTheOutlineIsUnexpected)
{
    // Visits are never pre-consumed by the graph itself; do it by hand so that a face walk
    // runs into a closed corner.
    DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, 100, 50));
    // Stops before the loops stage, so that the visits can be changed between collecting the
    // hanging edges and finding the loops.
    auto run = runStages(drawing, 0.5, Stage::Repairs);
    LoopFinder &finder = *run->finder;
    finder.collectHangingEdges();
    // The corner has two neighbours and so room for two visits. One is used up here and the
    // outline takes the other, which leaves none for the face.
    finder.pointsList().point(finder.pointsList().findOrAdd({ 100, 0 })).visits = 1;
    finder.findLoops();
    EXPECT_GE(run->count(0x4000C), 1u);
    ASSERT_FALSE(finder.mainOutline()->children.empty());
    EXPECT_FALSE(finder.mainOutline()->children[0]->closed);
}

TEST(LoopTree, isInsideNeedsNoMeetingEdges)
{
    const auto run = runStages(windowed());
    const auto &main = run->finder->mainOutline();
    const auto window = firstNested(*main);
    EXPECT_TRUE(run->finder->isInside(*window, *main));
    EXPECT_FALSE(run->finder->isInside(*main, *window));
    // The right panel's face shares no region with the window.
    for (const auto &face : main->children) {
        // Of the two panels only the left one ends at x = 100, and it is the one around the
        // window.
        const bool left = face->bounds.maxX <= 100.0;
        EXPECT_EQ(run->finder->isInside(*window, *face), left);
    }
    // A loop meeting the other's edges is not inside it, even when its first point is.
    EXPECT_FALSE(run->finder->isInside(*main->children[0], *main));
}

// A grid of creased panels, each with a square or round window.
DieDrawing grid(int cells)
{
    const double size = 40.0;
    const double extent = cells * size;
    DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, extent, extent));
    // Starts at 1 because the rim is already cut: n cells a side need n - 1 creases in each
    // direction.
    for (int i = 1; i < cells; ++i) {
        drawing.folds.push_back(crease({ i * size, 0 }, { i * size, extent }));
        drawing.folds.push_back(crease({ 0, i * size }, { extent, i * size }));
    }
    for (int row = 0; row < cells; ++row) {
        for (int column = 0; column < cells; ++column) {
            const Point2 corner { column * size, row * size };
            // Squares and circles alternate like a chessboard. Both reach from 10 to 30 within
            // their cell of 40, so they keep 10 pt away from the creases.
            if ((row + column) % 2 == 0)
                drawing.cuts.push_back(
                    rectangle(corner.x + 10, corner.y + 10, corner.x + 30, corner.y + 30));
            else
                drawing.cuts.push_back(circle(corner + Point2 { 20, 20 }, 10));
        }
    }
    return drawing;
}

TEST(LargeDrawing, creaseGridKeepsEveryJunction)
{
    // Crossing points are computed, so the later creases through them miss the crossed halves
    // by rounding; every junction must still split both creases.
    const int cells = 32;
    DieDrawing drawing;
    drawing.cuts.push_back(rectangle(0, 0, cells * 40.0, cells * 40.0));
    for (int i = 1; i < cells; ++i) {
        drawing.folds.push_back(crease({ i * 40.0, 0 }, { i * 40.0, cells * 40.0 }));
        drawing.folds.push_back(crease({ 0, i * 40.0 }, { cells * 40.0, i * 40.0 }));
    }
    const auto run = runStages(drawing);
    EXPECT_EQ(run->codes(), Codes {});
    ASSERT_TRUE(run->finder->mainOutline());
    // 31 creases each way cross at 961 points and leave 32 * 32 = 1024 panels. A missed crossing
    // would merge panels or leave faces with other than four points.
    EXPECT_EQ(run->finder->mainOutline()->children.size(), std::size_t(cells * cells));
    for (const auto &face : run->finder->mainOutline()->children)
        EXPECT_EQ(face->points.size(), 4u);
}

TEST(LargeDrawing, gridOfWindowedPanels)
{
    // 400 panels and windows: 1600 window segments, about 14 000 edges once flattened.
    const int cells = 20;
    DieDrawing drawing = grid(cells);
    const auto run = runStages(drawing);
    EXPECT_EQ(run->codes(), Codes {});
    const auto &main = run->finder->mainOutline();
    ASSERT_TRUE(main);
    ASSERT_EQ(main->children.size(), std::size_t(cells * cells));
    std::size_t holes = 0;
    for (const auto &face : main->children) {
        EXPECT_TRUE(face->closed);
        EXPECT_TRUE(face->creaseOnBoundary);
        // Asserted, not just expected, because the next line reads the first child.
        ASSERT_EQ(face->children.size(), 1u);
        EXPECT_TRUE(face->children[0]->detached);
        holes += face->children.size();
    }
    EXPECT_EQ(holes, std::size_t(cells * cells));

    // The same tree from a shuffled drawing.
    std::mt19937 random(11);
    std::shuffle(drawing.cuts.begin(), drawing.cuts.end(), random);
    std::shuffle(drawing.folds.begin(), drawing.folds.end(), random);
    EXPECT_EQ(describeTree(*runStages(drawing)->finder), describeTree(*run->finder));
}

// A circle of `cuts` one-segment cuts with a crease along a diameter, each point between them
// strayed off the circle by a fixed random share of up to `stray` times the cuts' length.
DieDrawing cutCircle(double radius, int cuts, double stray)
{
    const double pi = std::acos(-1.0);
    // The arc length for each cut: radius 20 and 13000 cuts give about 0.0097 pt.
    const double length = 2 * pi * radius / cuts;
    std::minstd_rand random(7);
    std::uniform_real_distribution<double> share(-1.0, 1.0);
    std::vector<Point2> points;
    for (int i = 0; i < cuts; ++i) {
        const double angle = 2 * pi * i / cuts;
        // The first point and the one opposite stay on the circle, because the crease is drawn
        // between them.
        const double distance
            = i == 0 || 2 * i == cuts ? radius : radius + stray * length * share(random);
        points.push_back(Point2 { std::cos(angle), std::sin(angle) } * distance);
    }
    DieDrawing drawing;
    // The modulo lets the last cut end at the first point, so the ring is closed.
    for (std::size_t i = 0; i < points.size(); ++i)
        drawing.cuts.push_back({ line(points[i], points[(i + 1) % points.size()]) });
    drawing.folds.push_back(crease(points.front(), points[points.size() / 2]));
    return drawing;
}

// The stray is a share of the cut length: with cuts of 0.0097 pt, 1/3 moves a point by up to
// 0.0032 pt and 1 by up to 0.0097 pt.
struct DenseCircleCase
{
    const char *name;
    double radius;
    int cuts;
    double stray;
};

void PrintTo(const DenseCircleCase &c, std::ostream *out) { *out << c.name; }

class DenseCircles : public ::testing::TestWithParam<DenseCircleCase>
{
};

TEST_P(DenseCircles, foldToTheirOutlineWhenPointsCrowdCloserThanTheSnapDistance)
{
    // The cuts are 0.0097 pt long: the points of a cut snap together, and the end of one
    // kept cut dangles beside the next. Every end is repaired once or left, and the
    // outline runs round the circle.
    const DenseCircleCase &c = GetParam();
    const auto run = runStages(cutCircle(c.radius, c.cuts, c.stray));
    ASSERT_TRUE(run->finder->mainOutline());
    // The outline is walked clockwise, so its sum is negative; the factor -0.5 turns it into a
    // positive area.
    const double area = -0.5 * shoelace(*run->finder, *run->finder->mainOutline());
    // For radius 20 this allows 0.8 around an area of about 1256.6. An outline that cut off a part
    // of the circle, such as one half at the crease, would fall far outside.
    EXPECT_NEAR(area, std::acos(-1.0) * c.radius * c.radius, 0.002 * c.radius * c.radius);
    EXPECT_EQ(run->count(0x4000B), 0u);
}

INSTANTIATE_TEST_SUITE_P(Outlines, DenseCircles,
    ::testing::Values(DenseCircleCase { "plain", 20.0, 13000, 0.0 },
        DenseCircleCase { "strayed", 20.0, 13000, 1.0 / 3.0 },
        DenseCircleCase { "strayedFar", 20.0, 13000, 1.0 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(DenseCircles, tinyCircleWithinTheSnapDistanceIsOnePoint)
{
    // Every point lies within 0.01 pt of the first: no edge is left, and the drawing is empty.
    const auto run = runStages(cutCircle(0.004, 64, 0.0));
    EXPECT_EQ(run->finder->points().size(), 1u);
    EXPECT_TRUE(run->finder->edges().empty());
    // Only the first code is pinned: the contents check comes before the later stages, which add
    // findings of their own such as the missing outline.
    EXPECT_EQ(run->codes().front(), 0x40001);
    EXPECT_FALSE(run->finder->mainOutline());
}

} // namespace
