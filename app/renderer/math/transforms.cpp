/*
 * Converts between matrices, quaternions and Euler angles, builds the orbit camera's view matrix
 * and applies matrices to points and directions. Both ways of reading a rotation from a matrix end
 * in quatOfColumns, which expects unit columns; decompose and rotationOf differ in how they
 * prepare them. quatFromEuler and eulerFromQuat share one sign convention, x and y negated, so a
 * change to one must be made in the other.
 */
#include "app/renderer/math/transforms.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace app::renderer::math {

namespace {

constexpr float kPi = 3.1415927f;

// Largest-component conversion of a rotation block given as three columns; ties go to the
// earlier of w, x, y, z.
glm::quat quatOfColumns(const glm::vec3 &c0, const glm::vec3 &c1, const glm::vec3 &c2)
{
    const float m00 = c0.x, m11 = c1.y, m22 = c2.z;
    const float fourW = m00 + m11 + m22;
    const float fourX = m00 - m11 - m22;
    const float fourY = m11 - m00 - m22;
    const float fourZ = m22 - m00 - m11;
    int biggest = 0;
    float value = fourW;
    if (fourX > value) {
        value = fourX;
        biggest = 1;
    }
    if (fourY > value) {
        value = fourY;
        biggest = 2;
    }
    if (fourZ > value) {
        value = fourZ;
        biggest = 3;
    }
    // For unit, perpendicular, right-handed columns, `value` + 1 is four times the square of the
    // largest component. That component is then at least 0.5, so the division below is far from
    // zero. The identity gives value 3, big 1 and mult 0.25.
    const float big = std::sqrt(value + 1.0f) * 0.5f;
    const float mult = 0.25f / big;
    // Element [c][r] is column c, row r.
    switch (biggest) {
    case 0:
        return glm::quat(big, (c1.z - c2.y) * mult, (c2.x - c0.z) * mult, (c0.y - c1.x) * mult);
    case 1:
        return glm::quat((c1.z - c2.y) * mult, big, (c0.y + c1.x) * mult, (c2.x + c0.z) * mult);
    case 2:
        return glm::quat((c2.x - c0.z) * mult, (c0.y + c1.x) * mult, big, (c1.z + c2.y) * mult);
    default:
        return glm::quat((c0.y - c1.x) * mult, (c2.x + c0.z) * mult, (c1.z + c2.y) * mult, big);
    }
}

} // namespace

// `d` points from the target to the eye. With yaw 0 and pitch 0 it is (-1, 0, 0), so the camera
// sits on the -X side and looks along +X. The distance must not be 0, as target - eye would then
// have no direction to normalise.
glm::mat4 orbitViewMatrix(const glm::vec3 &target, float yaw, float pitch, float distance)
{
    const float psi = yaw - kPi;
    const glm::vec3 d(
        std::cos(pitch) * std::cos(psi), std::cos(pitch) * std::sin(psi), std::sin(pitch));
    const glm::vec3 up(
        -std::sin(pitch) * std::cos(psi), -std::sin(pitch) * std::sin(psi), std::cos(pitch));
    const glm::vec3 eye = target + distance * d;
    const glm::vec3 f = glm::normalize(target - eye);
    const glm::vec3 s = glm::normalize(glm::cross(f, up));
    // `s` and `f` are perpendicular unit vectors, so their cross product already has length 1.
    const glm::vec3 u = glm::cross(s, f);
    glm::mat4 view(1.0f);
    view[0][0] = s.x;
    view[1][0] = s.y;
    view[2][0] = s.z;
    view[0][1] = u.x;
    view[1][1] = u.y;
    view[2][1] = u.z;
    view[0][2] = -f.x;
    view[1][2] = -f.y;
    view[2][2] = -f.z;
    // The rotation is applied before this translation, so the eye's position is expressed along
    // the camera's own axes and negated; the eye itself lands on the origin.
    view[3][0] = -glm::dot(s, eye);
    view[3][1] = -glm::dot(u, eye);
    view[3][2] = glm::dot(f, eye);
    return view;
}

glm::quat quatFromEuler(const glm::vec3 &euler)
{
    // glm's Euler constructor is qz·qy·qx of the half angles.
    return glm::quat(glm::vec3(-euler.x, -euler.y, euler.z));
}

glm::vec3 eulerFromQuat(const glm::quat &q)
{
    // Rounding can push this sine slightly past 1 in size, where asin would return not a number;
    // such values become plus or minus a quarter turn instead.
    const float s = 2.0f * (q.w * q.y - q.x * q.z);
    const float pitch = std::fabs(s) < 1.0f ? std::asin(s) : std::copysign(kPi / 2.0f, s);
    const float roll
        = std::atan2(2.0f * (q.w * q.x + q.y * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
    const float yaw
        = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    // The signs undo the negation of x and y in quatFromEuler.
    return glm::vec3(-roll, -pitch, yaw);
}

glm::vec3 eulerFromMatrix(const glm::mat4 &matrix) { return eulerFromQuat(rotationOf(matrix)); }

void decompose(
    const glm::mat4 &matrix, glm::vec3 &translation, glm::quat &rotation, glm::vec3 &scale)
{
    translation = translationOf(matrix);
    scale = scaleOf(matrix);
    // An axis column of length 0 divides zero by zero here, and the whole quaternion becomes not a
    // number, because each candidate sum uses all three diagonal elements.
    rotation = quatOfColumns(glm::vec3(matrix[0]) / scale.x, glm::vec3(matrix[1]) / scale.y,
        glm::vec3(matrix[2]) / scale.z);
}

glm::vec3 translationOf(const glm::mat4 &matrix) { return glm::vec3(matrix[3]); }

glm::vec3 scaleOf(const glm::mat4 &matrix)
{
    return glm::vec3(glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
        glm::length(glm::vec3(matrix[2])));
}

glm::quat rotationOf(const glm::mat4 &matrix)
{
    // The first column keeps its direction, the second loses its part along the first, and the
    // third its parts along both, so the order decides which axis survives shear unchanged. For
    // example (1, 0, 0) and (1, 1, 0) become (1, 0, 0) and (0, 1, 0).
    const glm::vec3 c0 = glm::normalize(glm::vec3(matrix[0]));
    glm::vec3 c1 = glm::vec3(matrix[1]);
    c1 = glm::normalize(c1 - c0 * glm::dot(c1, c0));
    glm::vec3 c2 = glm::vec3(matrix[2]);
    c2 = glm::normalize(c2 - c0 * glm::dot(c2, c0) - c1 * glm::dot(c2, c1));
    return quatOfColumns(c0, c1, c2);
}

void setTranslation(glm::mat4 &matrix, const glm::vec3 &translation)
{
    matrix[3] = glm::vec4(translation, 1.0f);
}

void setScale(glm::mat4 &matrix, const glm::vec3 &scale)
{
    // A scale of 0 wipes out the column's direction, so a later call cannot bring the axis back. A
    // negative scale flips the axis, while scaleOf still reports a positive length.
    for (int i = 0; i < 3; ++i)
        matrix[i] = glm::vec4(glm::normalize(glm::vec3(matrix[i])) * scale[i], 0.0f);
}

glm::vec3 transformPoint(const glm::vec3 &point, const glm::mat4 &matrix)
{
    return glm::vec3(matrix * glm::vec4(point, 1.0f));
}

glm::vec3 transformDirection(const glm::vec3 &direction, const glm::mat4 &matrix)
{
    return glm::vec3(matrix * glm::vec4(direction, 0.0f));
}

glm::vec3 projectPoint(const glm::vec3 &point, const glm::mat4 &viewProjection)
{
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    // Division by w gives -1 to 1 inside the view volume, and halving and shifting maps that to 0
    // to 1, so 0 lands on 0.5. A w of 0 has no finite projection.
    return glm::vec3(clip) / clip.w * 0.5f + 0.5f;
}

} // namespace app::renderer::math
