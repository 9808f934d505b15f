#pragma once

#include <glm/glm.hpp>

namespace app::renderer {

// The preview camera, as far as drawing reads it. Render thread.
class ICamera3D
{
public:
    virtual ~ICamera3D() = default;

    virtual glm::mat4 viewMatrix() const = 0;
    // The camera's own placement in the world, the inverse of the view matrix.
    virtual glm::mat4 worldMatrix() const = 0;
    virtual glm::mat4 projectionMatrix() const = 0;
    // Projection x view.
    virtual glm::mat4 viewProjectionMatrix() const = 0;
};

} // namespace app::renderer
