/*
 * Shared node operations: finding a node's own shared pointer, and single-child forms that wrap
 * the child in a one-element set.
 */
#include "app/renderer/scene/INode.h"

#include "app/renderer/scene/IScene.h"

namespace app::renderer {

std::shared_ptr<INode> INode::sharedSelf()
{
    // The scene's answer is final, even when empty.
    if (const std::shared_ptr<IScene> owner = scene())
        return owner->findNode(this);
    if (const std::shared_ptr<INode> holder = parent()) {
        for (const auto &child : holder->children()) {
            if (child.get() == this)
                return child;
        }
    }
    return nullptr;
}

std::shared_ptr<INode> INode::sharedSelf() const
{
    const std::shared_ptr<const IScene> owner = scene();
    return owner ? owner->findNode(this) : nullptr;
}

void INode::addChild(const std::shared_ptr<INode> &child)
{
    // The check keeps a null entry out of the set.
    if (child)
        addChildren(NodeSet { child });
}

void INode::removeChild(const std::shared_ptr<INode> &child)
{
    if (child)
        removeChildren(NodeSet { child });
}

} // namespace app::renderer
