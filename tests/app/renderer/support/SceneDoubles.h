#pragma once

#include "app/renderer/core/IMesh3D.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/ComponentBase.h"
#include "app/renderer/scene/ICollider.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/IRenderable.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/IVisualInstance3D.h"
#include "app/renderer/scene/NodeBase.h"
#include "app/renderer/scene/SceneBase.h"

#include <atomic>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv::test {

// The scene base as a concrete scene: it counts redraw requests, records the background
// gestures, and can lose track of a node as if its registry entry had gone.
class TestScene : public app::renderer::SceneBase
{
public:
    using SceneBase::SceneBase;

    void requestUpdate() override { ++updateRequests; }

    using SceneBase::findNode;
    app::renderer::NodePtr findNode(const app::renderer::INode *node) const override;

    void forget(const app::renderer::INode *node) { m_forgotten.insert(node); }
    bool isRegistered(const app::renderer::INode *node) const { return findNode(node) != nullptr; }

    std::atomic<int> updateRequests { 0 };
    // The background gestures in order: "press", "drag", "release", "click".
    std::vector<std::string> gestures;
    std::vector<glm::vec2> dragPositions;
    std::vector<bool> dragLeftButtons;
    std::vector<std::optional<app::renderer::sRayCastHit>> clicks;

protected:
    void backgroundPressed(std::shared_ptr<app::renderer::sMouseAnchor>) override
    {
        gestures.push_back("press");
    }
    void backgroundDragged(const glm::vec2 &position, const glm::vec2 &, bool leftButton) override
    {
        gestures.push_back("drag");
        dragPositions.push_back(position);
        dragLeftButtons.push_back(leftButton);
    }
    void backgroundReleased() override { gestures.push_back("release"); }
    void backgroundClicked(std::optional<app::renderer::sRayCastHit> hit) override
    {
        gestures.push_back("click");
        clicks.push_back(std::move(hit));
    }

private:
    std::set<const app::renderer::INode *> m_forgotten;
};

// What a mesh-list scene draws instead of its render lists: pass 0 each mesh with its own
// material and each surface, pass 1 every mesh and surface through the override material with
// its "uSSAOFactor" (1 for the surfaces), pass 2 the line components, pass 3 the selected
// meshes through the override material; pass 4 has nothing to draw.
class MeshList
{
public:
    struct sMesh
    {
        app::renderer::Mesh3DPtr mesh;
        app::renderer::MaterialPtr material; // pass 0 only; may be null for the other passes
        glm::mat4 model { 1.0f };
        bool selected = false;
    };

    bool renderPass(unsigned pass, const std::shared_ptr<app::renderer::sRenderingParams> &params,
        const std::shared_ptr<app::renderer::IMaterial> &overrideMaterial);

    // The scene's SSAO factor of a mesh: from the smallest side of its world bounds.
    static float ssaoFactor(const sMesh &mesh);

    std::vector<sMesh> meshes;
    std::vector<std::shared_ptr<app::renderer::IRenderable>> surfaces;
    std::vector<std::shared_ptr<app::renderer::IRenderable>> lines;

private:
    void draw(const app::renderer::RenderingParamsPtr &params, const sMesh &mesh,
        const app::renderer::MaterialPtr &material, bool withSSAOFactor);
};

// A test scene that draws a mesh list.
class MeshListScene : public TestScene, public MeshList
{
public:
    bool render(unsigned pass, std::shared_ptr<app::renderer::sRenderingParams> params,
        std::shared_ptr<app::renderer::IMaterial> overrideMaterial) override
    {
        return renderPass(pass, params, overrideMaterial);
    }
};

// The document scene drawing a mesh list, for the pipelines that draw only the document scene.
class DocumentMeshListScene : public app::renderer::QuorvelScene, public MeshList
{
public:
    bool render(unsigned pass, std::shared_ptr<app::renderer::sRenderingParams> params,
        std::shared_ptr<app::renderer::IMaterial> overrideMaterial) override
    {
        return renderPass(pass, params, overrideMaterial);
    }
};

// A 3D node that keeps its world matrix as given and the event types it received; tree
// changes follow the scene graph's node rules.
class TestNode : public app::renderer::NodeBase, public virtual app::renderer::IVisualInstance3D
{
public:
    app::renderer::sEventResult processEvent(int type, const QVariantMap &args) override;
    bool ignoresParentTransform() const override { return false; }
    void setIgnoresParentTransform(bool) override { }
    const glm::mat4 &localTransform() const override { return m_world; }
    void setLocalTransform(const glm::mat4 &local) override { m_world = local; }
    const glm::mat4 &worldTransform() const override { return m_world; }
    void setWorldTransform(const glm::mat4 &world) override { m_world = world; }
    void beginTransformEdit(const app::renderer::NodePtr &) override { }
    void endTransformEdit() override { }
    std::shared_ptr<app::renderer::IAABB> totalAABB() override { return nullptr; }

    // The top node of a scene.
    void makeRootOf(const std::shared_ptr<TestScene> &scene) { setSceneLink(scene); }

    std::vector<int> events;

private:
    glm::mat4 m_world { 1.0f };
};

class TestComponent : public app::renderer::ComponentBase
{
public:
    using ComponentBase::ComponentBase;
};

// A collider that hits nothing and counts the pipelines it was handed.
class TestCollider : public TestComponent,
                     public virtual app::renderer::ICollider,
                     public app::renderer::IRendererDependable
{
public:
    using TestComponent::TestComponent;
    std::optional<glm::vec3> rayCast(const glm::vec3 &, const glm::vec3 &) override
    {
        return std::nullopt;
    }
    void onRendererChanged(const std::shared_ptr<app::renderer::IRenderer> &renderer) override
    {
        pipelines.push_back(renderer);
    }

    std::vector<std::shared_ptr<app::renderer::IRenderer>> pipelines;
};

// A gizmo that keeps the world matrix of the parent it was last attached under.
class TestGizmo : public TestNode, public virtual app::renderer::IGizmo
{
public:
    std::shared_ptr<const app::renderer::IVisualInstance3D> target() const override;
    std::shared_ptr<app::renderer::IVisualInstance3D> target() override;
    void onAttached() override;
    std::optional<float> screenSize() const override { return std::nullopt; }
    void setScreenSize(std::optional<float>) override { }
    void onHandleEvent(app::renderer::INode *, int) override { }
    bool isActive() const override { return true; }
    void setActive(bool) override { }

    glm::mat4 parentWorld { 1.0f };
    int attachments = 0;
};

} // namespace qv::test
