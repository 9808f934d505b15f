#pragma once

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

// Turns about the z axis, in degrees, for the posing tests.
namespace foldtest {

inline glm::mat4 rotationZ(float degrees)
{
    return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

inline glm::quat aboutZ(float degrees)
{
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

} // namespace foldtest
