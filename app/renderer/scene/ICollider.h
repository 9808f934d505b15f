#pragma once

#include "app/renderer/scene/IComponent.h"

#include <glm/vec3.hpp>

#include <optional>

namespace app::renderer {

// The component of pickable geometry. The thread that delivers the preview's mouse events.
class ICollider : public virtual IComponent
{
public:
    ~ICollider() override = default;

    // The nearest world-space point where the ray meets the geometry; `direction` is a unit
    // vector in world space.
    virtual std::optional<glm::vec3> rayCast(const glm::vec3 &origin, const glm::vec3 &direction)
        = 0;
};

using ColliderPtr = std::shared_ptr<ICollider>;

} // namespace app::renderer
