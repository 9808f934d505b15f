/*
 * Moves a node within a scene by unregistering it first, then registering, linking and notifying
 * it under the new parent.
 */
#include "app/renderer/scene/IScene.h"

#include <stdexcept>

namespace app::renderer {

void IScene::attachNode(const std::shared_ptr<INode> &node, const INode *parent)
{
    // Runs before the parent lookup, so a parent inside the node's own subtree is no longer found
    // and throws.
    unregisterNode(node);
    const std::shared_ptr<INode> found = parent ? findNode(parent) : nullptr;
    if (!found) {
        if (parent)
            throw std::runtime_error("Unknown parent object, is not found in scene's database.");
        node->setParent(nullptr);
        return;
    }
    const ObjectSet registered = registerNode(node);
    node->setParent(found);
    // Before a pipeline is set, the objects are not notified here.
    if (const std::shared_ptr<IRenderer> pipeline = renderer()) {
        for (const auto &object : registered) {
            if (auto dependable = std::dynamic_pointer_cast<IRendererDependable>(object))
                dependable->onRendererChanged(pipeline);
        }
    }
    node->processEvent(int(eSceneEvent::Attached), QVariantMap());
    node->processEvent(int(eSceneEvent::TransformChanged), QVariantMap());
}

} // namespace app::renderer
