#pragma once

#include "app/renderer/scene/INode.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_set>

namespace app::renderer {
class IAABB;
class IRenderable;
class IVisualInstance3D;
} // namespace app::renderer

// Walks over a subtree. No state; the caller keeps the tree from changing meanwhile. Empty
// predicates accept everything.
namespace app::renderer::scene {

using RenderSet = std::unordered_set<std::shared_ptr<IRenderable>>;
using SceneObjectSet = std::unordered_set<std::shared_ptr<ISceneObject>>;

// The root and the nodes below it reached through accepted nodes; the root is tested too.
std::set<std::shared_ptr<INode>> collectSubtree(
    std::shared_ptr<INode> root, std::function<bool(std::shared_ptr<INode>)> accept);
// Every node and every component of those nodes, each once.
SceneObjectSet toSceneObjectSet(const std::set<std::shared_ptr<INode>> &nodes);
// Every renderable node and component reached through objects the filter accepts; a rejected
// node hides its components and its subtree.
RenderSet collectRenderables(
    std::shared_ptr<INode> start, std::function<bool(std::shared_ptr<ISceneObject>)> filter);
// The renderables of the visible part of the subtree that `accept` lets through.
RenderSet unwrapVisibleRenderSet(
    std::shared_ptr<INode> root, std::function<bool(std::shared_ptr<ISceneObject>)> accept);
// The box of the root's visible renderables in the root's own space, gizmos left out unless
// wanted; an empty box (never an empty pointer) when nothing contributes.
std::shared_ptr<IAABB> computeTotalAABB(
    std::shared_ptr<const IVisualInstance3D> root, bool includeGizmos);

} // namespace app::renderer::scene
