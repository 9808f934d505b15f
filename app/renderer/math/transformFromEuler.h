#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace app::renderer::math {

// The placement of a translation (any length unit) and Euler angles in degrees: the rotation
// block is Rz(z)·Ry(-y)·Rx(-x), the translation sits in elements 12, 13 and 14.
glm::mat4 transformFromEuler(const glm::vec3 &translation, const glm::vec3 &eulerDegrees);

} // namespace app::renderer::math
