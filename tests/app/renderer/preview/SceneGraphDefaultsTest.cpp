// The bodies the scene-graph interfaces give every node, component, 3D node and scene, run on
// doubles: a scene with an address-keyed registry, nodes, components, colliders and a gizmo.
#include "tests/app/renderer/support/SceneDoubles.h"

#include "app/renderer/core/IRenderer.h"
#include "app/renderer/preview/RendererBase.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <stdexcept>

using namespace app::renderer;
using qv::test::TestCollider;
using qv::test::TestComponent;
using qv::test::TestGizmo;
using qv::test::TestNode;
using qv::test::TestScene;

namespace {

// The tests build small trees from the doubles and check that child sets, parents and the scene's
// registry change together. Inside a scene a node's owner is looked up in the registry, outside
// one in its parent's child set, so most tests set up one of these two situations first. The
// fixture supplies a scene whose root is already registered, and nodes added below it join the
// scene. NoPrograms accepts each backend and gives null for each program, which is enough for a
// pipeline that is only handed on and compared by pointer.
class NoPrograms : public RendererBase
{
public:
    bool isSupported(std::shared_ptr<IBackend>) override { return true; }

protected:
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &) override
    {
        return nullptr;
    }
};

// A scene with a registered root.
class SceneGraphDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root->makeRootOf(scene);
        // Adding a child registers it, but the root is nobody's child and has to be entered by
        // hand. Without this the registry could not give the root's owner, and attaching under it
        // would fail as an unknown parent.
        scene->registerNode(root);
    }

    std::shared_ptr<TestScene> scene = std::make_shared<TestScene>();
    std::shared_ptr<TestNode> root = std::make_shared<TestNode>();
};

TEST_F(SceneGraphDefaultsTest, aNodeFindsItsOwnerThroughTheSceneOnly)
{
    const auto node = std::make_shared<TestNode>();
    root->addChild(node);
    ASSERT_EQ(node->scene(), scene);
    EXPECT_EQ(node->sharedSelf(), node);
    // The const view selects the other overload, which has its own lookup.
    EXPECT_EQ(std::as_const(*node).sharedSelf(), node);

    // The parent still holds it, but in a scene only the registry answers.
    scene->forget(node.get());
    EXPECT_TRUE(root->children().count(node));
    EXPECT_EQ(node->sharedSelf(), nullptr);
    EXPECT_EQ(std::as_const(*node).sharedSelf(), nullptr);
}

TEST_F(SceneGraphDefaultsTest, outsideASceneANodeFindsItsOwnerInItsParentsChildren)
{
    const auto parent = std::make_shared<TestNode>();
    const auto node = std::make_shared<TestNode>();
    const auto stranger = std::make_shared<TestNode>();
    parent->addChild(node);
    EXPECT_EQ(node->parent(), nullptr) << "outside a scene only the child set changes";
    EXPECT_EQ(node->sharedSelf(), nullptr);

    // Outside a scene both halves are needed: addChild put the node into the child set, and
    // setParent gives the node its way to that set. The stranger below gets only the second half
    // and finds nothing.
    node->setParent(parent);
    EXPECT_EQ(node->sharedSelf(), node);
    EXPECT_EQ(std::as_const(*node).sharedSelf(), nullptr) << "the const form asks a scene only";
    stranger->setParent(parent);
    EXPECT_EQ(stranger->sharedSelf(), nullptr) << "a parent that does not hold the node";
}

TEST_F(SceneGraphDefaultsTest, singleChildrenGoThroughTheSetOperationsAndEmptyOnesDoNothing)
{
    const auto node = std::make_shared<TestNode>();
    root->addChild(nullptr);
    root->removeChild(nullptr);
    EXPECT_TRUE(root->children().empty());

    // With the root in a scene, this one call changes the child set, the parent and the registry
    // together, and removal has to undo all three.
    root->addChild(node);
    EXPECT_EQ(root->children(), INode::NodeSet { node });
    EXPECT_EQ(node->parent(), root);
    EXPECT_TRUE(scene->isRegistered(node.get()));

    root->removeChild(node);
    EXPECT_TRUE(root->children().empty());
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_FALSE(scene->isRegistered(node.get()));
}

TEST_F(SceneGraphDefaultsTest, theConstOwnerOfAComponentIsItsOwner)
{
    const TestComponent component(root.get());
    EXPECT_EQ(component.owner(), root.get());
    EXPECT_EQ(TestComponent(nullptr).owner(), nullptr);
}

TEST_F(SceneGraphDefaultsTest, anEditStepSetsTheWorldTransform)
{
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
    // The root has no parent whose transform would have to be taken out first, so the matrix can
    // be compared exactly.
    root->editWorldTransform(moved);
    EXPECT_EQ(root->worldTransform(), moved);
}

TEST_F(SceneGraphDefaultsTest, theColliderIsTheComponentWithTheLowestAddress)
{
    const auto node = std::make_shared<TestNode>();
    EXPECT_EQ(node->collider(), nullptr);
    node->addComponent(std::make_shared<TestComponent>(node.get()));
    EXPECT_EQ(node->collider(), nullptr) << "a component that is no collider";

    const auto first = std::make_shared<TestCollider>(node.get());
    const auto second = std::make_shared<TestCollider>(node.get());
    node->addComponent(first);
    node->addComponent(second);
    // Which of the two has the lower address can vary from run to run, so it is worked out here.
    // Both are compared as IComponent, because a pointer to another base of the same object may
    // differ and order differently.
    const auto lower = std::min<std::shared_ptr<IComponent>>(first, second);
    EXPECT_EQ(std::dynamic_pointer_cast<IComponent>(node->collider()), lower);
}

TEST_F(SceneGraphDefaultsTest, attachingAGizmoMovesItUnderTheNewTarget)
{
    const auto a = std::make_shared<TestNode>();
    const auto b = std::make_shared<TestNode>();
    root->addChild(a);
    root->addChild(b);
    // The two targets get different transforms, so the matrix stored in the gizmo tells which of
    // them it was attached to last.
    a->setWorldTransform(glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    b->setWorldTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 5.0f, 0.0f)));
    const auto gizmo = std::make_shared<TestGizmo>();

    a->attachGizmo(gizmo);
    EXPECT_EQ(gizmo->target(), a);
    EXPECT_EQ(gizmo->parentWorld, a->worldTransform());

    // There is no detaching in between: attaching to the second target has to take the gizmo away
    // from the first by itself.
    b->attachGizmo(gizmo);
    EXPECT_FALSE(a->children().count(gizmo));
    EXPECT_TRUE(b->children().count(gizmo));
    EXPECT_EQ(gizmo->target(), b);
    EXPECT_EQ(gizmo->parentWorld, b->worldTransform());
    EXPECT_EQ(gizmo->attachments, 2);
}

TEST_F(SceneGraphDefaultsTest, attachingRegistersTheSubtreeHandsItThePipelineAndTellsIt)
{
    const auto pipeline = std::make_shared<NoPrograms>();
    scene->onRendererChanged(pipeline);
    const auto node = std::make_shared<TestNode>();
    const auto child = std::make_shared<TestNode>();
    const auto collider = std::make_shared<TestCollider>(node.get());
    // The node is not in a scene yet, so this fills only its child set. The child gets its parent
    // and its registration when the node is attached.
    node->addChild(child);
    node->addComponent(collider);

    scene->attachNode(node, root.get());
    EXPECT_TRUE(scene->isRegistered(node.get()));
    EXPECT_TRUE(scene->isRegistered(child.get()));
    EXPECT_EQ(node->parent(), root);
    EXPECT_EQ(child->parent(), node) << "the node's new scene attaches its children";
    // Comparing the whole list also proves that the pipeline was handed over exactly once.
    EXPECT_EQ(collider->pipelines, (std::vector<std::shared_ptr<IRenderer>> { pipeline }));
    // The order counts: the node hears that it is attached before it hears of its transform, and
    // neither event comes twice.
    EXPECT_EQ(node->events,
        (std::vector<int> { int(eSceneEvent::Attached), int(eSceneEvent::TransformChanged) }));

    // Without a pipeline nothing is handed on.
    const auto quiet = std::make_shared<TestScene>();
    const auto quietRoot = std::make_shared<TestNode>();
    quietRoot->makeRootOf(quiet);
    quiet->registerNode(quietRoot);
    const auto other = std::make_shared<TestNode>();
    const auto otherCollider = std::make_shared<TestCollider>(other.get());
    other->addComponent(otherCollider);
    quiet->attachNode(other, quietRoot.get());
    EXPECT_TRUE(otherCollider->pipelines.empty());
}

TEST_F(SceneGraphDefaultsTest, anUnknownParentFailsAndANullParentDetaches)
{
    const auto node = std::make_shared<TestNode>();
    root->addChild(node);
    ASSERT_TRUE(scene->isRegistered(node.get()));
    const TestNode stranger;

    // Caught by hand and not with a throw macro, because the message is checked as well as the
    // type.
    try {
        scene->attachNode(node, &stranger);
        FAIL() << "attached under a parent the scene does not know";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Unknown parent object, is not found in scene's database.");
    }
    // The node was registered before the failed call and is not afterwards, so a failed attach
    // does not restore the old state. Callers that go on must attach the node again, as the next
    // step does.
    EXPECT_FALSE(scene->isRegistered(node.get()));

    scene->attachNode(node, root.get());
    EXPECT_EQ(node->parent(), root);
    // A null parent is a request to detach and not an unknown parent, so it clears the parent, the
    // scene and the registration without an exception.
    scene->attachNode(node, nullptr);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_EQ(node->scene(), nullptr);
    EXPECT_FALSE(scene->isRegistered(node.get()));
}

} // namespace
