#pragma once

#include "app/renderer/gizmos/GizmoBase.h"
#include "app/renderer/gizmos/IGizmoController.h"

namespace app::renderer {

// The gizmo that moves and turns its target: its handles open an edit, write positions or
// rotations and close the edit, all through the target's edit hooks, so a target that stands
// for a document element turns a drag into one document edit. A follow-mode change asked for
// during an edit waits for its end. Thread that delivers the mouse to the scene.
class GizmoControl : public virtual GizmoBase, public virtual IGizmoController
{
public:
    // The gizmo's own world matrix (const) and, through the controller, its target's.
    using GizmoBase::worldTransform;
    // Throws std::runtime_error "GizmoControl::worldTransform() called on an un-attached
    // gizmo." without target.
    const glm::mat4 &worldTransform() override;
    // Without target these change nothing.
    void setPosition(const glm::vec3 &position) override;
    void rotate(const glm::quat &rotation) override;
    void beginEdit(const std::shared_ptr<INode> &handle) override;
    bool isEditing() const override { return m_editing; }
    void endEdit(const std::shared_ptr<INode> &handle) override;

private:
    bool m_editing = false;
};

} // namespace app::renderer
