#include "tests/app/renderer/SceneDoubles.h"

using namespace app::renderer;

namespace qv::test {

NodePtr TestScene::findNode(const INode *node) { return std::as_const(*this).findNode(node); }

NodePtr TestScene::findNode(const INode *node) const
{
    const auto entry = m_registry.find(node);
    return entry == m_registry.end() ? nullptr : entry->second.lock();
}

void TestScene::unregisterNode(const NodePtr &node)
{
    m_registry.erase(node.get());
    for (const auto &child : node->children())
        unregisterNode(child);
}

IScene::ObjectSet TestScene::registerNode(const NodePtr &node)
{
    ObjectSet registered { node };
    m_registry[node.get()] = node;
    registered.insert(node->components().begin(), node->components().end());
    for (const auto &child : node->children()) {
        const ObjectSet below = registerNode(child);
        registered.insert(below.begin(), below.end());
    }
    return registered;
}

sEventResult TestNode::processEvent(int type, const QVariantMap &)
{
    events.push_back(type);
    return {};
}

void TestNode::addChildren(const NodeSet &children)
{
    for (const auto &child : children) {
        if (const NodePtr holder = child->parent())
            holder->removeChild(child);
    }
    m_children.insert(children.begin(), children.end());
    if (const ScenePtr owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, this);
    }
}

void TestNode::removeChildren(const NodeSet &children)
{
    for (const auto &child : children)
        m_children.erase(child);
    if (const ScenePtr owner = scene()) {
        for (const auto &child : children)
            owner->attachNode(child, nullptr);
    }
}

void TestNode::setParent(const NodePtr &parent)
{
    const ScenePtr before = scene();
    const ScenePtr after = parent ? parent->scene() : nullptr;
    m_parent = parent;
    m_scene = after;
    if (before == after)
        return;
    if (before) {
        for (const auto &child : m_children)
            before->attachNode(child, nullptr);
    }
    if (after) {
        for (const auto &child : m_children)
            after->attachNode(child, this);
    }
}

std::shared_ptr<const IVisualInstance3D> TestGizmo::target() const
{
    return std::dynamic_pointer_cast<const IVisualInstance3D>(
        const_cast<TestGizmo *>(this)->parent());
}

std::shared_ptr<IVisualInstance3D> TestGizmo::target()
{
    return std::dynamic_pointer_cast<IVisualInstance3D>(parent());
}

void TestGizmo::onAttached()
{
    const auto holder = target();
    parentWorld = holder ? holder->worldTransform() : glm::mat4(1.0f);
    ++attachments;
}

} // namespace qv::test
