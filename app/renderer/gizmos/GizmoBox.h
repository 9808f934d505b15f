#pragma once

#include "app/renderer/gizmos/GizmoBase.h"

#include <memory>

namespace app::renderer {

class IAABB;
class IMaterial;

// The twelve edges of a box drawn as lines at the box's own coordinates in the gizmo's space:
// active and without screen size, so it moves, turns and scales with its target. Thread that
// edits the scene.
class GizmoBox : public GizmoBase
{
public:
    // `box` must be an AABB (else GeometryAux's std::runtime_error); `width` in pixels.
    static std::shared_ptr<GizmoBox> create(
        const std::shared_ptr<IAABB> &box, const std::shared_ptr<IMaterial> &material, float width);
};

} // namespace app::renderer
