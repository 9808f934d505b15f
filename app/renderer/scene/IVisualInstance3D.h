#pragma once

#include "app/renderer/scene/INode.h"

#include <glm/glm.hpp>

#include <memory>

namespace app::renderer {

class IAABB;
class ICollider;
class IGizmo;

// A node with a place in 3D space. World = parent world x local. Thread that edits the scene.
class IVisualInstance3D : public virtual INode
{
public:
    ~IVisualInstance3D() override = default;

    // When true the node is placed as if it had no parent.
    virtual bool ignoresParentTransform() const = 0;
    virtual void setIgnoresParentTransform(bool ignore) = 0;
    virtual const glm::mat4 &localTransform() const = 0;
    virtual void setLocalTransform(const glm::mat4 &local) = 0;
    // The stored matrix: the reference stays valid, and follows every move, as long as the node.
    virtual const glm::mat4 &worldTransform() const = 0;
    // Sets the local matrix so that the world matrix becomes `world`.
    virtual void setWorldTransform(const glm::mat4 &world) = 0;
    // An interactive edit of the placement starts; `initiator` is the handle that started it.
    virtual void beginTransformEdit(const std::shared_ptr<INode> &initiator) = 0;
    // One step of an interactive edit: `setWorldTransform` with the same matrix.
    virtual void editWorldTransform(const glm::mat4 &world);
    virtual void endTransformEdit() = 0;
    // Makes the gizmo a child of this node (taking it from where it hung) and lets it place
    // itself under its new parent.
    virtual void attachGizmo(const std::shared_ptr<IGizmo> &gizmo);
    // The box of the node's visible subtree in its own space; cached.
    virtual std::shared_ptr<IAABB> totalAABB() = 0;
    // The first component in set order that is a collider; empty when none is.
    virtual std::shared_ptr<ICollider> collider();
};

using VisualInstance3DPtr = std::shared_ptr<IVisualInstance3D>;

} // namespace app::renderer
