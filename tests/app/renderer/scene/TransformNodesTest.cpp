// Transform nodes: world matrices that follow their parents, the ignore-parent mode, the
// tolerance of local changes and its redraw requests, the root and generated visuals.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/math/compare.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

glm::mat4 translation(const glm::vec3 &by) { return glm::translate(glm::mat4(1.0f), by); }

bool sameMatrix(const glm::mat4 &a, const glm::mat4 &b)
{
    return math::nearlyEqualMat4(a, b, 1e-5f);
}

// One change of the local x position. `moves` is the expected answer to two questions at once:
// whether a redraw was requested and whether the child's world matrix changed.
struct ToleranceCase
{
    const char *what;
    float change;
    bool moves;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `ToleranceCase`. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ToleranceCase &c, std::ostream *out) { *out << c.what; }

class LocalToleranceTest : public testing::TestWithParam<ToleranceCase>
{
};

TEST_P(LocalToleranceTest, onlyARealChangeMovesTheSubtreeAndAsksForARedraw)
{
    SceneWithRoot world;
    const auto node = makeNode({ 1, 2, 3 });
    const auto child = makeNode({ 0, 0, 1 });
    node->addChild(child);
    world.root->addChild(node);
    const glm::mat4 before = child->worldTransform();
    // Building and attaching the tree may ask for redraws too; only requests from the change below
    // should count.
    world.scene->updateRequests = 0;

    glm::mat4 local = node->localTransform();
    // glm stores matrices by column, so `[3][0]` is the x translation, 1 before the change.
    local[3][0] += GetParam().change;
    node->setLocalTransform(local);
    EXPECT_EQ(world.scene->updateRequests > 0, GetParam().moves);
    // `sameMatrix` compares to 1e-5, finer than the smallest nonzero change of 0.9e-4, so a change
    // that wrongly got through to the child would show here.
    EXPECT_EQ(!sameMatrix(child->worldTransform(), before), GetParam().moves);
    if (GetParam().moves) {
        EXPECT_TRUE(sameMatrix(child->worldTransform(), local * child->localTransform()));
    }
}

// The two middle values lie on either side of the node's tolerance and must stay there if it is
// changed. The labels become test names, so they have to differ.
INSTANTIATE_TEST_SUITE_P(Changes, LocalToleranceTest,
    testing::Values(ToleranceCase { "same", 0.0f, false },
        ToleranceCase { "within tolerance", 0.9e-4f, false },
        ToleranceCase { "beyond tolerance", 2e-4f, true }, ToleranceCase { "large", 5.0f, true }),
    qv::test::NameFromWhat());

TEST(TransformNodes, childrenFollowTheirParentWithoutBeingCalled)
{
    SceneWithRoot world;
    const auto parent = makeNode({ 1, 0, 0 });
    const auto child = makeNode({ 0, 2, 0 });
    const auto grandchild = makeNode({ 0, 0, 3 });
    parent->addChild(child);
    child->addChild(grandchild);
    world.root->addChild(parent);
    EXPECT_TRUE(sameMatrix(grandchild->worldTransform(), translation({ 1, 2, 3 })));

    // Only the parent's setter is called; the nodes below must notice by themselves. The rotation
    // is applied before the translation, so the child's offset (0, 2, 0) is turned as well and its
    // origin lands near (3.32, 1.08, 0).
    parent->setLocalTransform(glm::rotate(translation({ 5, 0, 0 }), 1.0f, glm::vec3(0, 0, 1)));
    EXPECT_TRUE(
        sameMatrix(child->worldTransform(), parent->worldTransform() * child->localTransform()));
    EXPECT_TRUE(sameMatrix(
        grandchild->worldTransform(), child->worldTransform() * grandchild->localTransform()));
    // The inverse has to be renewed together with the matrix; one left from before the parent's
    // move would not give the identity.
    EXPECT_TRUE(sameMatrix(
        grandchild->worldTransformInverse() * grandchild->worldTransform(), glm::mat4(1.0f)));
}

TEST(TransformNodes, outsideASceneMatricesFollowAsWell)
{
    const auto parent = makeNode({ 1, 0, 0 });
    const auto child = makeNode({ 0, 2, 0 });
    parent->addChild(child);
    child->setParent(parent); // what attaching would do
    parent->setLocalTransform(translation({ 4, 0, 0 }));
    EXPECT_TRUE(sameMatrix(child->worldTransform(), translation({ 4, 2, 0 })));
}

TEST(TransformNodes, ignoringTheParentKeepsTheWorldPlacement)
{
    SceneWithRoot world;
    const auto parent = makeNode({ 1, 0, 0 });
    const auto child = makeNode({ 0, 2, 0 });
    parent->addChild(child);
    world.root->addChild(parent);

    // Switching the mode on writes the current world placement into the local matrix: (0, 2, 0)
    // under a parent at x = 1 becomes (1, 2, 0), and nothing jumps.
    child->setIgnoresParentTransform(true);
    EXPECT_TRUE(sameMatrix(child->worldTransform(), translation({ 1, 2, 0 })));
    parent->setLocalTransform(translation({ 9, 0, 0 }));
    EXPECT_TRUE(sameMatrix(child->worldTransform(), translation({ 1, 2, 0 })));
    EXPECT_TRUE(sameMatrix(child->localTransform(), child->worldTransform()));

    // Switching it off works the other way round: the world placement stays and the local matrix
    // is solved against the parent as it is now, so x becomes 1 - 9 = -8.
    child->setIgnoresParentTransform(false);
    EXPECT_TRUE(sameMatrix(child->worldTransform(), translation({ 1, 2, 0 })));
    EXPECT_TRUE(sameMatrix(child->localTransform(), translation({ -8, 2, 0 })));
}

TEST(TransformNodes, aWorldMatrixIsReachedThroughTheParent)
{
    SceneWithRoot world;
    const auto parent = makeNode({ 1, 2, 3 });
    // Rotation and uneven scale make the parent's inverse a real one; with a plain translation,
    // subtracting the positions would be enough to pass.
    parent->setLocalTransform(glm::scale(
        glm::rotate(translation({ 1, 2, 3 }), 0.5f, glm::vec3(1, 1, 0)), glm::vec3(2, 1, 3)));
    const auto child = makeNode();
    parent->addChild(child);
    world.root->addChild(parent);
    const glm::mat4 wanted = glm::rotate(translation({ -4, 5, 1 }), 2.0f, glm::vec3(0, 0, 1));
    child->setWorldTransform(wanted);
    // The tolerance is wider than in `sameMatrix` because the result has been through the parent's
    // inverse and back, which adds rounding error.
    EXPECT_TRUE(math::nearlyEqualMat4(child->worldTransform(), wanted, 1e-4f));
    child->editWorldTransform(translation({ 1, 1, 1 }));
    EXPECT_TRUE(math::nearlyEqualMat4(child->worldTransform(), translation({ 1, 1, 1 }), 1e-4f));
}

TEST(TransformNodes, theRootRefusesAParent)
{
    SceneWithRoot world;
    try {
        world.root->setParent(makeNode());
        FAIL() << "a root took a parent";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(),
            "RootNode can't be attached to a parent, it must be the top-most node in a scene.");
    }
    // Even null is refused, so code that clears the parent of nodes in general must leave out the
    // root.
    EXPECT_THROW(world.root->setParent(nullptr), std::runtime_error);
    EXPECT_EQ(world.root->parent(), nullptr);
    EXPECT_THROW(world.scene->attachNode(world.root, world.root.get()), std::runtime_error);
}

TEST(TransformNodes, theTotalBoxIsCachedUntilTheNodeMoves)
{
    SceneWithRoot world;
    const auto node = makeNode({ 1, 0, 0 });
    const auto child = makeNode({ 5, 0, 0 });
    node->addChild(child);
    addBox(child);
    world.root->addChild(node);
    // The box is in the node's own space: the child at x = 5 with a box from -1 to 1 gives 4 to 6,
    // and the node's own x = 1 does not count.
    const auto first = node->totalAABB();
    EXPECT_EQ(first->min(), glm::vec3(4, -1, -1));
    EXPECT_EQ(first->max(), glm::vec3(6, 1, 1));
    EXPECT_EQ(node->totalAABB(), first);
    node->setLocalTransform(translation({ 2, 0, 0 }));
    // These checks compare pointers, not values, since the new box has the same corners. `first`
    // and `second` keep the old boxes alive, so a new one cannot reuse their address.
    EXPECT_NE(node->totalAABB(), first);
    const auto second = node->totalAABB();
    node->invalidateBounds();
    EXPECT_NE(node->totalAABB(), second);

    // It has a box but neither scene nor parent, so it cannot get the shared pointer to itself
    // that the walk starts from, and the result is empty.
    const auto loose = makeNode();
    addBox(loose);
    EXPECT_TRUE(loose->totalAABB()->isEmpty()) << "a node that cannot find itself";
}

// Generates one child per rebuild and counts the rebuilds.
class CountingVisual : public Visual3DBase
{
public:
    std::set<std::shared_ptr<IVisualInstance3D>> createVisuals() override
    {
        ++builds;
        return { makeNode() };
    }
    int builds = 0;
};

TEST(TransformNodes, visualsAreRebuiltOncePerSelectionChange)
{
    SceneWithRoot world;
    const auto visual = std::make_shared<CountingVisual>();
    world.root->addChild(visual);
    EXPECT_TRUE(visual->children().empty()) << "no generated visuals from construction";
    visual->setSelected(true);
    // The same value again is no change and must not rebuild.
    visual->setSelected(true);
    EXPECT_EQ(visual->builds, 1);
    ASSERT_EQ(visual->children().size(), 1u);
    // Holding the generated node keeps it alive through the next rebuild, so its cleared scene
    // link can be checked afterwards.
    const auto generated = *visual->children().begin();
    EXPECT_EQ(generated->scene(), world.scene);
    visual->setSelected(false);
    EXPECT_EQ(visual->builds, 2);
    EXPECT_FALSE(visual->children().count(generated));
    EXPECT_EQ(generated->scene(), nullptr);
}

} // namespace
