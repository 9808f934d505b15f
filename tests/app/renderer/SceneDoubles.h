#pragma once

#include "app/renderer/ICollider.h"
#include "app/renderer/IGizmo.h"
#include "app/renderer/IMaterial.h"
#include "app/renderer/IMesh3D.h"
#include "app/renderer/IScene.h"
#include "app/renderer/IVisualInstance3D.h"

#include <map>
#include <memory>
#include <vector>

namespace qv::test {

// A scene whose registry maps node addresses to weak pointers, as the preview's scene does,
// and whose passes draw a list of meshes: pass 0 each with its own material, pass 1 every mesh
// through the override material with its "uSSAOFactor", pass 3 the selected meshes through
// the override material; passes 2 and 4 have nothing to draw.
class TestScene : public app::renderer::IScene
{
public:
    struct sMesh
    {
        app::renderer::Mesh3DPtr mesh;
        app::renderer::MaterialPtr material; // pass 0 only; may be null for the other passes
        glm::mat4 model { 1.0f };
        bool selected = false;
    };

    bool render(unsigned pass, const app::renderer::RenderingParamsPtr &params,
        const app::renderer::MaterialPtr &overrideMaterial) override;
    std::shared_ptr<app::renderer::IRenderer> renderer() override { return m_renderer; }
    std::shared_ptr<app::renderer::IRenderer> renderer() const override { return m_renderer; }
    void onRendererChanged(const std::shared_ptr<app::renderer::IRenderer> &renderer) override
    {
        m_renderer = renderer;
    }
    app::renderer::NodePtr findNode(const app::renderer::INode *node) override;
    app::renderer::NodePtr findNode(const app::renderer::INode *node) const override;
    void unregisterNode(const app::renderer::NodePtr &node) override;
    ObjectSet registerNode(const app::renderer::NodePtr &node) override;

    // Drops the node's entry and nothing else, as when the registry lost track of it.
    void forget(const app::renderer::INode *node) { m_registry.erase(node); }
    bool isRegistered(const app::renderer::INode *node) const { return findNode(node) != nullptr; }

    // The scene's SSAO factor of a mesh: from the smallest side of its world bounds.
    static float ssaoFactor(const sMesh &mesh);

    std::vector<sMesh> meshes;

private:
    void draw(const app::renderer::RenderingParamsPtr &params, const sMesh &mesh,
        const app::renderer::MaterialPtr &material, bool withSSAOFactor);

    std::map<const app::renderer::INode *, std::weak_ptr<app::renderer::INode>> m_registry;
    std::shared_ptr<app::renderer::IRenderer> m_renderer;
};

// A 3D node that keeps its world matrix as given and the event types it received; tree
// changes follow the scene graph's node rules.
class TestNode : public virtual app::renderer::IVisualInstance3D
{
public:
    app::renderer::sEventResult processEvent(int type, const QVariantMap &args) override;
    app::renderer::ScenePtr scene() override { return m_scene.lock(); }
    app::renderer::ScenePtr scene() const override { return m_scene.lock(); }
    app::renderer::NodePtr parent() override { return m_parent.lock(); }
    const NodeSet &children() const override { return m_children; }
    void addChildren(const NodeSet &children) override;
    void removeChildren(const NodeSet &children) override;
    void setParent(const app::renderer::NodePtr &parent) override;
    const ComponentSet &components() const override { return m_components; }
    const glm::mat4 &worldTransform() const override { return m_world; }
    void setWorldTransform(const glm::mat4 &world) override { m_world = world; }
    void beginTransformEdit(const app::renderer::NodePtr &) override { }
    void endTransformEdit() override { }

    // The top node of a scene.
    void makeRootOf(const std::shared_ptr<TestScene> &scene) { m_scene = scene; }
    void addComponentForTest(const app::renderer::ComponentPtr &component)
    {
        m_components.insert(component);
    }

    std::vector<int> events;

private:
    std::weak_ptr<app::renderer::IScene> m_scene;
    std::weak_ptr<app::renderer::INode> m_parent;
    NodeSet m_children;
    ComponentSet m_components;
    glm::mat4 m_world { 1.0f };
};

class TestComponent : public virtual app::renderer::IComponent
{
public:
    explicit TestComponent(app::renderer::INode *owner)
        : m_owner(owner)
    { }
    app::renderer::sEventResult processEvent(int, const QVariantMap &) override { return {}; }
    app::renderer::INode *owner() override { return m_owner; }
    using app::renderer::IComponent::owner;

private:
    app::renderer::INode *m_owner;
};

// A collider that also counts the pipelines it was handed.
class TestCollider : public TestComponent,
                     public app::renderer::ICollider,
                     public app::renderer::IRendererDependable
{
public:
    using TestComponent::TestComponent;
    void onRendererChanged(const std::shared_ptr<app::renderer::IRenderer> &renderer) override
    {
        pipelines.push_back(renderer);
    }

    std::vector<std::shared_ptr<app::renderer::IRenderer>> pipelines;
};

// A gizmo that keeps the world matrix of the parent it was last attached under.
class TestGizmo : public TestNode, public app::renderer::IGizmo
{
public:
    std::shared_ptr<const app::renderer::IVisualInstance3D> target() const override;
    std::shared_ptr<app::renderer::IVisualInstance3D> target() override;
    void onAttached() override;

    glm::mat4 parentWorld { 1.0f };
    int attachments = 0;
};

} // namespace qv::test
