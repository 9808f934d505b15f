#pragma once

#include "app/renderer/camera/ICameraMotionController.h"

namespace app::renderer {

// What both orbit controllers share: the smoothing time, the sensitivities and the press
// (angles and pointer position) a drag starts from. GUI thread.
class CameraMotionControllerBase : public virtual ICameraMotionController
{
public:
    std::int64_t smoothingTime() const override { return m_smoothingTime; }
    void setSmoothingTime(std::int64_t milliseconds) override { m_smoothingTime = milliseconds; }
    float horizontalSensitivity() const override { return m_horizontalSensitivity; }
    void setHorizontalSensitivity(float degrees) override { m_horizontalSensitivity = degrees; }
    float verticalSensitivity() const override { return m_verticalSensitivity; }
    void setVerticalSensitivity(float degrees) override { m_verticalSensitivity = degrees; }
    // Ends any drag (`stop`), then keeps the start of the new one.
    void reset(const glm::vec2 &angles, const glm::vec2 &pressPoint) override;
    void stop() override { }

protected:
    // The controller's answer for an angle change since the press: dragging to the right
    // lowers the yaw, dragging down raises the pitch.
    glm::vec2 anglesWithOffset(const glm::vec2 &offset) const;

    const glm::vec2 &baseAngles() const { return m_baseAngles; }
    const glm::vec2 &pressPoint() const { return m_pressPoint; }

private:
    std::int64_t m_smoothingTime = 0;
    float m_horizontalSensitivity = 720.0f;
    float m_verticalSensitivity = 360.0f;
    glm::vec2 m_baseAngles { 0.0f };
    glm::vec2 m_pressPoint { 0.0f };
};

} // namespace app::renderer
