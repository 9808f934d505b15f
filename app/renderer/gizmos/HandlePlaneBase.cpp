/*
 * Finds where the pointer's ray meets the plane through a handle's centre. Ray, centre and normal
 * all come from the snapshot of the press, so the plane stays put while the drag moves the handle.
 */
#include "app/renderer/gizmos/HandlePlaneBase.h"

#include "app/renderer/math/handleDrag.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"

#include <glm/geometric.hpp>

#include <stdexcept>

namespace app::renderer {

HandlePlaneBase::HandlePlaneBase(
    const std::shared_ptr<IRenderer> &renderer, const QColor &color, const glm::vec3 &normal)
    : HandleBase(renderer, color)
    , m_normal(normal)
{ }

void HandlePlaneBase::requireScene() const
{
    if (!scene())
        throw std::runtime_error("Can't use gizmo handle that isn't within a scene.");
}

std::optional<glm::vec3> HandlePlaneBase::pointUnderCursor(const sMouseInfo &info)
{
    requireScene();
    const sDragSnapshot &press = dragSnapshot();
    const math::sRay ray
        = math::pickingRay(info.position(), info.viewportSize(), press.viewProjection);
    const glm::vec3 centre = math::transformPoint(glm::vec3(0.0f), press.handleWorld);
    // Normalized after the transform because the handle's matrix may carry a scale.
    const glm::vec3 normal = glm::normalize(math::transformDirection(m_normal, press.handleWorld));
    // The second argument is the fallback: the ray's point at the pick distance, dropped onto the
    // plane, so that a grazing ray still gives a point.
    return math::pickedPoint(math::intersectRayPlane(centre, normal, ray.origin, ray.direction),
        math::projectPointOnPlane(ray.origin + ray.direction * press.pickDistance, centre, normal),
        press.viewProjection);
}

} // namespace app::renderer
