#pragma once

#include "app/renderer/INode.h"
#include "app/renderer/IRendererDependable.h"
#include "app/renderer/ISceneObject.h"

#include <memory>
#include <unordered_set>

namespace app::renderer {

class IRenderer;

// The scene the preview's node tree lives in, as far as the tree itself needs it: a registry
// of nodes keyed by address and the active render pipeline. Thread that edits the scene;
// attaching, detaching and looking up nodes must not overlap.
class IScene : public virtual IRendererDependable
{
public:
    using ObjectSet = std::unordered_set<std::shared_ptr<ISceneObject>>;

    ~IScene() override = default;

    // The last pipeline given to `onRendererChanged`; empty before the first.
    virtual std::shared_ptr<IRenderer> renderer() = 0;
    virtual std::shared_ptr<IRenderer> renderer() const = 0;
    // The registered node at that address; empty when it is unknown or has expired.
    virtual std::shared_ptr<INode> findNode(const INode *node) = 0;
    virtual std::shared_ptr<INode> findNode(const INode *node) const = 0;
    // Takes the node out of the scene wherever it was, then, under a registered parent,
    // registers its subtree, links it to the parent, hands the subtree's objects the current
    // pipeline and sends it `Attached` and then `TransformChanged`. A null parent detaches the
    // node and registers nothing. Throws std::runtime_error "Unknown parent object, is not
    // found in scene's database." for a parent the scene does not know; the node then stays
    // unregistered.
    virtual void attachNode(const std::shared_ptr<INode> &node, const INode *parent);
    // Removes the node and everything below it, with their components, from the scene.
    virtual void unregisterNode(const std::shared_ptr<INode> &node) = 0;
    // Adds the node and everything below it, with their components; returns what it added.
    virtual ObjectSet registerNode(const std::shared_ptr<INode> &node) = 0;
};

using ScenePtr = std::shared_ptr<IScene>;

} // namespace app::renderer
