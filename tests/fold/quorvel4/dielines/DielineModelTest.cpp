/*
 * Checks the flat dieline model: signed loop areas, the links between panels and the creases they
 * share, orientation fixing and the choice of root panel. Most cases build loops by hand with
 * beginLoop, addPoint and addCreaseEdge, in the order a loop search would call them. The order of
 * the calls matters, because the first panel to take a crease becomes its panelA and is the one
 * whose loop lists it. fixOrientation later relies on that listing to turn a crease together with
 * its loop, exactly once.
 */
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dielines;

namespace {

using Points = std::vector<glm::vec2>;

// The y axis points up here, so clockwise gives a negative area: only the steps (0,10) to (10,10)
// and (10,10) to (10,0) contribute, -100 each, hence the -200 expected below.
const Points kClockwiseSquare { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 }, { 0, 0 } };
const Points kCounterClockwiseHole { { 2, 2 }, { 4, 2 }, { 4, 4 }, { 2, 4 }, { 2, 2 } };

// Needs at least one point, since front() opens the loop and the rest are appended. The closing
// point is passed explicitly; nothing here closes a loop.
void walk(Panel &panel, const Points &points)
{
    panel.beginLoop(points.front());
    for (std::size_t k = 1; k < points.size(); ++k)
        panel.addPoint(points[k]);
}

TEST(DoubleArea, isTwiceTheSignedArea)
{
    EXPECT_DOUBLE_EQ(doubleArea({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } }), 2.0);
    EXPECT_DOUBLE_EQ(doubleArea(kClockwiseSquare), -200.0);
    // A single point or an empty list has no edges to sum, so the result must be zero, not a read
    // past the end.
    EXPECT_DOUBLE_EQ(doubleArea({ { 3, 4 } }), 0.0);
    EXPECT_DOUBLE_EQ(doubleArea({}), 0.0);
}

// Two panels sharing one crease along x = 10, both walked clockwise as the loop search delivers
// them: the left panel walks the crease upwards and becomes its panelA.
class TwoPanels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left = makePanel(dieline.get(), "panel");
        right = makePanel(dieline.get(), "panel");
        crease = makeCrease(dieline.get(), { 10, 0 }, { 10, 10 }, "fold");
        // Left: (0,0) (0,10) (10,10) -> crease down to (10,0) -> (0,0).
        walk(*left, { { 0, 0 }, { 0, 10 }, { 10, 10 } });
        // The loop already stands at (10,10), the crease's p1, so the call appends only the far
        // end (10,0). This must run before the right panel takes the crease, or the panelA and
        // panelB roles would be exchanged.
        ASSERT_EQ(left->addCreaseEdge(crease), 0);
        left->addPoint({ 0, 0 });
        // Right: (10,0) -> crease up to (10,10) -> (20,10) (20,0) (10,0).
        right->beginLoop({ 10, 0 });
        ASSERT_EQ(right->addCreaseEdge(crease), 0);
        for (const glm::vec2 &point : Points { { 20, 10 }, { 20, 0 }, { 10, 0 } })
            right->addPoint(point);
    }

    std::shared_ptr<Dieline> dieline = std::make_shared<Dieline>();
    std::shared_ptr<Panel> left;
    std::shared_ptr<Panel> right;
    std::shared_ptr<Crease> crease;
};

TEST_F(TwoPanels, linkTheCreaseToBothAndListItInPanelAsLoopOnly)
{
    EXPECT_EQ(
        left->loops[0]->points, (Points { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 }, { 0, 0 } }));
    EXPECT_EQ(crease->panelA.lock(), left);
    EXPECT_EQ(crease->panelB.lock(), right);
    // Both panels keep the crease in their own list, but only panelA's loop lists it; otherwise an
    // orientation fix on both panels would swap its ends twice.
    EXPECT_EQ(left->loops[0]->creases.size(), 1u);
    EXPECT_TRUE(right->loops[0]->creases.empty());
    EXPECT_EQ(left->creases, std::vector<std::shared_ptr<Crease>> { crease });
    EXPECT_EQ(right->creases, std::vector<std::shared_ptr<Crease>> { crease });

    EXPECT_EQ(crease->otherPanel(left), right);
    EXPECT_EQ(crease->otherPanel(right), left);
    // A panel on neither side gets null, not one of the two neighbours.
    EXPECT_FALSE(crease->otherPanel(std::make_shared<Panel>()));
    EXPECT_TRUE(crease->isPanelA(left));
    EXPECT_FALSE(crease->isPanelA(right));

    const Rect bounds = right->getBounds();
    EXPECT_EQ(bounds.min, glm::vec2(10, 0));
    EXPECT_EQ(bounds.max, glm::vec2(20, 10));
}

TEST_F(TwoPanels, orientationFixTurnsOuterLoopsAndTheCreasesTheyList)
{
    dieline->fixOrientation();
    for (const auto &panel : dieline->panels)
        EXPECT_GT(doubleArea(panel->loops[0]->points), 0.0);
    EXPECT_EQ(
        left->loops[0]->points, (Points { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { 0, 0 } }));
    // Swapped once, with panelA's loop: it now runs along the left panel's new direction.
    EXPECT_EQ(crease->p0, glm::vec2(10, 10));
    EXPECT_EQ(crease->p1, glm::vec2(10, 0));
}

TEST_F(TwoPanels, refusedCreaseEdgesChangeNothing)
{
    auto third = makePanel(dieline.get(), "panel");
    third->beginLoop({ 10, 0 });
    // The loop starts at (10,0), an end of the crease, so a gap cannot be the cause of the
    // refusal.
    EXPECT_EQ(third->addCreaseEdge(crease), 3); // already has two panels
    // The crease also has two panels and the left loop now ends at (0,0), away from it, so this
    // code takes precedence over 3 and 4.
    EXPECT_EQ(left->addCreaseEdge(crease), 2); // borders the left panel twice

    auto far = makeCrease(dieline.get(), { 50, 50 }, { 60, 50 }, "far");
    EXPECT_EQ(third->addCreaseEdge(far), 4);
    Panel stray; // not held by its dieline
    stray.dieline = dieline.get();
    // Starting at an end of the free crease leaves the missing membership as the only ground for
    // refusal; setting the dieline pointer alone does not make a panel a member.
    stray.beginLoop({ 50, 50 });
    EXPECT_EQ(stray.addCreaseEdge(far), 1);
    EXPECT_EQ(third->loops[0]->points, (Points { { 10, 0 } }));
    EXPECT_TRUE(third->creases.empty());
    EXPECT_TRUE(far->panelA.expired());
}

TEST_F(TwoPanels, anExpiredPanelFreesItsSide)
{
    auto loose = std::make_shared<Dieline>();
    auto panel = makePanel(loose.get(), "panel");
    auto c = makeCrease(loose.get(), { 0, 0 }, { 1, 0 }, "c");
    panel->beginLoop({ 1, 0 }); // walks it backwards: its far end is p0
    ASSERT_EQ(panel->addCreaseEdge(c), 0);
    EXPECT_EQ(panel->loops[0]->points.back(), glm::vec2(0, 0));
    // The crease refers to its panels weakly, so panelA expires only once both the dieline's list
    // and the local pointer have let go.
    loose->panels.clear();
    panel.reset();
    EXPECT_TRUE(c->isPanelA(nullptr));
    EXPECT_FALSE(c->otherPanel(nullptr));
}

TEST(PanelOrientation, makesOuterLoopsCounterClockwiseAndHolesClockwise)
{
    Dieline dieline;
    auto panel = makePanel(&dieline, "panel");
    walk(*panel, kClockwiseSquare);
    walk(*panel, kCounterClockwiseHole);
    auto listed = makeCrease(&dieline, { 0, 0 }, { 0, 10 }, "c");
    // Listed by hand instead of through addCreaseEdge, which is enough for the fix to swap its
    // ends along with loop 0.
    panel->loops[0]->creases.push_back(listed);

    panel->fixOrientation();
    EXPECT_GT(doubleArea(panel->loops[0]->points), 0.0);
    // The first loop is the outer one and later loops are holes, so the same call turns the two in
    // opposite directions.
    EXPECT_LT(doubleArea(panel->loops[1]->points), 0.0);
    EXPECT_EQ(listed->p0, glm::vec2(0, 10));
    EXPECT_EQ(listed->p1, glm::vec2(0, 0));

    // Already right: a second fix keeps everything.
    const Points outer = panel->loops[0]->points;
    panel->fixOrientation();
    EXPECT_EQ(panel->loops[0]->points, outer);
    EXPECT_EQ(listed->p0, glm::vec2(0, 10));
}

TEST(PanelOrientation, sortsCreasesLongestFirst)
{
    Dieline dieline;
    auto panel = makePanel(&dieline, "panel");
    auto shortOne = makeCrease(&dieline, { 0, 0 }, { 1, 0 }, "a");
    auto longOne = makeCrease(&dieline, { 0, 0 }, { 0, 5 }, "b");
    auto middle = makeCrease(&dieline, { 0, 0 }, { 3, 0 }, "c");
    auto middleToo = makeCrease(&dieline, { 1, 1 }, { 1, 4 }, "d");
    // The lengths are 1, 3, 5 and 3. The two of length 3 must keep their order in this list, so
    // the sort has to be stable. The panel has no loops, which the fix must also accept.
    panel->creases = { shortOne, middle, longOne, middleToo };
    panel->fixOrientation();
    EXPECT_EQ(panel->creases,
        (std::vector<std::shared_ptr<Crease>> { longOne, middle, middleToo, shortOne }));
}

TEST(DielineRoot, isTheBasePanelElseTheFirstPanel)
{
    Dieline dieline;
    EXPECT_FALSE(dieline.rootPanel());
    auto first = makePanel(&dieline, "panel");
    auto second = makePanel(&dieline, "panel");
    EXPECT_EQ(dieline.rootPanel(), first);
    dieline.basePanel = second;
    EXPECT_EQ(dieline.rootPanel(), second);
    // Turns a raw pointer back into the shared pointer that owns it; a panel outside the list
    // gives null.
    EXPECT_EQ(findByIdentity(dieline.panels, second.get()), second);
    Panel other;
    EXPECT_FALSE(findByIdentity(dieline.panels, &other));
    EXPECT_EQ(dieline.placement, glm::mat4(1.0f));
}

} // namespace
