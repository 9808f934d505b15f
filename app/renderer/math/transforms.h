#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

// Matrices of the preview: the orbit camera's view, the application's Euler convention
// (angles (x, y, z) stand for Rz(z)·Ry(-y)·Rx(-x)), decomposition and composition, points and
// directions. Angles in radians; +Z is up. Pure functions, any thread.
namespace app::renderer::math {

// The view matrix of a camera `distance` away from `target`, at yaw and pitch; straight up or
// down is never degenerate because the up vector turns with the pitch.
glm::mat4 orbitViewMatrix(const glm::vec3 &target, float yaw, float pitch, float distance);

glm::quat quatFromEuler(const glm::vec3 &euler);
// The inverse of quatFromEuler for |y| < π/2; at y = ±π/2 x and z cannot be told apart.
glm::vec3 eulerFromQuat(const glm::quat &rotation);
glm::vec3 eulerFromMatrix(const glm::mat4 &matrix);

// Column 3, the column lengths, and the quaternion of the columns divided by their lengths
// (no orthogonalisation; mirroring is not detected).
void decompose(
    const glm::mat4 &matrix, glm::vec3 &translation, glm::quat &rotation, glm::vec3 &scale);
glm::vec3 translationOf(const glm::mat4 &matrix);
glm::vec3 scaleOf(const glm::mat4 &matrix);
// The rotation of the axis columns after Gram-Schmidt orthonormalisation.
glm::quat rotationOf(const glm::mat4 &matrix);
void setTranslation(glm::mat4 &matrix, const glm::vec3 &translation);
// Each axis column keeps its direction and takes the given length.
void setScale(glm::mat4 &matrix, const glm::vec3 &scale);

// M·(point, 1) without division by w.
glm::vec3 transformPoint(const glm::vec3 &point, const glm::mat4 &matrix);
// M·(direction, 0).
glm::vec3 transformDirection(const glm::vec3 &direction, const glm::mat4 &matrix);
// The point in [0, 1] on all three axes after the perspective division: x right, y up, depth.
glm::vec3 projectPoint(const glm::vec3 &point, const glm::mat4 &viewProjection);

} // namespace app::renderer::math
