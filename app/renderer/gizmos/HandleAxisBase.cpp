/*
 * Finds the point of the handle's axis that lies under the pointer, in world space. It reads the
 * matrices stored at the press, so the drag snapshot must be taken before the first call.
 */
#include "app/renderer/gizmos/HandleAxisBase.h"

#include "app/renderer/math/handleDrag.h"
#include "app/renderer/math/rays.h"
#include "app/renderer/math/transforms.h"

#include <glm/geometric.hpp>

namespace app::renderer {

HandleAxisBase::HandleAxisBase(const std::shared_ptr<IRenderer> &renderer, const QColor &color)
    : HandleBase(renderer, color)
{ }

std::optional<glm::vec3> HandleAxisBase::pointUnderCursor(const sMouseInfo &info)
{
    const sDragSnapshot &press = dragSnapshot();
    const math::sRay ray
        = math::pickingRay(info.position(), info.viewportSize(), press.viewProjection);
    const glm::mat4 &world = press.handleWorld;
    const glm::vec3 centre = math::transformPoint(glm::vec3(0.0f), world);
    // Directions are normalised after the transform because the handle's world matrix may carry a
    // scale.
    const glm::vec3 axis = glm::normalize(math::transformDirection(m_axes[0], world));
    const glm::vec3 normal
        = math::axisPickingNormal(glm::normalize(math::transformDirection(m_axes[1], world)),
            glm::normalize(math::transformDirection(m_axes[2], world)), press.viewDirection);
    // The far end is dropped onto the picking plane and then onto the axis, which gives
    // pickedPoint() a fallback that lies on the axis.
    const glm::vec3 farEnd = ray.origin + ray.direction * press.pickDistance;
    return math::pickedPoint(
        math::intersectRayPlaneNormalized(centre, axis, normal, ray.origin, ray.direction),
        math::closestPointOnLine(math::projectPointOnPlane(farEnd, centre, normal), centre, axis),
        press.viewProjection);
}

} // namespace app::renderer
