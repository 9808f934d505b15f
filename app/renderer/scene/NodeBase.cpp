/*
 * Links nodes, components and the scene into a tree. Events go to the components first and then to
 * the children, and stop at the first handler. Child changes are made in this node's own set and
 * then reported to the scene, if there is one, through attachNode(). setParent() takes over the
 * parent's scene and moves the children along when that scene differs from the old one.
 */
#include "app/renderer/scene/NodeBase.h"

#include "app/renderer/scene/IComponent.h"
#include "app/renderer/scene/IScene.h"

#include <optional>

namespace app::renderer {

namespace {

// The first handler of an event among the objects, in order; a handler that did not name
// itself is named by the object it was given to.
template <typename Set>
std::optional<sEventResult> dispatch(const Set &objects, int type, const QVariantMap &args)
{
    for (const auto &object : objects) {
        sEventResult result = object->processEvent(type, args);
        if (result.handled != 0) {
            if (!result.handler)
                result.handler = object;
            return result;
        }
    }
    return std::nullopt;
}

} // namespace

NodeBase::~NodeBase()
{
    NodeBase::setParent(nullptr);
    // Shared pointers may keep components alive after the node, so their link back to it is cut
    // here.
    for (const auto &component : m_components)
        component->resetOwner();
}

sEventResult NodeBase::processEvent(int type, const QVariantMap &args)
{
    if (auto result = dispatch(m_components, type, args))
        return *result;
    if (auto result = dispatch(m_children, type, args))
        return *result;
    return {};
}

void NodeBase::addChildren(const NodeSet &children)
{
    // Old parents let go first: for a child already in this node, inserting before the removal
    // would end with it erased.
    for (const auto &child : children) {
        if (const std::shared_ptr<INode> holder = child->parent())
            holder->removeChild(child);
    }
    m_children.insert(children.begin(), children.end());
    if (const std::shared_ptr<IScene> owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, this);
    }
}

void NodeBase::removeChildren(const NodeSet &children)
{
    for (const auto &child : children)
        m_children.erase(child);
    if (const std::shared_ptr<IScene> owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, nullptr);
    }
}

void NodeBase::setParent(const std::shared_ptr<INode> &parent)
{
    const std::shared_ptr<IScene> before = m_scene.lock();
    const std::shared_ptr<IScene> after = parent ? parent->scene() : nullptr;
    // Both links are set before the scenes are called, because a child's setParent() takes its
    // scene from its parent.
    m_parent = parent;
    m_scene = after;
    // A move within one scene ends here, since the children's scene stays the same.
    if (before == after)
        return;
    // Copies: attaching may change the child set through the children's own parents.
    if (before) {
        for (const auto &child : childrenCopy())
            before->attachNode(child, nullptr);
    }
    if (after) {
        for (const auto &child : childrenCopy())
            after->attachNode(child, this);
    }
}

void NodeBase::addComponent(const std::shared_ptr<IComponent> &component)
{
    m_components.insert(component);
    if (const std::shared_ptr<IScene> owner = scene())
        owner->registerObject(component);
}

void NodeBase::removeComponent(const std::shared_ptr<IComponent> &component)
{
    m_components.erase(component);
    if (const std::shared_ptr<IScene> owner = scene())
        owner->unregisterObject(component);
}

} // namespace app::renderer
