/*
 * Builds small dielines by hand, runs buildModel3d on them and checks the resulting node tree:
 * which panel hangs from which, in what order nodes were made, what mesh each got and which
 * creases disagree. Creases are made first, and two panels become neighbours when the same crease
 * pointer is handed to both. The multi-panel tests then call fixOrientation once the last panel is
 * in, before the model is built. Trees are compared by panel name through parents and nodeOrder,
 * which lets models of separately built dielines be compared, so names must be unique within a
 * dieline.
 */
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "fold/quorvel4/dielines/Animation.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "tests/fold/quorvel4/model3d/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using dielines::Crease;
using dielines::Dieline;
using dielines::Panel;
using CreasePtr = std::shared_ptr<Crease>;

// The canvas spans x -100..400 and y -100..300, which encloses the coordinates used by the
// dielines here, including the carton's negative y.
std::shared_ptr<Dieline> newDieline()
{
    dielines::Rect canvas;
    canvas.min = { -100, -100 };
    canvas.max = { 400, 300 };
    return std::make_shared<Dieline>(canvas);
}

// Walks the corners counter-clockwise; side i (corner i to i + 1) runs along sides[i] when
// that is a crease, else it is a cut.
std::shared_ptr<Panel> addPanel(Dieline &dieline, const std::string &name,
    const std::vector<glm::vec2> &corners, const std::vector<CreasePtr> &sides)
{
    auto panel = dielines::makePanel(&dieline, name);
    panel->beginLoop(corners.front());
    // A sides list shorter than the corners is fine: sides past its end are cuts. An empty list
    // therefore gives a panel with no creases.
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const CreasePtr crease = i < sides.size() ? sides[i] : nullptr;
        // addCreaseEdge gets no corner, so the crease's own end points must be corners i and i +
        // 1, in either direction; otherwise the outline would leave the given corners. For the
        // last side the modulo leads back to corner 0, closing the loop.
        if (crease)
            EXPECT_EQ(panel->addCreaseEdge(crease), 0) << name << " side " << i;
        else
            panel->addPoint(corners[(i + 1) % corners.size()]);
    }
    return panel;
}

// With x0 < x1 and y0 < y1 the sides come out as 0 bottom, 1 right, 2 top, 3 left. So { nullptr,
// nullptr, bottom } puts a crease along the top side and leaves the other three cut.
std::shared_ptr<Panel> addRect(Dieline &dieline, const std::string &name, float x0, float y0,
    float x1, float y1, const std::vector<CreasePtr> &sides)
{
    return addPanel(dieline, name, { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } }, sides);
}

CreasePtr crease(Dieline &dieline, glm::vec2 p0, glm::vec2 p1, const std::string &name = "")
{
    return dielines::makeCrease(&dieline, p0, p1, name);
}

// Parent name of every node, keyed by the node's panel name; the root maps to "".
std::map<std::string, std::string> parents(const dielines::model3d::Model &model)
{
    std::map<std::string, std::string> result;
    for (const auto &node : model.nodes) {
        // emplace leaves an existing entry alone while the child loop overwrites, so the result is
        // the same whether a child comes before or after its parent in nodes. Only a node that is
        // nobody's child keeps "".
        result.emplace(node->panel->name, "");
        for (const auto &child : node->children)
            result[child->panel->name] = node->panel->name;
    }
    return result;
}

// Keeps the order of model.nodes, which the sorted map from parents loses.
std::vector<std::string> nodeOrder(const dielines::model3d::Model &model)
{
    std::vector<std::string> names;
    for (const auto &node : model.nodes)
        names.push_back(node->panel->name);
    return names;
}

// A tuck-end carton blank: body panels front, side, back, side, glue flap in a row (y 0..100),
// the bottom below the front, the lid and its tuck flap above the back, dust flaps above the
// sides. The bottom is the base panel. Panels are made in the given order.
std::shared_ptr<Dieline> tuckEnd(bool reversed)
{
    auto d = newDieline();
    Dieline &D = *d;
    // The creases exist before any panel because both neighbours need the same pointer. Their
    // lengths steer the expected tree: 100 for the uprights between body panels and glue flap, 80
    // for bottom, lid and tuck, 40 for the dust flaps.
    const CreasePtr bottom = crease(D, { 0, 0 }, { 80, 0 });
    const CreasePtr frontSide = crease(D, { 80, 0 }, { 80, 100 });
    const CreasePtr sideBack = crease(D, { 120, 0 }, { 120, 100 });
    const CreasePtr backSide = crease(D, { 200, 0 }, { 200, 100 });
    const CreasePtr sideGlue = crease(D, { 240, 0 }, { 240, 100 });
    const CreasePtr lid = crease(D, { 120, 100 }, { 200, 100 });
    const CreasePtr tuck = crease(D, { 120, 140 }, { 200, 140 });
    const CreasePtr dust1 = crease(D, { 80, 100 }, { 120, 100 });
    const CreasePtr dust2 = crease(D, { 200, 100 }, { 240, 100 });

    // Wrapping each panel in a function lets the making order be turned round without touching the
    // geometry. The functions capture locals by reference, so they have to run before this
    // function returns.
    std::vector<std::function<void()>> makers {
        [&] {
            // Setting the base panel explicitly keeps the root the same in both orders. Without it
            // the first panel made would be the root, which is dust2 when reversed.
            D.basePanel = addRect(D, "bottom", 0, -40, 80, 0, { nullptr, nullptr, bottom });
        },
        [&] {
            addRect(D, "front", 0, 0, 80, 100, { bottom, frontSide });
        },
        [&] {
            addRect(D, "side1", 80, 0, 120, 100, { nullptr, sideBack, dust1, frontSide });
        },
        [&] {
            addRect(D, "back", 120, 0, 200, 100, { nullptr, backSide, lid, sideBack });
        },
        [&] {
            addRect(D, "side2", 200, 0, 240, 100, { nullptr, sideGlue, dust2, backSide });
        },
        [&] {
            // The slanted flap's side 3 runs from { 240, 100 } back to { 240, 0 }, so sideGlue is
            // last in the list.
            addPanel(D, "glue", { { 240, 0 }, { 255, 10 }, { 255, 90 }, { 240, 100 } },
                { nullptr, nullptr, nullptr, sideGlue });
        },
        [&] {
            addRect(D, "lid", 120, 100, 200, 140, { lid, nullptr, tuck });
        },
        [&] { addRect(D, "tuck", 120, 140, 200, 155, { tuck }); },
        [&] { addRect(D, "dust1", 80, 100, 120, 120, { dust1 }); },
        [&] { addRect(D, "dust2", 200, 100, 240, 120, { dust2 }); },
    };
    if (reversed)
        std::reverse(makers.begin(), makers.end());
    for (const auto &make : makers)
        make();
    // Runs after all makers, when both panels of every crease are attached.
    D.fixOrientation();
    return d;
}

TEST(BuildModel3dTest, tuckEndHangsFromTheBasePanel)
{
    const auto dieline = tuckEnd(false);
    const auto model = dielines::buildModel3d(dieline);

    // Fatal, since the next checks dereference the root.
    ASSERT_TRUE(model->root);
    EXPECT_EQ(model->dieline, dieline);
    EXPECT_EQ(model->root->panel, dieline->basePanel);
    EXPECT_FALSE(model->root->crease);
    EXPECT_EQ(model->nodes.front(), model->root);

    // The body row is one chain from the front, so each panel hangs from its left neighbour: glue
    // is four steps below front, by way of side1, back and side2.
    const std::map<std::string, std::string> expectedParents { { "bottom", "" },
        { "front", "bottom" }, { "side1", "front" }, { "back", "side1" }, { "dust1", "side1" },
        { "side2", "back" }, { "lid", "back" }, { "glue", "side2" }, { "dust2", "side2" },
        { "tuck", "lid" } };
    EXPECT_EQ(parents(*model), expectedParents);
    // Expansion goes longest attaching crease first; of equal ones the newest node first.
    const std::vector<std::string> expectedOrder { "bottom", "front", "side1", "back", "dust1",
        "side2", "lid", "glue", "dust2", "tuck" };
    // Nodes are listed when their parent is expanded, not when they are expanded themselves. side2
    // (crease 100) goes before lid (crease 80), so glue and dust2 are listed ahead of tuck
    // although lid was already waiting.
    EXPECT_EQ(nodeOrder(*model), expectedOrder);
    EXPECT_TRUE(model->inconsistentCreases.empty());

    // One node per panel, each with its own flat mesh covering the panel, hinged on a crease
    // that borders both the node's panel and its parent's.
    ASSERT_EQ(model->nodes.size(), dieline->panels.size());
    for (const auto &node : model->nodes) {
        const auto &outer = node->panel->loops.front()->points;
        std::vector<glm::vec2> points;
        for (const auto &v : node->vertices) {
            EXPECT_EQ(v.position.z, 0.0f);
            points.emplace_back(v.position.x, v.position.y);
        }
        // meshArea adds up unsigned triangle areas, so a gap lowers the sum and an overlap raises
        // it. doubleArea is twice the outline's area, hence the halving.
        EXPECT_NEAR(
            qv::test::meshArea(points, node->indices), dielines::doubleArea(outer) / 2.0, 1e-6)
            << node->panel->name;
        for (const auto &child : node->children) {
            ASSERT_TRUE(child->crease);
            // Going across the hinge from the child must land on this node's panel. That ties the
            // crease to both ends of the parent link, not just to the child.
            EXPECT_EQ(child->crease->otherPanel(child->panel), node->panel);
        }
    }
}

TEST(BuildModel3dTest, treeDoesNotDependOnMakingOrder)
{
    // Two separate builds from equal input share no pointers, so a tree that depended on addresses
    // could differ between them.
    const auto first = dielines::buildModel3d(tuckEnd(false));
    const auto again = dielines::buildModel3d(tuckEnd(false));
    const auto reversed = dielines::buildModel3d(tuckEnd(true));
    EXPECT_EQ(parents(*first), parents(*again));
    EXPECT_EQ(nodeOrder(*first), nodeOrder(*again));
    EXPECT_EQ(parents(*first), parents(*reversed));
    EXPECT_EQ(nodeOrder(*first), nodeOrder(*reversed));
    // Meshes are compared only between the two builds with the same making order; for the reversed
    // one, just the tree and node order are required to match.
    for (std::size_t i = 0; i < first->nodes.size(); ++i) {
        EXPECT_EQ(first->nodes[i]->indices, again->nodes[i]->indices);
        EXPECT_EQ(first->nodes[i]->vertices.size(), again->nodes[i]->vertices.size());
    }
}

TEST(BuildModel3dTest, emptyAndSinglePanelDielines)
{
    // A dieline without panels still yields a model that refers to it, only with no root and no
    // nodes.
    const auto none = dielines::buildModel3d(newDieline());
    EXPECT_TRUE(none->dieline);
    EXPECT_FALSE(none->root);
    EXPECT_TRUE(none->nodes.empty());

    // A null dieline also gives a model object rather than a null pointer, as the result is
    // dereferenced here.
    EXPECT_FALSE(dielines::buildModel3d(nullptr)->root);

    auto single = newDieline();
    addRect(*single, "only", 0, 0, 10, 10, {});
    const auto model = dielines::buildModel3d(single);
    ASSERT_TRUE(model->root);
    EXPECT_EQ(model->root->panel, single->panels.front()); // no base panel: the first one
    EXPECT_EQ(model->nodes.size(), 1u);
    EXPECT_TRUE(model->root->children.empty());
    // A rectangle's four corners make two triangles, so six indices.
    EXPECT_EQ(model->root->indices.size(), 6u);
    EXPECT_TRUE(model->inconsistentCreases.empty());
}

TEST(BuildModel3dTest, unreachablePanelsGetNoNode)
{
    auto d = newDieline();
    const CreasePtr hinge = crease(*d, { 10, 0 }, { 10, 10 });
    const CreasePtr oneSided = crease(*d, { 40, 0 }, { 40, 10 });
    addRect(*d, "root", 0, 0, 10, 10, { nullptr, hinge });
    addRect(*d, "flap", 10, 0, 20, 10, { nullptr, nullptr, nullptr, hinge });
    // Only cut lines around it.
    addRect(*d, "island", 25, 0, 35, 10, {});
    // Its crease never got a second panel.
    addRect(*d, "loose", 30, 0, 40, 10, { nullptr, oneSided });
    d->fixOrientation();

    // No base panel is set, so the walk starts at "root", the first panel made. It can leave a
    // panel only over a crease with a panel on its other side, which neither island nor loose
    // offers.
    const auto model = dielines::buildModel3d(d);
    const std::map<std::string, std::string> expected { { "root", "" }, { "flap", "root" } };
    // Comparing the whole map also proves that island and loose are absent, not merely without a
    // parent.
    EXPECT_EQ(parents(*model), expected);
}

// One row of the twin crease table: angle1 and keys1 go to the short crease, angle2 and keys2 to
// the long one. inconsistent tells whether the pair should be reported.
struct TwinCase
{
    const char *name;
    float angle1, angle2;
    std::vector<dielines::Keyframe> keys1, keys2;
    bool inconsistent;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes.
void PrintTo(const TwinCase &c, std::ostream *out) { *out << c.name; }

class TwinCreasesTest : public ::testing::TestWithParam<TwinCase>
{
};

// Two panels joined by two collinear creases, the second one longer.
TEST_P(TwinCreasesTest, longerCreaseHingesAndDisagreementIsCollected)
{
    const TwinCase &c = GetParam();
    auto d = newDieline();
    // Lengths 3 and 5 on the line x = 10; the stretch between y = 3 and y = 5 is a cut in both
    // panels.
    const CreasePtr shortCrease = crease(*d, { 10, 0 }, { 10, 3 });
    const CreasePtr longCrease = crease(*d, { 10, 5 }, { 10, 10 });
    // Angles and keyframes are set before the model is built, because the comparison of the two
    // creases happens inside buildModel3d.
    shortCrease->angle = c.angle1;
    longCrease->angle = c.angle2;
    for (const auto &k : c.keys1)
        shortCrease->addKeyframe(k.time, k.angle);
    for (const auto &k : c.keys2)
        longCrease->addKeyframe(k.time, k.angle);

    // The extra corners at y = 3 and y = 5 let each crease start and end on a corner. The left
    // panel walks up x = 10 and meets the short crease first; the right one walks down and meets
    // the long crease first, at side 3, then the short one at side 5.
    addPanel(*d, "left", { { 0, 0 }, { 10, 0 }, { 10, 3 }, { 10, 5 }, { 10, 10 }, { 0, 10 } },
        { nullptr, shortCrease, nullptr, longCrease });
    addPanel(*d, "right", { { 10, 0 }, { 20, 0 }, { 20, 10 }, { 10, 10 }, { 10, 5 }, { 10, 3 } },
        { nullptr, nullptr, nullptr, longCrease, nullptr, shortCrease });
    d->fixOrientation();

    const auto model = dielines::buildModel3d(d);
    ASSERT_EQ(model->nodes.size(), 2u);
    // Two shared creases must still give one child, not one per crease.
    ASSERT_EQ(model->root->children.size(), 1u);
    EXPECT_EQ(model->root->children.front()->crease, longCrease);
    if (c.inconsistent) {
        ASSERT_EQ(model->inconsistentCreases.size(), 1u);
        // The reported set holds the hinge as well as the crease that disagrees with it, and the
        // pair is reported once although both panels border it.
        const dielines::model3d::CreaseSet expected { shortCrease, longCrease };
        EXPECT_EQ(model->inconsistentCreases.front(), expected);
    } else {
        EXPECT_TRUE(model->inconsistentCreases.empty());
    }
}

// Angles 90 and 90.005 count as equal, 90 and 45 do not. The keyframe rows keep both angles at 0,
// so only the keys can decide: their presence, number, angle or time. Names are plain letters
// because they become test names.
INSTANTIATE_TEST_SUITE_P(Twins, TwinCreasesTest,
    ::testing::Values(TwinCase { "sameAngle", 90, 90, {}, {}, false },
        TwinCase { "withinTolerance", 90, 90.005f, {}, {}, false },
        TwinCase { "otherAngle", 90, 45, {}, {}, true },
        TwinCase { "sameKeys", 0, 0, { { 0, 0 }, { 1, 90 } }, { { 0, 0 }, { 1, 90 } }, false },
        TwinCase { "oneAnimated", 0, 0, { { 0, 0 }, { 1, 90 } }, {}, true },
        TwinCase { "keyCount", 0, 0, { { 0, 0 }, { 1, 90 } }, { { 1, 90 } }, true },
        TwinCase { "keyAngle", 0, 0, { { 0, 0 }, { 1, 90 } }, { { 0, 0 }, { 1, 45 } }, true },
        TwinCase { "keyTime", 0, 0, { { 0, 0 }, { 1, 90 } }, { { 0, 0 }, { 2, 90 } }, true }),
    [](const ::testing::TestParamInfo<TwinCase> &row) { return row.param.name; });

// A root with two flaps on equal creases, both touching a third panel on equal creases: the
// flap made last is expanded first and so becomes the third panel's parent.
TEST(BuildModel3dTest, equalCreasesExpandNewestFirst)
{
    auto d = newDieline();
    // All four creases are 10 long, so length cannot decide and only the rule for ties picks the
    // parent of c.
    const CreasePtr toA = crease(*d, { 0, 10 }, { 10, 10 });
    const CreasePtr toB = crease(*d, { 10, 0 }, { 10, 10 });
    const CreasePtr aToC = crease(*d, { 10, 10 }, { 10, 20 });
    const CreasePtr bToC = crease(*d, { 10, 10 }, { 20, 10 });
    d->basePanel = addRect(*d, "root", 0, 0, 10, 10, { nullptr, toB, toA });
    addRect(*d, "a", 0, 10, 10, 20, { toA, aToC });
    addRect(*d, "b", 10, 0, 20, 10, { nullptr, nullptr, bToC, toB });
    addRect(*d, "c", 10, 10, 20, 20, { bToC, nullptr, nullptr, aToC });
    d->fixOrientation();

    const auto model = dielines::buildModel3d(d);
    const auto tree = parents(*model);
    // Fatal, because the lookups below need all four names and nodes[2]. The root is nodes[0] and
    // its two flaps follow.
    ASSERT_EQ(tree.size(), 4u);
    EXPECT_EQ(tree.at("a"), "root");
    EXPECT_EQ(tree.at("b"), "root");
    // Whichever flap the root reached second is expanded first and adopts c.
    EXPECT_EQ(tree.at("c"), model->nodes[2]->panel->name);
    // The ring root-a-c-b is cut at the crease where both sides meet.
    EXPECT_EQ(model->nodes.size(), 4u);
}

} // namespace
