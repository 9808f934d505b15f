#pragma once

#include "app/renderer/core/IRendererDependable.h"
#include "app/renderer/scene/IEventProcessor.h"
#include "app/renderer/scene/IMouseEventProcessor.h"
#include "app/renderer/scene/INode.h"
#include "app/renderer/scene/ISceneObject.h"
#include "app/renderer/scene/ISceneStages.h"

#include <glm/vec3.hpp>

#include <list>
#include <memory>
#include <unordered_set>
#include <vector>

namespace app::renderer {

class IAnimationCenter;
class ICamera3D;
class ICollider;
class IMaterial;
class IRenderer;
struct sRenderingParams;

// One hit of a scene ray cast.
struct sRayCastHit
{
    int gizmo = 0; // 1 when the collider belongs to a registered gizmo
    std::shared_ptr<INode> node; // owner of the collider; empty when it is not registered
    std::shared_ptr<ICollider> collider;
    glm::vec3 point { 0.0f }; // world space
    float distance = 0.0f; // from the ray's start, world units
};

// The contract of a preview scene: camera, selection, the passes 0 to 4, redraw requests, the
// node registry and object registration, ray casting. GUI thread, except `update` (update
// worker) and `requestUpdate` (any thread). Attaching, detaching and looking up nodes are
// serialised by the scene.
class IScene : public virtual IRendererDependable,
               public virtual IBackendDependable,
               public virtual IRenderPreparationStage,
               public virtual IEventProcessor,
               public virtual IMouseEventProcessor,
               public virtual IUpdatable
{
public:
    using ObjectSet = std::unordered_set<std::shared_ptr<ISceneObject>>;
    using Selection = std::list<std::weak_ptr<INode>>;

    ~IScene() override = default;

    // May be empty.
    virtual std::shared_ptr<ICamera3D> camera() = 0;
    virtual void setCamera(std::shared_ptr<ICamera3D> camera) = 0;
    // Never empty.
    virtual std::shared_ptr<IAnimationCenter> animationCenter() = 0;
    virtual Selection &selection() = 0;
    // Marks the old selection deselected and the new one selected, moves the control gizmo to
    // the first selected 3D node and asks for a redraw.
    virtual void setSelection(const Selection &nodes) = 0;
    // Draws one pass of the scene into the bound target: 0 the colour pass, 1 the G-buffer (the
    // shaded objects through `overrideMaterial`, each with "uSSAOFactor" set to
    // clamp((smallest side of its world bounds - 0.5) / 25, 0, 1)), 2 the lines, 3 the selected
    // objects through `overrideMaterial`, 4 the overlay. Any other pass draws nothing and
    // returns false.
    virtual bool render(unsigned pass, std::shared_ptr<sRenderingParams> params,
        std::shared_ptr<IMaterial> overrideMaterial)
        = 0;
    // The pass of the latest `render`, also an invalid one; 0 before the first.
    virtual unsigned currentPass() const = 0;
    // Asks for a new frame; any thread.
    virtual void requestUpdate() = 0;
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
    // Makes one node or component known to the scene's object set; the reverse ignores what is
    // not registered.
    virtual void registerObject(std::shared_ptr<ISceneObject> object) = 0;
    virtual void unregisterObject(std::shared_ptr<ISceneObject> object) = 0;
    // Every hit of the segment against the visible colliders: gizmo hits first, then by
    // increasing distance.
    virtual std::vector<sRayCastHit> rayCast(const glm::vec3 &from, const glm::vec3 &to) = 0;
    // Removes the node and everything below it, with their components, from the scene.
    virtual void unregisterNode(const std::shared_ptr<INode> &node) = 0;
    // Adds the node and everything below it, with their components; returns what it added.
    virtual ObjectSet registerNode(const std::shared_ptr<INode> &node) = 0;
    // Before the first event: position (0, 0), buttons 0, viewport (-1, -1).
    virtual const sMouseInfo &lastMouseInfo() const = 0;
};

using ScenePtr = std::shared_ptr<IScene>;

} // namespace app::renderer
