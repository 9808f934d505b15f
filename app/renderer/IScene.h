#pragma once

#include "app/renderer/INode.h"
#include "app/renderer/IRendererDependable.h"
#include "app/renderer/ISceneObject.h"

#include <memory>
#include <unordered_set>

namespace app::renderer {

class IMaterial;
class IRenderer;
struct sRenderingParams;

// The scene the preview's node tree lives in, as far as the tree and the post-processing stages
// need it: a registry of nodes keyed by address, the active render pipeline and the scene's
// passes. Thread that edits the scene; attaching, detaching and looking up nodes must not
// overlap.
class IScene : public virtual IRendererDependable
{
public:
    using ObjectSet = std::unordered_set<std::shared_ptr<ISceneObject>>;

    ~IScene() override = default;

    // Draws one pass of the scene into the bound framebuffer: 0 the colour pass, 1 the G-buffer
    // (the shaded objects through `overrideMaterial`, each with "uSSAOFactor" set to
    // clamp((smallest side of its world bounds - 0.5) / 25, 0, 1)), 2 the lines, 3 the selected
    // objects through `overrideMaterial`, 4 the overlay. Any other pass draws nothing and
    // returns false.
    virtual bool render(unsigned pass, const std::shared_ptr<sRenderingParams> &params,
        const std::shared_ptr<IMaterial> &overrideMaterial)
        = 0;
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
