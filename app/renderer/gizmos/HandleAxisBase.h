#pragma once

#include "app/renderer/gizmos/HandleBase.h"

#include <glm/mat3x3.hpp>

namespace app::renderer {

// A handle constrained to one axis: the point under the pointer is the point of the axis
// under the picking ray, found in the plane through the axis that faces the camera more
// squarely. Thread of the preview's mouse events and frames.
class HandleAxisBase : public HandleBase
{
public:
    HandleAxisBase(const std::shared_ptr<IRenderer> &renderer, const QColor &color);

    // A hit nearer than the near plane gives none; a ray parallel to the picking plane or a hit
    // beyond the far plane or behind the eye gives the axis point under the ray's far end, so a
    // pointer moved past the horizon keeps moving the handle.
    std::optional<glm::vec3> pointUnderCursor(const sMouseInfo &info) override;

protected:
    // Column 0 the axis in the gizmo's space; columns 1 and 2 the picking plane normals.
    glm::mat3 m_axes { 1.0f };
};

} // namespace app::renderer
