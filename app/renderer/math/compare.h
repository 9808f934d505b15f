#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

// Tolerant comparisons and angle wrapping. Pure functions, any thread.
namespace app::renderer::math {

// |a - b| <= epsilon.
bool nearlyEqual(float a, float b, float epsilon);
// Every component differs by strictly less than epsilon.
bool nearlyEqualVec2(const glm::vec2 &a, const glm::vec2 &b, float epsilon);
bool nearlyEqualVec3(const glm::vec3 &a, const glm::vec3 &b, float epsilon);
bool nearlyEqualVec4(const glm::vec4 &a, const glm::vec4 &b, float epsilon);
// Each of the sixteen elements differs by at most epsilon.
bool nearlyEqualMat4(const glm::mat4 &a, const glm::mat4 &b, float epsilon);
// The angle (radians) brought into [0, 2π).
float wrapAngle(float angle);

} // namespace app::renderer::math
