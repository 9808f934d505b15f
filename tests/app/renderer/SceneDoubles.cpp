/*
 * Records events and attachments for tests to inspect, while node lookup and event handling still
 * end in the base classes.
 */
#include "tests/app/renderer/SceneDoubles.h"

using namespace app::renderer;

namespace qv::test {

NodePtr TestScene::findNode(const INode *node) const
{
    // A forgotten node reads as null even if the base would still find it.
    return m_forgotten.count(node) ? nullptr : SceneBase::findNode(node);
}

sEventResult TestNode::processEvent(int type, const QVariantMap &args)
{
    events.push_back(type);
    return NodeBase::processEvent(type, args);
}

std::shared_ptr<const IVisualInstance3D> TestGizmo::target() const
{
    return std::dynamic_pointer_cast<const IVisualInstance3D>(parent());
}

std::shared_ptr<IVisualInstance3D> TestGizmo::target()
{
    return std::dynamic_pointer_cast<IVisualInstance3D>(parent());
}

void TestGizmo::onAttached()
{
    const auto holder = target();
    // Copied at attach time; identity when the parent is null or not a 3D node.
    parentWorld = holder ? holder->worldTransform() : glm::mat4(1.0f);
    ++attachments;
}

} // namespace qv::test
