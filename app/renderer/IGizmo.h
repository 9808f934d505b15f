#pragma once

#include "app/renderer/IVisualInstance3D.h"

#include <memory>

namespace app::renderer {

// A node that belongs to another node, its target (its 3D parent), and edits or outlines it.
// Thread that edits the scene.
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
};

} // namespace app::renderer
