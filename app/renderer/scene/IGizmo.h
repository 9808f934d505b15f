#pragma once

#include "app/renderer/scene/IVisualInstance3D.h"

#include <memory>
#include <optional>

namespace app::renderer {

// A node that belongs to another node, its target (its 3D parent), and edits or outlines it;
// drawn in the overlay pass. Thread that edits the scene.
class IGizmo : public virtual IVisualInstance3D
{
public:
    ~IGizmo() override = default;

    // The 3D parent; empty when the parent is none.
    virtual std::shared_ptr<const IVisualInstance3D> target() const = 0;
    virtual std::shared_ptr<IVisualInstance3D> target() = 0;
    // Called right after the gizmo became a child of its new target: it brings the parent
    // transform it keeps up to date.
    virtual void onAttached() = 0;
    // The size kept on screen in pixels; empty: no constant-size scaling.
    virtual std::optional<float> screenSize() const = 0;
    virtual void setScreenSize(std::optional<float> pixels) = 0;
    // A handle of this gizmo reports the pointer: kind 3 entered, 4 left.
    virtual void onHandleEvent(INode *handle, int kind) = 0;
    // The follow mode: the target's full transform or its position only.
    virtual bool isActive() const = 0;
    virtual void setActive(bool active) = 0;
};

using GizmoPtr = std::shared_ptr<IGizmo>;

} // namespace app::renderer
