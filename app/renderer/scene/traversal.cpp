/*
 * Collects parts of a scene tree with a work set instead of recursion. The visible set and the
 * total box are both built on collectRenderables() with a visibility filter, so a hidden node cuts
 * off everything below it. Pending nodes are taken in pointer or hash order, so neither visits nor
 * results follow the order of the tree.
 */
#include "app/renderer/scene/traversal.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/scene/IComponent.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/IRenderable.h"
#include "app/renderer/scene/IVisualInstance3D.h"

#include <glm/matrix.hpp>

namespace app::renderer::scene {

std::set<std::shared_ptr<INode>> collectSubtree(
    std::shared_ptr<INode> root, std::function<bool(std::shared_ptr<INode>)> accept)
{
    std::set<std::shared_ptr<INode>> result;
    std::set<std::shared_ptr<INode>> pending { std::move(root) };
    while (!pending.empty()) {
        const std::shared_ptr<INode> node = *pending.begin();
        pending.erase(pending.begin());
        if (!node || (accept && !accept(node)))
            continue;
        // Children are queued only on a node's first visit, so one reached twice is not expanded
        // again. A null root is dropped by the test above and gives an empty result.
        if (result.insert(node).second)
            pending.insert(node->children().begin(), node->children().end());
    }
    return result;
}

// Dereferences every entry, so the set must hold no null pointer; what collectSubtree() returns
// meets this.
SceneObjectSet toSceneObjectSet(const std::set<std::shared_ptr<INode>> &nodes)
{
    SceneObjectSet result;
    for (const auto &node : nodes) {
        result.insert(node);
        result.insert(node->components().begin(), node->components().end());
    }
    return result;
}

RenderSet collectRenderables(
    std::shared_ptr<INode> start, std::function<bool(std::shared_ptr<ISceneObject>)> filter)
{
    RenderSet result;
    // Visited nodes are not remembered here, so the walk ends only if no node is its own
    // descendant.
    std::unordered_set<std::shared_ptr<INode>> pending;
    if (start)
        pending.insert(std::move(start));
    while (!pending.empty()) {
        const std::shared_ptr<INode> node = *pending.begin();
        pending.erase(pending.begin());
        if (filter && !filter(node))
            continue;
        if (auto renderable = std::dynamic_pointer_cast<IRenderable>(node))
            result.insert(std::move(renderable));
        for (const auto &component : node->components()) {
            if (filter && !filter(component))
                continue;
            if (auto renderable = std::dynamic_pointer_cast<IRenderable>(component))
                result.insert(std::move(renderable));
        }
        pending.insert(node->children().begin(), node->children().end());
    }
    return result;
}

RenderSet unwrapVisibleRenderSet(
    std::shared_ptr<INode> root, std::function<bool(std::shared_ptr<ISceneObject>)> accept)
{
    // Visibility is tested first, so `accept` is called for visible objects only. Capturing it by
    // reference is enough because the walk finishes within this call.
    return collectRenderables(std::move(root), [&accept](const std::shared_ptr<ISceneObject> &o) {
        return o->isVisible() && (!accept || accept(o));
    });
}

std::shared_ptr<IAABB> computeTotalAABB(
    std::shared_ptr<const IVisualInstance3D> root, bool includeGizmos)
{
    auto total = std::make_shared<AABB>();
    if (!root)
        return total;
    // The walk hands out non-const nodes; it changes none of them.
    const auto start = std::const_pointer_cast<IVisualInstance3D>(root);
    const RenderSet renderables
        = collectRenderables(start, [includeGizmos](const std::shared_ptr<ISceneObject> &o) {
              return o->isVisible() && (includeGizmos || !std::dynamic_pointer_cast<IGizmo>(o));
          });
    // Takes world space to the root's space, so the root's world matrix must be invertible. With
    // translations only, a root at x = 10 and a child at x = 12 with a box from -1 to 1 give 1 to
    // 3.
    const glm::mat4 toRoot = glm::inverse(root->worldTransform());
    for (const auto &renderable : renderables) {
        // Works on a clone because the box is transformed in place below.
        const std::shared_ptr<IAABB> box = cloneAsAABB(renderable->localAABB());
        if (!box || box->isDegenerate())
            continue;
        // The transform comes from the renderable itself or, for a component, from its owner. With
        // neither, the box is taken to be in world space already.
        const IVisualInstance3D *holder = dynamic_cast<const IVisualInstance3D *>(renderable.get());
        if (!holder) {
            if (const auto *component = dynamic_cast<const IComponent *>(renderable.get()))
                holder = dynamic_cast<const IVisualInstance3D *>(component->owner());
        }
        box->transformed(toRoot * (holder ? holder->worldTransform() : glm::mat4(1.0f)));
        total->extend(box->min());
        total->extend(box->max());
    }
    return total;
}

} // namespace app::renderer::scene
