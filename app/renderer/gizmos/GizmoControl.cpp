/*
 * Passes edits made by the handles on to the target. beginEdit() must come before the position or
 * rotation writes of a drag and endEdit() after them, and m_editing makes setActive() hold back
 * its mode switch in between.
 */
#include "app/renderer/gizmos/GizmoControl.h"

#include "app/renderer/math/transforms.h"

#include <glm/gtc/matrix_transform.hpp>

#include <stdexcept>

namespace app::renderer {

const glm::mat4 &GizmoControl::worldTransform()
{
    // The const target() leads to the const worldTransform() of the target.
    const std::shared_ptr<const IVisualInstance3D> edited = std::as_const(*this).target();
    if (!edited)
        throw std::runtime_error("GizmoControl::worldTransform() called on an un-attached gizmo.");
    return edited->worldTransform();
}

void GizmoControl::setPosition(const glm::vec3 &position)
{
    const std::shared_ptr<IVisualInstance3D> edited = target();
    if (!edited)
        return;
    glm::mat4 world = edited->worldTransform();
    math::setTranslation(world, position);
    edited->editWorldTransform(world);
}

void GizmoControl::rotate(const glm::quat &rotation)
{
    const std::shared_ptr<IVisualInstance3D> edited = target();
    if (!edited)
        return;
    glm::vec3 translation;
    glm::quat previous;
    glm::vec3 scale;
    // The given rotation replaces the previous one, which is discarded; position and scale are put
    // back around it.
    math::decompose(edited->worldTransform(), translation, previous, scale);
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation)
        * glm::scale(glm::mat4(1.0f), scale);
    edited->editWorldTransform(world);
}

void GizmoControl::beginEdit(const std::shared_ptr<INode> &handle)
{
    const std::shared_ptr<IVisualInstance3D> edited = target();
    if (!edited)
        return;
    m_editing = true;
    edited->beginTransformEdit(handle);
}

void GizmoControl::endEdit(const std::shared_ptr<INode> &)
{
    const std::shared_ptr<IVisualInstance3D> edited = target();
    if (!edited)
        return;
    edited->endTransformEdit();
    m_editing = false;
    // After a setActive(false) during the edit, isActive() is false here, so the gizmo now starts
    // ignoring its parent's transform.
    setIgnoresParentTransform(!isActive());
}

} // namespace app::renderer
