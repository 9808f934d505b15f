#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>

namespace app::renderer {

// Turns the pointer travel of an orbit drag into yaw and pitch, and tells the camera how long
// its smoothing should take now. Angles in degrees (x yaw, y pitch); pointer positions and
// viewport sizes in pixels of the preview item, y down; times in milliseconds. Held by the
// camera through a shared pointer. GUI thread, which renders the preview.
class ICameraMotionController
{
public:
    virtual ~ICameraMotionController() = default;

    virtual std::int64_t smoothingTime() const = 0;
    virtual void setSmoothingTime(std::int64_t milliseconds) = 0;
    // Degrees of yaw per full viewport width of pointer travel.
    virtual float horizontalSensitivity() const = 0;
    virtual void setHorizontalSensitivity(float degrees) = 0;
    // Degrees of pitch per full viewport height.
    virtual float verticalSensitivity() const = 0;
    virtual void setVerticalSensitivity(float degrees) = 0;
    // A drag starts from the camera's (yaw, pitch) at the pointer position of the press.
    virtual void reset(const glm::vec2 &angles, const glm::vec2 &pressPoint) = 0;
    // The drag ends.
    virtual void stop() = 0;
    // A new pointer position.
    virtual void move(const glm::vec2 &pointer, const glm::vec2 &viewportSize) = 0;
    // The (yaw, pitch) the camera should have now.
    virtual glm::vec2 angles() = 0;
};

using CameraMotionControllerPtr = std::shared_ptr<ICameraMotionController>;

} // namespace app::renderer
