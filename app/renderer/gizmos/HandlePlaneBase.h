#pragma once

#include "app/renderer/gizmos/HandleBase.h"

namespace app::renderer {

// A handle constrained to a plane through its centre: the point under the pointer is where
// the picking ray meets that plane. Thread of the preview's mouse events and frames.
class HandlePlaneBase : public HandleBase
{
public:
    // `normal` in the gizmo's space.
    HandlePlaneBase(
        const std::shared_ptr<IRenderer> &renderer, const QColor &color, const glm::vec3 &normal);

    // Throws std::runtime_error "Can't use gizmo handle that isn't within a scene." outside a
    // scene. A hit nearer than the near plane gives none; a ray parallel to the plane or a hit
    // beyond the far plane or behind the eye gives the plane point under the ray's far end.
    std::optional<glm::vec3> pointUnderCursor(const sMouseInfo &info) override;

protected:
    // Throws the error above outside a scene.
    void requireScene() const;

    glm::vec3 m_normal;
};

} // namespace app::renderer
