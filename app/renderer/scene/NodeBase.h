#pragma once

#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/SceneObjectBase.h"

namespace app::renderer {

// A node of the tree: owns its children and components, refers to its parent and scene
// weakly. Parent and scene links are set only by the scene (`IScene::attachNode`), so a tree
// built outside a scene has child sets but no parent links. Events go to the components, then
// to the children, until one handles them. Thread that edits the scene.
class NodeBase : public SceneObjectBase, public virtual IEventProcessor, public virtual INode
{
public:
    NodeBase() = default;
    // Detaches the children from the scene and resets the owner of every component.
    ~NodeBase() override;

    NodeBase(const NodeBase &) = delete;
    NodeBase &operator=(const NodeBase &) = delete;

    sEventResult processEvent(int type, const QVariantMap &args) override;

    std::shared_ptr<IScene> scene() override { return m_scene.lock(); }
    std::shared_ptr<IScene> scene() const override { return m_scene.lock(); }
    std::shared_ptr<INode> parent() override { return m_parent.lock(); }
    std::shared_ptr<INode> parent() const override { return m_parent.lock(); }
    const NodeSet &children() const override { return m_children; }
    NodeSet childrenCopy() const override { return m_children; }
    void addChildren(const NodeSet &children) override;
    void removeChildren(const NodeSet &children) override;
    // Never changes the parent's child set nor registers this node: the caller's work.
    void setParent(const std::shared_ptr<INode> &parent) override;
    const ComponentSet &components() const override { return m_components; }
    void addComponent(const std::shared_ptr<IComponent> &component) override;
    void removeComponent(const std::shared_ptr<IComponent> &component) override;
    bool isSelected() const override { return m_selected; }
    void setSelected(bool selected) override { m_selected = selected; }

protected:
    // Root nodes are given their scene at construction.
    void setSceneLink(const std::shared_ptr<IScene> &scene) { m_scene = scene; }

private:
    std::weak_ptr<IScene> m_scene;
    std::weak_ptr<INode> m_parent;
    NodeSet m_children;
    ComponentSet m_components;
    bool m_selected = false;
};

} // namespace app::renderer
