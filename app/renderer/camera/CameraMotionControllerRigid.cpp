/*
 * Computes the whole offset afresh from the press point on each move, so rounding errors don't add
 * up over a drag; `reset` must supply that point first.
 */
#include "app/renderer/camera/CameraMotionControllerRigid.h"

namespace app::renderer {

void CameraMotionControllerRigid::reset(const glm::vec2 &angles, const glm::vec2 &pressPoint)
{
    CameraMotionControllerBase::reset(angles, pressPoint);
    // Otherwise `angles` would add the previous drag's offset until the first move.
    m_offset = glm::vec2(0.0f);
}

void CameraMotionControllerRigid::move(const glm::vec2 &pointer, const glm::vec2 &viewportSize)
{
    m_offset.x = horizontalSensitivity() * (pointer.x - pressPoint().x) / viewportSize.x;
    m_offset.y = verticalSensitivity() * (pointer.y - pressPoint().y) / viewportSize.y;
}

} // namespace app::renderer
