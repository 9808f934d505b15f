#pragma once

#include <glm/vec3.hpp>

// One step of a critically damped spring that pulls a value towards its target, as the orbit
// camera's glide and the drag controller's rate multiplier use it. Pure functions, any thread.
namespace app::renderer::math {

// Moves `current` towards `target` over `deltaTime` with the spring's `velocity` (updated in
// place); `smoothTime` is the time the spring takes to cover most of the way, at least 0.0001
// (same unit as `deltaTime`). No speed limit and no overshoot correction.
float springStep(float current, float target, float &velocity, float smoothTime, float deltaTime);
glm::vec3 springStep(const glm::vec3 &current, const glm::vec3 &target, glm::vec3 &velocity,
    float smoothTime, float deltaTime);

} // namespace app::renderer::math
