// Scene objects, nodes and components: ids, trees in and out of a scene, event dispatch and
// what a node's destruction leaves behind.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

// A component that handles the events of one type and counts what it saw.
class Handler : public ComponentBase
{
public:
    Handler(INode *owner, int handles)
        : ComponentBase(owner)
        , m_handles(handles)
    { }
    // Counts each event it is given, whether it handles it or not, so a test can tell "asked and
    // declined" from "never asked". The handler in the result is left null; the dispatch in the
    // nodes fills in who answered, as the checks on `result.handler` below show.
    sEventResult processEvent(int type, const QVariantMap &) override
    {
        ++seen;
        return { type == m_handles ? 1 : 0, nullptr };
    }
    int seen = 0;

private:
    int m_handles;
};

TEST(SceneObjects, idsFollowOneAnotherAndAreNeverShared)
{
    // Components and nodes draw their ids from one counter, so the two declarations must stay next
    // to each other: an object created between them would take the id that the test expects for
    // the second.
    const TestComponent first(nullptr);
    const NodeBase second;
    EXPECT_EQ(second.id(), first.id() + 1);
    EXPECT_TRUE(second.isVisible());
}

TEST(SceneObjects, aTreeBuiltOutsideASceneIsLinkedWhenItIsAttached)
{
    SceneWithRoot world;
    const auto parent = makeNode();
    const auto child = makeNode();
    const auto grandchild = makeNode();
    const auto component = addBox(grandchild);
    parent->addChild(child);
    child->addChild(grandchild);
    // Outside a scene `addChild` fills only the parent's child set. The child's link upwards stays
    // null until the top of the tree is attached.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(parent->children(), INode::NodeSet { child });

    // Attaching the top node has to walk the whole subtree: all three nodes get the scene, their
    // direct parent and an entry in the registry from this one call.
    world.root->addChild(parent);
    for (const auto &node : { parent, child, grandchild })
        EXPECT_EQ(node->scene(), world.scene);
    EXPECT_EQ(parent->parent(), world.root);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(grandchild->parent(), child);
    EXPECT_TRUE(world.scene->isRegistered(grandchild.get()));
    EXPECT_EQ(grandchild->sharedSelf(), grandchild);

    // Taking it out clears every link below but keeps the child sets.
    world.root->removeChild(parent);
    for (const auto &node : { parent, child, grandchild }) {
        EXPECT_EQ(node->scene(), nullptr);
        EXPECT_EQ(node->parent(), nullptr);
        EXPECT_FALSE(world.scene->isRegistered(node.get()));
    }
    EXPECT_EQ(child->children(), INode::NodeSet { grandchild });
    // A node finds its own shared pointer through its scene or its parent. With both links cleared
    // it gets null, although the test still holds a reference and `child` still lists it.
    EXPECT_EQ(grandchild->sharedSelf(), nullptr) << "outside a scene and without parent";
}

TEST(SceneObjects, addingAPresentChildInASceneAttachesItAgain)
{
    SceneWithRoot world;
    const auto child = std::make_shared<TestNode>();
    world.root->addChild(child);
    // Drops the events of the first attachment, so that the exact list below holds those of the
    // second call alone.
    child->events.clear();
    world.root->addChild(child);
    EXPECT_EQ(world.root->children().size(), 1u);
    EXPECT_EQ(child->events,
        (std::vector<int> { int(eSceneEvent::Attached), int(eSceneEvent::TransformChanged) }));
}

TEST(SceneObjects, movingAChildTakesItFromItsOldParent)
{
    SceneWithRoot world;
    const auto a = makeNode();
    const auto b = makeNode();
    const auto child = makeNode();
    world.root->addChildren({ a, b });
    a->addChild(child);
    // No `removeChild` on the old parent is needed: adding to `b` also takes the child out of the
    // set of `a`, so a node is never listed under both.
    b->addChild(child);
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(child->parent(), b);
}

TEST(SceneObjects, componentsRegisterWithTheSceneOfTheirNode)
{
    SceneWithRoot world;
    const auto node = makeNode();
    world.root->addChild(node);
    const auto component = std::make_shared<TestComponent>(node.get());
    node->addComponent(component);
    // Takes the component out of the registry behind the node's back, which leaves it in the
    // node's component set but unknown to the scene.
    world.scene->unregisterObject(component);
    node->addComponent(component); // present already: registered again all the same
    const auto objects = world.scene->registerNode(node);
    EXPECT_TRUE(objects.count(component));
    node->removeComponent(component);
    EXPECT_TRUE(node->components().empty());
    EXPECT_EQ(component->owner(), node.get()) << "removing does not change the owner";
}

TEST(SceneObjects, theFirstHandlerEndsTheDispatchAndIsTheInnermostObject)
{
    const auto parent = makeNode();
    const auto child = makeNode();
    parent->addChild(child);
    const auto inner = std::make_shared<Handler>(child.get(), 7);
    child->addComponent(inner);

    // The event enters at the parent, which has no component yet, goes on to the child and ends at
    // `inner`. The result names that component, not one of the two nodes it passed through.
    const sEventResult result = parent->processEvent(7, {});
    EXPECT_EQ(result.handled, 1);
    EXPECT_EQ(result.handler, std::static_pointer_cast<IEventProcessor>(inner));

    const auto blocker = std::make_shared<Handler>(parent.get(), 7);
    // A node asks its own components before its children, so from here on type 7 stops at
    // `blocker` and the count of `inner` stays at 1.
    parent->addComponent(blocker);
    EXPECT_EQ(
        parent->processEvent(7, {}).handler, std::static_pointer_cast<IEventProcessor>(blocker));
    EXPECT_EQ(inner->seen, 1) << "the parent's component hid the event from the children";

    // No component handles type 42, so the walk runs out and the result has to be zero with a null
    // handler.
    const sEventResult nobody = parent->processEvent(42, {});
    EXPECT_EQ(nobody.handled, 0);
    EXPECT_EQ(nobody.handler, nullptr);
}

TEST(SceneObjects, aComponentThatOutlivesItsNodeHasNoOwner)
{
    SceneWithRoot world;
    // Both are declared outside the block because they must outlive the node that is created in
    // it.
    std::shared_ptr<BoxRenderable> survivor;
    std::shared_ptr<INode> child = makeNode();
    {
        auto node = makeNode({ 1, 0, 0 });
        node->addChild(child);
        world.root->addChild(node);
        survivor = addBox(node);
        ASSERT_TRUE(survivor->worldAABB());
        // Removing the node drops the references held by the root and the scene. The local pointer
        // is then the last one, and the end of the block destroys the node.
        world.root->removeChild(node);
        ASSERT_TRUE(world.scene->isRegistered(world.root.get()));
    }
    // The component was given a plain pointer to its owner, so the dying node has to clear it;
    // otherwise this would be a dangling address instead of null.
    EXPECT_EQ(survivor->owner(), nullptr);
    EXPECT_EQ(survivor->worldAABB(), nullptr) << "an ownerless renderable has no bounds";
    EXPECT_TRUE(survivor->viewSpaceAABB().visible);
    EXPECT_EQ(child->parent(), nullptr);
    // Without an owner there is no transform to return, so the call throws, whereas `worldAABB`
    // above answers with null.
    EXPECT_THROW(survivor->ownerWorldTransform(), std::runtime_error);
}

TEST(SceneObjects, aNodeDestroyedInASceneDetachesItsChildren)
{
    SceneWithRoot world;
    const auto child = makeNode();
    {
        auto node = makeNode();
        node->addChild(child);
        // Attached through the scene directly, the node is not in the root's child set. Once it is
        // unregistered, the local pointer alone keeps it alive until the block ends.
        world.scene->attachNode(node, world.root.get());
        ASSERT_EQ(child->scene(), world.scene);
        // Out of the registry, but its links still name the scene when it goes.
        world.scene->unregisterNode(node);
    }
    EXPECT_EQ(child->scene(), nullptr);
    EXPECT_EQ(child->parent(), nullptr);
}

} // namespace
