#include "app/renderer/math/transformFromEuler.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace app::renderer::math {

glm::mat4 transformFromEuler(const glm::vec3 &translation, const glm::vec3 &eulerDegrees)
{
    // glm builds the quaternion of the half angles as qz·qy·qx.
    const glm::quat rotation(
        glm::radians(glm::vec3(-eulerDegrees.x, -eulerDegrees.y, eulerDegrees.z)));
    glm::mat4 transform = glm::mat4_cast(rotation);
    transform[3] = glm::vec4(translation, 1.0f);
    return transform;
}

} // namespace app::renderer::math
