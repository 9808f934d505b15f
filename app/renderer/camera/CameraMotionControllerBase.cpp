/*
 * Keeps a drag's starting values and turns offsets into angles.
 */
#include "app/renderer/camera/CameraMotionControllerBase.h"

namespace app::renderer {

void CameraMotionControllerBase::reset(const glm::vec2 &angles, const glm::vec2 &pressPoint)
{
    // Runs first, so an override still sees the previous press.
    stop();
    m_baseAngles = angles;
    m_pressPoint = pressPoint;
}

glm::vec2 CameraMotionControllerBase::anglesWithOffset(const glm::vec2 &offset) const
{
    // Base (30, 10) with offset (5, 5) gives (25, 15).
    return glm::vec2(m_baseAngles.x - offset.x, m_baseAngles.y + offset.y);
}

} // namespace app::renderer
