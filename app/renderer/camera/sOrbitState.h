#pragma once

#include <glm/vec3.hpp>

namespace app::renderer {

// One pose of the orbit camera: yaw and pitch in degrees, the centre it orbits and its
// distance from it in centimetres.
struct sOrbitState
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    glm::vec3 center { 0.0f };
    float distance = 0.0f;

    // Within 0.0001 in every component (the distance inclusive).
    bool nearlyEquals(const sOrbitState &other) const;
};

} // namespace app::renderer
