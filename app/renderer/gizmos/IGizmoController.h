#pragma once

#include "app/renderer/scene/INode.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace app::renderer {

// A gizmo that edits its target's world matrix: the handles open an edit, read the target's
// world matrix, write a new position or rotation and close the edit. Thread that delivers the
// mouse to the scene.
class IGizmoController
{
public:
    virtual ~IGizmoController() = default;

    // The target's world matrix. Deliberately not const: a gizmo is also a 3D node, whose
    // const `IVisualInstance3D::worldTransform` is its own world matrix.
    virtual const glm::mat4 &worldTransform() = 0;
    // A new world position; rotation and scale stay.
    virtual void setPosition(const glm::vec3 &position) = 0;
    // The new absolute world rotation; position and scale stay.
    virtual void rotate(const glm::quat &rotation) = 0;
    // `handle` starts an interactive edit of the target.
    virtual void beginEdit(const std::shared_ptr<INode> &handle) = 0;
    virtual bool isEditing() const = 0;
    // `handle` (the one that began it) ends the edit.
    virtual void endEdit(const std::shared_ptr<INode> &handle) = 0;
};

using GizmoControllerPtr = std::shared_ptr<IGizmoController>;

} // namespace app::renderer
