// Renderable components: materials and render state, bounds that follow the owner and the
// camera, and mesh data.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/materials/ShaderMaterial.h"
#include "app/renderer/scene/MeshData.h"
#include "app/renderer/scene/StandardShapes.h"

#include "tests/app/renderer/support/FixedCamera.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

// Exercises renderable components and mesh data without drawing anything. The tests hang box
// renderables on nodes, change a material, a transform, the visibility or the camera, and read
// back what the component derives from it. Bounds run from a local box through the owner's
// transform into world space and, with the scene's camera, on to view-space depths. Several checks
// compare shared pointers, so they prove that one object is reused and not merely that two values
// are equal.
TEST(Renderables, theRenderStateComesFromTheOverrideThenTheMaterial)
{
    const auto node = makeNode();
    const auto renderable = addBox(node);
    EXPECT_EQ(renderable->renderState(), sShaderRenderState::defaultState());
    EXPECT_EQ(addBox(node)->renderState(), renderable->renderState()) << "one shared default";

    const auto material = std::make_shared<ShaderMaterial>(nullptr);
    const auto override = std::make_shared<ShaderMaterial>(nullptr);
    renderable->setMaterial(material);
    EXPECT_EQ(renderable->effectiveMaterial(), material);
    renderable->setOverrideMaterial(override, 1);
    EXPECT_EQ(renderable->effectiveMaterial(), override);
    EXPECT_EQ(renderable->overrideMaterial(), override);
    renderable->setOverrideMaterial(nullptr, 1);
    EXPECT_EQ(renderable->effectiveMaterial(), material);
    EXPECT_EQ(renderable->material(), material);
}

TEST(Renderables, boundsFollowTheOwnerAndCatchUpWhenShownAgain)
{
    SceneWithRoot world;
    const auto node = makeNode({ 10, 0, 0 });
    const auto renderable = addBox(node);
    world.root->addChild(node);
    EXPECT_EQ(renderable->worldAABB()->min(), glm::vec3(9, -1, -1));
    // Keeps the pointer and not the values, so the next check fails if a second read builds
    // another box, even an equal one.
    const auto cached = renderable->worldAABB();
    EXPECT_EQ(renderable->worldAABB(), cached) << "computed once between refreshes";

    node->setLocalTransform(glm::translate(glm::mat4(1.0f), { 20, 0, 0 }));
    EXPECT_EQ(renderable->worldAABB()->min(), glm::vec3(19, -1, -1));

    // While hidden, the renderable keeps the box made for x = 20 although its node has moved on to
    // 30. Showing it again is enough to refresh the box, with no further move: 30 - 1 = 29.
    renderable->setVisible(false);
    node->setLocalTransform(glm::translate(glm::mat4(1.0f), { 30, 0, 0 }));
    EXPECT_EQ(renderable->worldAABB()->min(), glm::vec3(19, -1, -1)) << "stale while hidden";
    renderable->setVisible(true);
    EXPECT_EQ(renderable->worldAABB()->min(), glm::vec3(29, -1, -1));
    EXPECT_EQ(renderable->ownerScene(), world.scene);
    EXPECT_EQ(renderable->ownerWorldTransform(), node->worldTransform());
}

TEST(Renderables, viewSpaceBoundsAskTheCameraOnlyForSolidBoxes)
{
    SceneWithRoot world;
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 10), glm::vec3(0), glm::vec3(0, 1, 0));
    world.scene->setCamera(
        std::make_shared<FixedCamera>(view, glm::perspective(1.0f, 1.0f, 1.0f, 100.0f)));
    const auto node = makeNode();
    world.root->addChild(node);
    const auto solid = addBox(node);
    // With no thickness in z this box counts as visible and reports depths 0, so 0 here means that
    // no depth was worked out, not a distance from the eye.
    const auto flat = addBox(node, { -1, -1, 0 }, { 1, 1, 0 });
    const auto behind = addBox(node, { -1, -1, 20 }, { 1, 1, 21 });

    // The eye is at z = 10 and the box reaches from z = -1 to 1, which gives depths 10 - 1 = 9 and
    // 10 + 1 = 11.
    const sViewSpaceAABB &seen = solid->viewSpaceAABB();
    EXPECT_TRUE(seen.visible);
    EXPECT_NEAR(seen.nearDepth, 9.0f, 1e-4f);
    EXPECT_NEAR(seen.farDepth, 11.0f, 1e-4f);
    EXPECT_TRUE(flat->viewSpaceAABB().visible);
    EXPECT_EQ(flat->viewSpaceAABB().nearDepth, 0.0f);
    EXPECT_EQ(flat->viewSpaceAABB().farDepth, 0.0f);
    EXPECT_FALSE(behind->viewSpaceAABB().visible);

    // A new view reaches the renderables through the scene.
    world.scene->setCamera(std::make_shared<FixedCamera>(
        glm::lookAt(glm::vec3(0, 0, 20), glm::vec3(0), glm::vec3(0, 1, 0)),
        glm::perspective(1.0f, 1.0f, 1.0f, 100.0f)));
    // From the eye at z = 20 the face at z = 1 is 19 away; a value still cached from the first
    // camera would give 9.
    world.scene->processEvent(int(eSceneEvent::ViewChanged), {});
    EXPECT_NEAR(solid->viewSpaceAABB().nearDepth, 19.0f, 1e-4f);
}

TEST(Renderables, componentsOfPlainNodesSitAtTheOrigin)
{
    const auto plain = std::make_shared<TestNode>();
    BoxRenderable renderable(static_cast<NodeBase *>(plain.get()), nullptr);
    EXPECT_EQ(renderable.ownerWorldTransform(), plain->worldTransform());
    EXPECT_EQ(renderable.worldAABB(), nullptr) << "no local box";
    EXPECT_TRUE(renderable.viewSpaceAABB().visible);
}

TEST(MeshDataTest, arbitraryMeshesTakeTheBoxOfTheirVertices)
{
    const auto empty = MeshData::create({}, {});
    EXPECT_EQ(empty->kind(), int(eMeshShape::Arbitrary));
    EXPECT_EQ(empty->standardGeometry(), nullptr);
    EXPECT_TRUE(empty->bounds()->isEmpty());

    const auto two = MeshData::create(
        { { { 1, 2, 3 }, { 0, 0, 1 }, { 0, 0 } }, { { -1, 5, 0 }, { 0, 0, 1 }, { 1, 1 } } }, {});
    // The extremes are taken for each axis on its own, so neither corner has to be a vertex: the
    // minimum takes x and z from the second vertex and y from the first.
    EXPECT_EQ(two->bounds()->min(), glm::vec3(-1, 2, 0));
    EXPECT_EQ(two->bounds()->max(), glm::vec3(1, 5, 3));
}

TEST(MeshDataTest, meshesOfOneShapeShareItsBox)
{
    const auto sphere = StandardSphere::makeMesh(1, 2.0f);
    const auto shape = sphere->standardGeometry();
    // This mesh has no vertices, so its box can only come from the shape it shares with the
    // sphere.
    const MeshData again(int(eMeshShape::Sphere), shape, {}, {});
    EXPECT_EQ(again.bounds(), sphere->bounds());
    EXPECT_EQ(sphere->bounds(), std::static_pointer_cast<IAABB>(shape->boundingBox()));
}

} // namespace
