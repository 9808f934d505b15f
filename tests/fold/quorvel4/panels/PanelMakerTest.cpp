/*
 * Runs small die drawings through PanelRun and checks the panels, loops and creases that result.
 * Some layouts come from JSON, others are built in place from cuts and folds. The tests follow a
 * crease from its text to its keyframes and to the panels on its two sides, then cover holes,
 * flaps, impossible creases and open outlines. Results are read through run.dieline, which is only
 * meaningful once run.maker is set.
 */
#include "tests/fold/support/PanelRun.h"

#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace panelstest;

namespace {

using Keys = std::vector<std::pair<float, float>>;

// Flattens the keyframes to (time, angle) pairs that compare with ==. A crease without an
// animation and one with no keyframes both give an empty list, so a test that must tell them apart
// looks at crease.animation itself.
Keys keysOf(const dielines::Crease &crease)
{
    Keys keys;
    if (crease.animation) {
        for (const dielines::Keyframe &key : crease.animation->keyframes)
            keys.emplace_back(key.time, key.angle);
    }
    return keys;
}

// Panel outer loops as sorted corner sets, sorted: runs compare whatever the walks' order.
std::vector<std::vector<std::pair<float, float>>> panelShapes(const dielines::Dieline &dieline)
{
    std::vector<std::vector<std::pair<float, float>>> shapes;
    for (const auto &panel : dieline.panels) {
        std::vector<std::pair<float, float>> corners;
        // Only the outer loop is taken, so two panels that differ just in their holes compare
        // equal. Each panel must have at least one loop.
        for (const glm::vec2 &point : panel->loops.front()->points)
            corners.emplace_back(point.x, point.y);
        // Sorting removes the start point and direction of the walk, and lets unique() drop the
        // repeated closing point: a closed square of 5 points leaves 4 corners.
        std::sort(corners.begin(), corners.end());
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        shapes.push_back(corners);
    }
    // The panels themselves may also come in another order, so the outer list is sorted too.
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

TEST(PanelMaker, splitsARectangleAtItsCreaseIntoTwoHingedPanels)
{
    const PanelRun run(loadLayout("rectangle-crease.json"));
    ASSERT_TRUE(run.maker);
    const dielines::Dieline &dieline = *run.dieline;
    ASSERT_EQ(dieline.panels.size(), 2u);
    ASSERT_EQ(dieline.creases.size(), 1u);
    const auto &crease = dieline.creases.front();
    EXPECT_EQ(crease->name, "Lid");
    // The crease starts flat; the 90 degrees appear only as the keyframe at time 1.
    EXPECT_EQ(crease->angle, 0.0f);
    EXPECT_EQ(keysOf(*crease), (Keys { { 0.0f, 0.0f }, { 1.0f, 90.0f } }));
    // The crease holds its panels weakly, so lock() also shows that the panel is still alive.
    EXPECT_EQ(crease->panelA.lock(), dieline.panels[0]);
    EXPECT_EQ(crease->panelB.lock(), dieline.panels[1]);
    // One entry for the single crease edge, and one per loop, as each panel here has just one.
    EXPECT_EQ(run.maker->creaseByEdge().size(), 1u);
    EXPECT_EQ(run.maker->panelByLoop().size(), 2u);

    for (const auto &panel : dieline.panels) {
        EXPECT_EQ(panel->name, "panel");
        ASSERT_EQ(panel->loops.size(), 1u);
        const auto &points = panel->loops.front()->points;
        // Four corners plus the first one repeated to close the loop.
        ASSERT_EQ(points.size(), 5u);
        EXPECT_EQ(points.front(), points.back());
        EXPECT_EQ(panel->creases, std::vector<std::shared_ptr<dielines::Crease>> { crease });
        // Twice the area of a 10000 unit panel. The sign depends on the walking direction, hence
        // fabs.
        EXPECT_FLOAT_EQ(std::fabs(dielines::doubleArea(points)), 20000.0f);
    }
    // Both panels list the crease, but at loop level only the loop of panelA carries it.
    EXPECT_EQ(dieline.panels[0]->loops[0]->creases.size(), 1u);
    EXPECT_TRUE(dieline.panels[1]->loops[0]->creases.empty());
    EXPECT_EQ(run.count(quorvel::codes::kImpossibleCreaseLine), 0u);
    EXPECT_EQ(run.count(quorvel::codes::kUnexpectedError), 0u);
}

TEST(PanelMaker, orientationFixLeavesEveryOuterLoopCounterClockwise)
{
    const PanelRun run(loadLayout("rectangle-crease.json"));
    ASSERT_TRUE(run.maker);
    // The loop search walks every face clockwise.
    for (const auto &panel : run.dieline->panels)
        EXPECT_LT(dielines::doubleArea(panel->loops[0]->points), 0.0);
    // Works in place on the dieline, so the loops checked above are now reversed.
    run.dieline->fixOrientation();
    for (const auto &panel : run.dieline->panels)
        EXPECT_GT(dielines::doubleArea(panel->loops[0]->points), 0.0);
    // The crease runs along its panelA's loop.
    const auto &crease = run.dieline->creases.front();
    const auto &points = crease->panelA.lock()->loops[0]->points;
    bool along = false;
    // Looks for p0 followed directly by p1, so a crease left pointing against its reversed loop
    // would fail. Writing k + 1 < size() avoids the unsigned wrap that size() - 1 would have on an
    // empty loop.
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
        along = along || (points[k] == crease->p0 && points[k + 1] == crease->p1);
    EXPECT_TRUE(along);
}

TEST(PanelMaker, givesACreaseWithoutAnimationTextTheDefaultKeyframes)
{
    quorvel::DieDrawing drawing;
    drawing.width = 300;
    drawing.height = 100;
    drawing.cuts = rectangle(0, 0, 300, 100);
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }, 45.0) };
    const PanelRun run(drawing);
    ASSERT_TRUE(run.maker);
    ASSERT_EQ(run.dieline->creases.size(), 1u);
    // The crease's own angle, 45, becomes the last keyframe, while the starting angle below stays
    // 0.
    EXPECT_EQ(keysOf(*run.dieline->creases.front()), (Keys { { 0.0f, 0.0f }, { 1.0f, 45.0f } }));
    EXPECT_EQ(run.dieline->creases.front()->angle, 0.0f);
}

TEST(PanelMaker, keepsARejectedAnimationTextWithoutKeyframes)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = rectangle(0, 0, 300, 100);
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }, 45.0, "1:oops") };
    const PanelRun run(drawing);
    ASSERT_TRUE(run.maker);
    ASSERT_EQ(run.dieline->creases.size(), 1u);
    // Text that can't be read doesn't fall back to the default keyframes, although the crease has
    // an angle of 45. The crease still splits the sheet.
    EXPECT_FALSE(run.dieline->creases.front()->animation);
    EXPECT_EQ(run.dieline->panels.size(), 2u);
}

TEST(PanelMaker, givesAWindowHoleToItsPanelAsASecondLoop)
{
    const PanelRun run(loadLayout("rectangle-window.json"));
    ASSERT_TRUE(run.maker);
    ASSERT_EQ(run.dieline->panels.size(), 1u);
    // The outer boundary and the window; cut edges alone make no crease.
    EXPECT_EQ(run.panel(0).loops.size(), 2u);
    EXPECT_TRUE(run.dieline->creases.empty());
}

TEST(PanelMaker, makesAFlapHingedIntoAWindowAPanelOfItsOwn)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = rectangle(0, 0, 200, 200);
    // A window cut on three sides, closed by a crease: a flap that folds out of the panel.
    drawing.cuts.push_back({ line({ 50, 50 }, { 150, 50 }), line({ 150, 50 }, { 150, 150 }),
        line({ 150, 150 }, { 50, 150 }) });
    // Closes the fourth side of the square at x = 50, so the flap is bounded by three cuts and one
    // crease.
    drawing.folds = { crease({ 50, 150 }, { 50, 50 }) };
    const PanelRun run(drawing);
    ASSERT_TRUE(run.maker);
    ASSERT_EQ(run.dieline->panels.size(), 2u);
    // The surrounding panel has its outline and the window as loops; the flap has only its own
    // outline.
    EXPECT_EQ(run.panel(0).loops.size(), 2u);
    EXPECT_EQ(run.panel(1).loops.size(), 1u);
    ASSERT_EQ(run.dieline->creases.size(), 1u);
    const auto &hinge = run.dieline->creases.front();
    EXPECT_EQ(hinge->panelA.lock(), run.dieline->panels[0]);
    EXPECT_EQ(hinge->panelB.lock(), run.dieline->panels[1]);
    // The hinge runs along the window's edge, so it is recorded on the second loop of the
    // surrounding panel, not on its outline.
    EXPECT_EQ(run.panel(0).loops[1]->creases.size(), 1u);
}

TEST(PanelMaker, reportsACreaseWithOneFaceOnBothSides)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = rectangle(0, 0, 200, 200);
    // An inner cut-out joined to the outline only by a crease: the face runs along it twice.
    const auto hole = rectangle(80, 80, 120, 120);
    drawing.cuts.insert(drawing.cuts.end(), hole.begin(), hole.end());
    // Bridges the left edge of the sheet and the left edge of the hole. One face surrounds the
    // hole, so its walk goes in along the crease and back out along it.
    drawing.folds = { crease({ 0, 100 }, { 80, 100 }) };
    const PanelRun run(drawing);
    ASSERT_TRUE(run.maker);
    const auto impossible = run.withCode(quorvel::codes::kImpossibleCreaseLine);
    // Reported once, although the walk passes the crease twice.
    ASSERT_EQ(impossible.size(), 1u);
    ASSERT_EQ(impossible.front()->segments.size(), 2u);
    const Point2 a = impossible.front()->segments[0];
    const Point2 b = impossible.front()->segments[1];
    // min and max accept the segment in either direction; the crease spans x from 0 to 80 at y =
    // 100.
    EXPECT_EQ(std::min(a.x, b.x), 0.0);
    EXPECT_EQ(std::max(a.x, b.x), 80.0);
    EXPECT_EQ(a.y, 100.0);
    // The loop still closes, with a plain point in place of the second pass.
    for (const auto &panel : run.dieline->panels)
        EXPECT_EQ(panel->loops.front()->points.front(), panel->loops.front()->points.back());
    ASSERT_EQ(run.dieline->creases.size(), 1u);
    // The crease is kept with no second panel, so code that uses panelB must allow for a failed
    // lock().
    EXPECT_TRUE(run.dieline->creases.front()->panelB.expired());
}

TEST(PanelMaker, skipsAnOutlineThatIsNotClosed)
{
    const PanelRun run(loadLayout("open-outline.json"));
    // Two outcomes are accepted: a maker that produced no panels, or no maker and exactly one
    // report of a missing main outline.
    if (run.maker)
        EXPECT_TRUE(run.dieline->panels.empty());
    else
        EXPECT_EQ(run.count(quorvel::codes::kNoMainOutline), 1u);
}

// The same drawing, whatever the order and direction of its cuts, gives the same panels.
TEST(PanelMaker, doesNotDependOnTheOrderOfCuts)
{
    quorvel::DieDrawing drawing;
    drawing.cuts = rectangle(0, 0, 300, 100);
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }), crease({ 200, 100 }, { 200, 0 }) };
    const quorvel::DieDrawing shuffled = foldtest::reordered(drawing);

    const PanelRun first(drawing);
    const PanelRun second(shuffled);
    // Both runs need a maker before their dielines are dereferenced below.
    ASSERT_TRUE(first.maker && second.maker);
    // Compares shapes, since panels of separate runs are different objects and may be listed in
    // another order.
    EXPECT_EQ(panelShapes(*first.dieline), panelShapes(*second.dieline));
    // Two equally empty results would pass the comparison above; the count of three rules that
    // out.
    EXPECT_EQ(first.dieline->panels.size(), 3u);
}

} // namespace
