/*
 * Checks the generation pipeline that turns a die drawing into a dieline and a hinge tree,
 * recording its findings in one result object. The order of the problems is part of what is
 * tested: the canvas overlay comes first, then the box around the control points, and a missing
 * main outline is reported last because generation stops there. How far a run got can be read from
 * the result, since the loop finder, panel maker and model are filled in turn. The final tests
 * cover creases that disagree about the fold between the same panels.
 */
#include "fold/quorvel4/engine4/generate.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/LoopFinder.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "fold/quorvel4/panels/PanelMaker.h"
#include "tests/fold/quorvel4/engine4/Layouts.h"

#include <gtest/gtest.h>

namespace {

using namespace engine4test;
using quorvel::Point2;

using quorvel::codes::kNoMainOutline;
constexpr std::int32_t kInconsistentCreases = 0x40019;

// An overlay stores its segments as a flat list in which two points in a row form one edge. A box
// is therefore eight points, with the corners between edges repeated. The comparison is exact, so
// the starting corner and the direction, first from y0 to y1 along x0, matter too.
void expectBox(const quorvel::Problem &overlay, double x0, double y0, double x1, double y1)
{
    const std::vector<Point2> expected { { x0, y0 }, { x0, y1 }, { x0, y1 }, { x1, y1 }, { x1, y1 },
        { x1, y0 }, { x1, y0 }, { x0, y0 } };
    EXPECT_EQ(overlay.code, 0);
    EXPECT_EQ(overlay.description, "");
    EXPECT_EQ(overlay.segments, expected) << overlay.title;
    EXPECT_TRUE(overlay.points.empty());
}

TEST(Generate, EmptyDrawingEndsWithoutMainOutline)
{
    quorvel::DieDrawing drawing;
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    ASSERT_GE(result.problems.size(), 2u);
    EXPECT_EQ(result.problems.front()->title, "Bounds");
    // Without a size the canvas overlay is still drawn, collapsed to a point. The realistic box is
    // left out instead, as there are no control points to enclose.
    expectBox(*result.problems.front(), 0, 0, 0, 0);
    EXPECT_TRUE(titled(result.problems, "Realistic Bounds").empty());
    EXPECT_EQ(result.problems.back()->code, kNoMainOutline);
    // The loop finder has run but no panel maker follows, which shows where generation stopped.
    EXPECT_TRUE(result.loopFinder);
    EXPECT_FALSE(result.panelMaker);
    EXPECT_FALSE(result.model);
}

TEST(Generate, BoundsOverlaysFollowCanvasAndControlPoints)
{
    quorvel::DieDrawing drawing;
    drawing.width = 100;
    drawing.height = 50;
    // A curve whose controls reach beyond its ends widens the realistic bounds.
    drawing.cuts = { { quorvel::CubicSegment { { 10, 20 }, { 5, 40 }, { 60, 45 }, { 70, 20 } } } };
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    ASSERT_GE(result.problems.size(), 3u);
    EXPECT_EQ(result.problems[0]->title, "Bounds");
    expectBox(*result.problems[0], 0, 0, 100, 50);
    EXPECT_EQ(result.problems[1]->title, "Realistic Bounds");
    // The 5 and the 45 come from the inner control points (5,40) and (60,45), which the curve
    // itself does not reach; the box encloses the controls and not the drawn line.
    expectBox(*result.problems[1], 5, 20, 70, 45);
}

TEST(Generate, FlatControlPointsGiveNoRealisticBounds)
{
    struct Case
    {
        const char *name;
        quorvel::CubicSegment segment;
    };
    // A box with no extent in just one direction is already enough to leave out the overlay.
    const Case cases[] = {
        { "vertical", line({ 30, 10 }, { 30, 90 }) },
        { "horizontal", line({ 10, 30 }, { 90, 30 }) },
    };
    for (const Case &c : cases) {
        quorvel::DieDrawing drawing;
        drawing.width = 100;
        drawing.height = 100;
        drawing.cuts = { { c.segment } };
        quorvel4::GenerationResult result;
        quorvel4::generate(result, drawing, 0.5);
        EXPECT_EQ(result.problems.front()->title, "Bounds") << c.name;
        EXPECT_TRUE(titled(result.problems, "Realistic Bounds").empty()) << c.name;
        EXPECT_EQ(result.problems.back()->code, kNoMainOutline) << c.name;
    }
}

TEST(Generate, OpenOutlineFixtureReportsMissingOutlineLast)
{
    const quorvel::DieDrawing drawing = loadLayout("open-outline.json");
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    // Four entries are the least this test needs: two overlays at the front, then the points tree
    // and the missing outline at the end.
    ASSERT_GE(result.problems.size(), 4u);
    EXPECT_EQ(result.problems[0]->title, "Bounds");
    expectBox(*result.problems[0], 0, 0, 220, 120);
    EXPECT_EQ(result.problems[1]->title, "Realistic Bounds");
    expectBox(*result.problems[1], 10, 10, 210, 110);
    const auto &beforeLast = result.problems[result.problems.size() - 2];
    EXPECT_EQ(beforeLast->code, 0);
    EXPECT_EQ(beforeLast->title, "Points tree");
    EXPECT_EQ(result.problems.back()->code, kNoMainOutline);
    EXPECT_EQ(withCode(result.problems, kNoMainOutline).size(), 1u);
    EXPECT_FALSE(result.panelMaker);
    EXPECT_FALSE(result.model);
}

TEST(Generate, RectangleWithCreaseBuildsTwoPanelModel)
{
    const quorvel::DieDrawing drawing = loadLayout("rectangle-crease.json");
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    ASSERT_TRUE(result.panelMaker);
    ASSERT_TRUE(result.model);
    EXPECT_TRUE(withCode(result.problems, kNoMainOutline).empty());
    EXPECT_TRUE(withCode(result.problems, kInconsistentCreases).empty());
    EXPECT_EQ(result.problems[0]->title, "Bounds");
    EXPECT_EQ(result.problems[1]->title, "Realistic Bounds");
    EXPECT_EQ(titled(result.problems, "Points tree").size(), 1u);

    const auto &model = *result.model;
    ASSERT_TRUE(model.root);
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.root->children.size(), 1u);
    // The second node is the child, and its crease is the hinge that joins it to the root panel.
    ASSERT_TRUE(model.nodes[1]->crease);
    EXPECT_EQ(model.nodes[1]->crease->name, "Lid");
    EXPECT_TRUE(model.nodes[1]->crease->animation); // its fold animation text
    EXPECT_EQ(model.dieline, result.panelMaker->dieline());
    EXPECT_EQ(model.dieline->panels.size(), 2u);
    EXPECT_FLOAT_EQ(model.dieline->canvas.min.x, 0.0f);
    EXPECT_FLOAT_EQ(model.dieline->canvas.max.x, 220.0f);
    EXPECT_FLOAT_EQ(model.dieline->canvas.max.y, 120.0f);
}

TEST(Generate, RerunClearsEarlierFindings)
{
    quorvel4::GenerationResult result;
    quorvel4::generate(result, loadLayout("rectangle-crease.json"), 0.5);
    const std::size_t count = result.problems.size();
    // Reuses a result that holds a complete model. The failed run has to drop that model as well
    // as the old problems, or a caller would see a shape that does not belong to the new drawing.
    quorvel4::generate(result, loadLayout("open-outline.json"), 0.5);
    EXPECT_EQ(result.problems.front()->title, "Bounds");
    EXPECT_EQ(withCode(result.problems, kNoMainOutline).size(), 1u);
    EXPECT_FALSE(result.model);
    quorvel4::generate(result, loadLayout("rectangle-crease.json"), 0.5);
    // An equal count after three runs shows that findings do not pile up.
    EXPECT_EQ(result.problems.size(), count);
}

TEST(Generate, NegativeWidthCanvasSpansFromWidthToZero)
{
    quorvel::DieDrawing drawing;
    drawing.width = -200;
    drawing.height = 100;
    drawing.cuts = rectangle(-190, 10, -10, 90);
    drawing.folds = { crease({ -100, 10 }, { -100, 90 }) };
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    ASSERT_TRUE(result.panelMaker);
    // The canvas is put in order, so min stays below max: a width of -200 spans x from -200 to 0.
    const dielines::Rect &canvas = result.panelMaker->dieline()->canvas;
    EXPECT_FLOAT_EQ(canvas.min.x, -200.0f);
    EXPECT_FLOAT_EQ(canvas.min.y, 0.0f);
    EXPECT_FLOAT_EQ(canvas.max.x, 0.0f);
    EXPECT_FLOAT_EQ(canvas.max.y, 100.0f);
    // The overlay, unlike the canvas, keeps the sign as drawn and runs from 0 to -200.
    expectBox(*result.problems.front(), 0, 0, -200, 100);
}

// Two creases between the same two panels, either side of a window, folding differently.
TEST(Generate, DisagreeingCreasesAreReportedOnce)
{
    quorvel::DieDrawing drawing;
    drawing.width = 220;
    drawing.height = 120;
    drawing.cuts = rectangle(10, 10, 210, 110);
    // The window covers y from 40 to 80 on the line x = 110. It interrupts the fold line without
    // separating the sheet further, so the creases above and below it join the same two panels.
    for (const quorvel::Path &path : rectangle(90, 40, 130, 80))
        drawing.cuts.push_back(path);
    // One hinge cannot turn by 90 and by 45 degrees at once, so the pair is inconsistent.
    drawing.folds = { crease({ 110, 10 }, { 110, 40 }, 90.0, "low"),
        crease({ 110, 80 }, { 110, 110 }, 45.0, "high") };
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 0.5);

    ASSERT_TRUE(result.model);
    const auto found = withCode(result.problems, kInconsistentCreases);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], result.problems.back());
    // Two creases with two ends each; both are highlighted in one problem instead of one problem
    // per crease.
    EXPECT_EQ(found[0]->segments.size(), 4u);
    EXPECT_EQ(found[0]->points.size(), 4u);
}

TEST(CheckCreaseConsistency, HighlightsEveryCreaseOfEachSet)
{
    auto dieline = std::make_shared<dielines::Dieline>();
    auto a = dielines::makeCrease(dieline.get(), { 1, 2 }, { 3, 4 }, "a");
    auto b = dielines::makeCrease(dieline.get(), { 5, 6 }, { 7, 8.5f }, "b");
    auto c = dielines::makeCrease(dieline.get(), { 0, 0 }, { 0, 9 }, "c");
    auto model = std::make_shared<dielines::model3d::Model>();
    model->dieline = dieline;
    // Two sets give two problems, whatever the number of creases in each.
    model->inconsistentCreases = { { a, b }, { c } };

    // The list starts with an unrelated entry to show that findings are appended and earlier ones
    // stay.
    quorvel::Problems problems { quorvel::makeProblem(1) };
    quorvel4::checkCreaseConsistency(problems, model);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[1]->code, kInconsistentCreases);
    EXPECT_EQ(
        problems[1]->segments, (std::vector<Point2> { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8.5 } }));
    EXPECT_EQ(
        problems[1]->points, (std::vector<Point2> { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8.5 } }));
    EXPECT_EQ(problems[2]->segments, (std::vector<Point2> { { 0, 0 }, { 0, 9 } }));

    // A null model and a model without inconsistent sets both add nothing, so callers need not
    // check first.
    quorvel4::checkCreaseConsistency(problems, nullptr);
    quorvel4::checkCreaseConsistency(problems, std::make_shared<dielines::model3d::Model>());
    EXPECT_EQ(problems.size(), 3u);
}

} // namespace
