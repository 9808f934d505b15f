/*
 * Keeps a node's world matrix in step with its parent's. A change goes through
 * setLocalTransform(), which stores the matrix and sends TransformChanged to the node itself.
 * processEvent() then recomputes the world matrix through updateParentTransform() and place(),
 * drops the cached box and passes the event on, so that child transform nodes repeat this against
 * the new parent matrix. Visual3DBase adds children it generates itself, and RootNode is the top
 * that refuses a parent.
 */
#include "app/renderer/scene/Node3DBase.h"

#include "app/renderer/core/IAABB.h"
#include "app/renderer/math/compare.h"
#include "app/renderer/scene/IGizmo.h"
#include "app/renderer/scene/IScene.h"
#include "app/renderer/scene/traversal.h"

#include <glm/matrix.hpp>

#include <stdexcept>

namespace app::renderer {

namespace {

constexpr float kSameMatrix = 1e-4f;

} // namespace

sEventResult Node3DBase::processEvent(int type, const QVariantMap &args)
{
    // Runs before the base call, because child nodes read this node's worldTransform() when the
    // event reaches them.
    if (type == int(eSceneEvent::TransformChanged)) {
        updateParentTransform();
        m_totalBounds.reset();
    }
    return NodeBase::processEvent(type, args);
}

void Node3DBase::setIgnoresParentTransform(bool ignore)
{
    if (ignore == m_ignoreParent)
        return;
    m_ignoreParent = ignore;
    applyParentMode();
}

void Node3DBase::applyParentMode()
{
    if (m_ignoreParent) {
        setLocalTransform(m_world);
        return;
    }
    // With the parent at x = 5 and this node at world x = 7, both only translated, the new local x
    // is 2, and place() arrives at 5 + 2 = 7 again.
    if (const auto holder = std::dynamic_pointer_cast<IVisualInstance3D>(parent()))
        setLocalTransform(glm::inverse(holder->worldTransform()) * m_world);
}

void Node3DBase::setLocalTransform(const glm::mat4 &local)
{
    if (math::nearlyEqualMat4(local, m_local, kSameMatrix))
        return;
    m_local = local;
    processEvent(int(eSceneEvent::TransformChanged), QVariantMap());
    requestRedraw();
}

void Node3DBase::setWorldTransform(const glm::mat4 &world)
{
    setLocalTransform(m_parentWorldInverse * world);
}

std::shared_ptr<IAABB> Node3DBase::totalAABB()
{
    if (m_totalBounds)
        return m_totalBounds;
    const auto self
        = std::dynamic_pointer_cast<const IVisualInstance3D>(std::as_const(*this).sharedSelf());
    const bool includeGizmos = dynamic_cast<const IGizmo *>(this) != nullptr;
    m_totalBounds = scene::computeTotalAABB(self, includeGizmos);
    return m_totalBounds;
}

void Node3DBase::updateParentTransform()
{
    glm::mat4 parentWorld(1.0f);
    if (!m_ignoreParent) {
        if (const auto holder = std::dynamic_pointer_cast<IVisualInstance3D>(parent()))
            parentWorld = holder->worldTransform();
    }
    place(parentWorld, m_local);
}

void Node3DBase::place(const glm::mat4 &parentWorld, const glm::mat4 &local)
{
    m_local = local;
    m_parentWorld = parentWorld;
    m_parentWorldInverse = glm::inverse(m_parentWorld);
    m_world = m_parentWorld * m_local;
    m_worldInverse = glm::inverse(m_world);
    requestRedraw();
}

void Node3DBase::requestRedraw()
{
    if (const std::shared_ptr<IScene> owner = scene())
        owner->requestUpdate();
}

// Virtual calls in a constructor do not reach a subclass, so createVisuals() gives the empty set
// here; a subclass's visuals need a later rebuildVisuals().
Visual3DBase::Visual3DBase() { rebuildVisuals(); }

void Visual3DBase::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    Node3DBase::setSelected(selected);
    rebuildVisuals();
}

std::set<std::shared_ptr<IVisualInstance3D>> Visual3DBase::createVisuals() { return {}; }

void Visual3DBase::rebuildVisuals()
{
    // m_visuals is the record of which children were generated, so they are removed before it is
    // overwritten; other children stay.
    for (const auto &visual : m_visuals)
        removeChild(visual);
    m_visuals = createVisuals();
    for (const auto &visual : m_visuals)
        addChild(visual);
}

RootNode::RootNode(const std::shared_ptr<IScene> &scene) { setSceneLink(scene); }

void RootNode::setParent(const std::shared_ptr<INode> &)
{
    throw std::runtime_error(
        "RootNode can't be attached to a parent, it must be the top-most node in a scene.");
}

} // namespace app::renderer
