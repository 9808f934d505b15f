// The walks over a subtree: collected nodes, scene objects, render sets with invisible parts
// and gizmos, and the total box.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/scene/traversal.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

// A node that draws itself as well as through its components.
class RenderableNode : public Node3DBase, public virtual IRenderable
{
public:
    void onRendererChanged(const std::shared_ptr<IRenderer> &) override { }
    std::shared_ptr<IMaterial> material() const override { return nullptr; }
    std::shared_ptr<IMaterial> material() override { return nullptr; }
    void setMaterial(std::shared_ptr<IMaterial>) override { }
    std::shared_ptr<IMaterial> overrideMaterial() override { return nullptr; }
    void setOverrideMaterial(std::shared_ptr<IMaterial>, unsigned) override { }
    RenderStatePtr renderState() const override { return sShaderRenderState::defaultState(); }
    // The corners differ from those of `addBox`, and the node has no material or world box; the
    // walk that collects renderables needs none of these.
    std::shared_ptr<IAABB> localAABB() override
    {
        return std::make_shared<AABB>(glm::vec3(0), glm::vec3(2));
    }
    std::shared_ptr<IAABB> worldAABB() override { return nullptr; }
    const sViewSpaceAABB &viewSpaceAABB() override { return m_view; }
    void draw(std::shared_ptr<sRenderingParams>,
        std::function<void(std::shared_ptr<IShaderProgram>)>) override
    { }

private:
    sViewSpaceAABB m_view;
};

// A 3D gizmo node for the walks: only its type matters.
class WalkGizmo : public Node3DBase, public virtual IGizmo
{
public:
    // The gizmo has no target and ignores events; the walks tell it from a plain node by its
    // `IGizmo` base.
    std::shared_ptr<const IVisualInstance3D> target() const override { return nullptr; }
    std::shared_ptr<IVisualInstance3D> target() override { return nullptr; }
    void onAttached() override { }
    std::optional<float> screenSize() const override { return std::nullopt; }
    void setScreenSize(std::optional<float>) override { }
    void onHandleEvent(INode *, int) override { }
    bool isActive() const override { return true; }
    void setActive(bool) override { }
};

TEST(Traversal, theSubtreeStopsAtRejectedNodes)
{
    const auto root = makeNode();
    const auto a = makeNode();
    const auto b = makeNode();
    const auto below = makeNode();
    root->addChildren({ a, b });
    b->addChild(below);
    // A null filter accepts every node. The tree is in no scene, so the walk can rely on the child
    // sets only.
    EXPECT_EQ(scene::collectSubtree(root, nullptr).size(), 4u);
    // The filter would accept `below`, but it is never reached, because rejecting `b` cuts off
    // everything under it.
    const auto withoutB = scene::collectSubtree(root, [&](const NodePtr &n) { return n != b; });
    EXPECT_EQ(withoutB, (std::set<NodePtr> { root, a }));
    EXPECT_TRUE(scene::collectSubtree(root, [](const NodePtr &) { return false; }).empty());

    const auto component = addBox(a);
    // The set takes the given nodes and their components but does not go down to children: `root`,
    // `a` and the box make 3, and `b` stays out although it is a child of `root`.
    const auto objects = scene::toSceneObjectSet({ root, a });
    EXPECT_EQ(objects.size(), 3u);
    EXPECT_TRUE(objects.count(component));
}

TEST(Traversal, invisibleNodesHideTheirSubtreeAndComponentsOnlyThemselves)
{
    const auto root = makeNode();
    const auto shown = makeNode();
    const auto hidden = makeNode();
    const auto underHidden = makeNode();
    root->addChildren({ shown, hidden });
    hidden->addChild(underHidden);
    const auto visibleBox = addBox(shown);
    const auto hiddenBox = addBox(shown);
    const auto lostBox = addBox(underHidden);
    // Hides one of two boxes on the same node; the other must still be found.
    hiddenBox->setVisible(false);
    // `underHidden` and its box stay visible by their own flags. They drop out only because the
    // walk stops at their parent.
    hidden->setVisible(false);

    const auto set = scene::unwrapVisibleRenderSet(root, nullptr);
    EXPECT_EQ(set, scene::RenderSet { visibleBox });
    // The filter is asked about components as well as nodes: here it accepts each node and rejects
    // just the one box that is left. The cast gives both sides of the comparison the same pointer
    // type.
    EXPECT_TRUE(scene::unwrapVisibleRenderSet(root, [&](const SceneObjectPtr &o) {
        return o != std::static_pointer_cast<ISceneObject>(visibleBox);
    }).empty());
    EXPECT_EQ(scene::collectRenderables(root, nullptr).size(), 3u) << "no visibility test";
}

TEST(Traversal, aRenderableNodeCountsOnceBesideItsComponents)
{
    const auto node = std::make_shared<RenderableNode>();
    const auto component = addBox(node);
    // The node is a renderable itself and also owns one, so the walk has to test the node and then
    // its components.
    const auto set = scene::collectRenderables(node, nullptr);
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(node));
    EXPECT_TRUE(set.count(component));
}

TEST(Traversal, theTotalBoxIsInTheRootsOwnSpace)
{
    SceneWithRoot world;
    const auto model = makeNode({ 100, 0, 0 });
    world.root->addChild(model);
    addBox(model, { 0, 0, 0 }, { 1, 2, 3 });
    // The model stands at x = 100, yet its box starts at 0: the transform of the node where the
    // walk starts is left out, and only those below it are applied.
    const auto own = scene::computeTotalAABB(model, false);
    EXPECT_EQ(own->min(), glm::vec3(0, 0, 0)) << "its own components, whatever its placement";
    EXPECT_EQ(own->max(), glm::vec3(1, 2, 3));

    const auto child = makeNode({ 5, 0, 0 });
    world.root->addChild(child);
    addBox(child);
    // Seen from the root, the model covers 100 to 101 in x and the child 4 to 6. Joined per axis
    // this gives 4 to 101 in x, -1 to 2 in y and -1 to 3 in z.
    const auto total = scene::computeTotalAABB(world.root, false);
    EXPECT_EQ(total->min(), glm::vec3(4, -1, -1));
    EXPECT_EQ(total->max(), glm::vec3(101, 2, 3));

    // With nothing to measure, the result is an empty box and not null, so callers can ask
    // `isEmpty` without a null check. A null start node gives the same.
    const auto empty = scene::computeTotalAABB(makeNode(), false);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(scene::computeTotalAABB(nullptr, false)->isEmpty());
}

TEST(Traversal, gizmosCountOnlyWhenWanted)
{
    SceneWithRoot world;
    const auto model = makeNode();
    world.root->addChild(model);
    addBox(model);
    const auto gizmo = std::make_shared<WalkGizmo>();
    model->attachGizmo(gizmo);
    // Moves the gizmo clear of the model, so its box from 9 to 11 shows in the maximum when it is
    // counted.
    gizmo->setLocalTransform(glm::translate(glm::mat4(1.0f), { 10, 0, 0 }));
    addBox(gizmo);
    EXPECT_EQ(scene::computeTotalAABB(model, false)->max(), glm::vec3(1, 1, 1));
    EXPECT_EQ(scene::computeTotalAABB(model, true)->max(), glm::vec3(11, 1, 1));
    // The total is taken in the gizmo's own space, so its x = 10 is left out. Gizmos are skipped
    // below other nodes, but not when the walk starts at one.
    EXPECT_EQ(gizmo->totalAABB()->max(), glm::vec3(1, 1, 1)) << "a gizmo counts itself";
}

TEST(Traversal, flatAndMissingBoxesAddNothing)
{
    const auto node = makeNode();
    // This box has no depth in z and counts as empty, so it must not stretch the total to 1 in x
    // and y.
    addBox(node, { 0, 0, 0 }, { 1, 1, 0 });
    // A renderable may have no local box at all; the walk has to pass over the null instead of
    // reading it.
    addBox(node)->localBox = nullptr;
    EXPECT_TRUE(scene::computeTotalAABB(node, false)->isEmpty());
}

} // namespace
