#pragma once

#include "app/renderer/camera/CameraMotionControllerBase.h"

namespace app::renderer {

// Maps the pointer's offset from the press straight to angles: a full viewport width turns the
// yaw by the horizontal sensitivity, a full height the pitch by the vertical one. GUI thread.
class CameraMotionControllerRigid : public CameraMotionControllerBase
{
public:
    void reset(const glm::vec2 &angles, const glm::vec2 &pressPoint) override;
    void move(const glm::vec2 &pointer, const glm::vec2 &viewportSize) override;
    glm::vec2 angles() override { return anglesWithOffset(m_offset); }

private:
    glm::vec2 m_offset { 0.0f };
};

} // namespace app::renderer
