#pragma once

#include "app/renderer/scene/IVisualInstance3D.h"
#include "app/renderer/scene/NodeBase.h"

namespace app::renderer {

// A transform node: a local matrix relative to its parent and a cached world matrix, recomputed
// when `TransformChanged` travels down the tree; the box of its visible subtree is cached until
// the node moves or `invalidateBounds`. Thread that edits the scene.
class Node3DBase : public NodeBase, public virtual IVisualInstance3D
{
public:
    sEventResult processEvent(int type, const QVariantMap &args) override;

    bool ignoresParentTransform() const override { return m_ignoreParent; }
    // Keeps the world placement.
    void setIgnoresParentTransform(bool ignore) override;
    const glm::mat4 &localTransform() const override { return m_local; }
    // A matrix within 1e-4 of the current one in every element changes nothing; otherwise the
    // subtree's world matrices follow and the scene is asked for a redraw.
    void setLocalTransform(const glm::mat4 &local) override;
    const glm::mat4 &worldTransform() const override { return m_world; }
    // Through the parent world inverse of the last recomputation.
    void setWorldTransform(const glm::mat4 &world) override;
    void beginTransformEdit(const std::shared_ptr<INode> &) override { }
    void endTransformEdit() override { }
    std::shared_ptr<IAABB> totalAABB() override;

    // Re-reads the parent's world matrix and recomputes this node's.
    virtual void updateParentTransform();
    // Keeps the world placement after the ignore-parent flag changed.
    virtual void applyParentMode();

    // The scene's redraw request; nothing outside a scene.
    void requestRedraw();
    void invalidateBounds() { m_totalBounds.reset(); }
    const glm::mat4 &worldTransformInverse() const { return m_worldInverse; }

protected:
    // Takes the parent world matrix and the local matrix as they are and recomputes the world
    // matrix, without telling the subtree: for `updateParentTransform`, which runs while the
    // move travels down the tree.
    void place(const glm::mat4 &parentWorld, const glm::mat4 &local);

private:
    bool m_ignoreParent = false;
    glm::mat4 m_local { 1.0f };
    glm::mat4 m_parentWorld { 1.0f };
    glm::mat4 m_parentWorldInverse { 1.0f };
    glm::mat4 m_world { 1.0f };
    glm::mat4 m_worldInverse { 1.0f };
    std::shared_ptr<IAABB> m_totalBounds;
};

// A transform node that shows child nodes it generates itself, and generates them anew when it
// is selected or deselected.
class Visual3DBase : public Node3DBase
{
public:
    Visual3DBase();

    void setSelected(bool selected) override;
    // The child nodes to show now; none here.
    virtual std::set<std::shared_ptr<IVisualInstance3D>> createVisuals();
    void rebuildVisuals();

private:
    std::set<std::shared_ptr<IVisualInstance3D>> m_visuals;
};

// The top node of a scene; never has a parent.
class RootNode : public Node3DBase
{
public:
    explicit RootNode(const std::shared_ptr<IScene> &scene);

    std::shared_ptr<INode> parent() override { return nullptr; }
    std::shared_ptr<INode> parent() const override { return nullptr; }
    // Always throws std::runtime_error.
    void setParent(const std::shared_ptr<INode> &parent) override;
};

} // namespace app::renderer
