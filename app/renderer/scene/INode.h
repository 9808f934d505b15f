#pragma once

#include "app/renderer/scene/ISceneObject.h"

#include <memory>
#include <set>

namespace app::renderer {

class IComponent;
class IScene;

// A node of the scene tree: a parent, child nodes and components, and the scene it belongs to.
// Sets are ordered by address. The operations with bodies here are shared by every node.
// Thread that edits the scene.
class INode : public virtual ISceneObject
{
public:
    using NodeSet = std::set<std::shared_ptr<INode>>;
    using ComponentSet = std::set<std::shared_ptr<IComponent>>;

    ~INode() override = default;

    // Empty outside a scene.
    virtual std::shared_ptr<IScene> scene() = 0;
    virtual std::shared_ptr<IScene> scene() const = 0;
    // The shared pointer that owns this node. In a scene: the scene's registry entry, empty
    // when the scene does not know the node (the parent is not asked then); outside one: the
    // parent's child entry, empty without parent.
    virtual std::shared_ptr<INode> sharedSelf();
    // Asks the scene only; empty outside a scene.
    virtual std::shared_ptr<INode> sharedSelf() const;
    // Empty for a root or a detached node.
    virtual std::shared_ptr<INode> parent() = 0;
    virtual std::shared_ptr<INode> parent() const = 0;
    virtual const NodeSet &children() const = 0;
    virtual NodeSet childrenCopy() const = 0;
    // `addChildren` with one child; an empty child does nothing.
    virtual void addChild(const std::shared_ptr<INode> &child);
    // Takes the children from their parents, adds them and attaches them to this node's scene.
    virtual void addChildren(const NodeSet &children) = 0;
    // `removeChildren` with one child; an empty child does nothing.
    virtual void removeChild(const std::shared_ptr<INode> &child);
    virtual void removeChildren(const NodeSet &children) = 0;
    // An empty parent detaches the node; the node takes the parent's scene.
    virtual void setParent(const std::shared_ptr<INode> &parent) = 0;
    virtual const ComponentSet &components() const = 0;
    // Adds the component and, in a scene, registers it (also when it was there already).
    virtual void addComponent(const std::shared_ptr<IComponent> &component) = 0;
    // Removes the component and, in a scene, unregisters it; its owner stays as it was.
    virtual void removeComponent(const std::shared_ptr<IComponent> &component) = 0;
    virtual bool isSelected() const = 0;
    virtual void setSelected(bool selected) = 0;
};

using NodePtr = std::shared_ptr<INode>;

} // namespace app::renderer
