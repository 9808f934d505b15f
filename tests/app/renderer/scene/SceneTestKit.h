#pragma once

#include "app/renderer/core/AABB.h"
#include "app/renderer/scene/ComponentRenderable.h"
#include "app/renderer/scene/Node3DBase.h"

#include "tests/app/renderer/support/SceneDoubles.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <memory>

namespace qv::test {

// A drawable component with a fixed local box that draws nothing.
class BoxRenderable : public app::renderer::ComponentRenderable
{
public:
    BoxRenderable(app::renderer::INode *owner, std::shared_ptr<app::renderer::IAABB> box)
        : ComponentRenderable(owner)
        , localBox(std::move(box))
    { }

    void onRendererChanged(const std::shared_ptr<app::renderer::IRenderer> &) override { }
    std::shared_ptr<app::renderer::IAABB> localAABB() override { return localBox; }
    void draw(std::shared_ptr<app::renderer::sRenderingParams>,
        std::function<void(std::shared_ptr<app::renderer::IShaderProgram>)>) override
    { }

    std::shared_ptr<app::renderer::IAABB> localBox;
};

// A transform node under which a test puts children and components.
inline std::shared_ptr<app::renderer::Node3DBase> makeNode(const glm::vec3 &at = glm::vec3(0.0f))
{
    auto node = std::make_shared<app::renderer::Node3DBase>();
    node->setLocalTransform(glm::translate(glm::mat4(1.0f), at));
    return node;
}

// A box renderable added to the node, spanning -1 to 1 on each axis unless told.
inline std::shared_ptr<BoxRenderable> addBox(const std::shared_ptr<app::renderer::INode> &node,
    const glm::vec3 &min = glm::vec3(-1.0f), const glm::vec3 &max = glm::vec3(1.0f))
{
    auto renderable = std::make_shared<BoxRenderable>(
        node.get(), std::make_shared<app::renderer::AABB>(min, max));
    node->addComponent(renderable);
    return renderable;
}

// A scene with a root node registered, as the preview manager sets it up.
struct SceneWithRoot
{
    SceneWithRoot()
    {
        root = std::make_shared<app::renderer::RootNode>(scene);
        scene->setRoot(root);
    }

    std::shared_ptr<TestScene> scene = std::make_shared<TestScene>();
    std::shared_ptr<app::renderer::RootNode> root;
};

// Fails the test for each component of `actual` further than `tolerance` from `expected`.
inline void expectNear(const glm::vec3 &actual, const glm::vec3 &expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace qv::test
