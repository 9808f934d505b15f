/*
 * Derives everything a camera must answer from the two matrices passed to the constructor.
 * Position and direction come from the inverse of the view matrix, and the frustum from projection
 * times view, each computed anew on every call. The bounds query combines them: the frustum
 * decides visibility, and the box corners measured along the viewing direction give the depths.
 */
#include "tests/app/renderer/support/FixedCamera.h"

#include "app/renderer/core/AABB.h"

#include <glm/gtc/matrix_access.hpp>

#include <algorithm>
#include <cfloat>

using namespace app::renderer;

namespace qv::test {

FixedCamera::FixedCamera(const glm::mat4 &view, const glm::mat4 &projection)
    : m_view(view)
    , m_projection(projection)
{ }

std::shared_ptr<ICameraMotionController> FixedCamera::motionController() { return nullptr; }

std::shared_ptr<ICameraMotionController> FixedCamera::motionController() const { return nullptr; }

// The fourth column of the inverse view matrix is the camera's place in the world; an identity
// view gives (0, 0, 0).
glm::vec3 FixedCamera::position() const { return glm::vec3(worldMatrix()[3]); }

// Negated because a camera looks along its own -z axis, while the third column points along +z.
glm::vec3 FixedCamera::direction() const { return -glm::normalize(glm::vec3(worldMatrix()[2])); }

std::shared_ptr<IFrustum> FixedCamera::frustum() const
{
    return std::make_shared<Frustum>(viewProjectionMatrix());
}

glm::mat4 FixedCamera::viewMatrix() const { return m_view; }

glm::mat4 FixedCamera::worldMatrix() const { return glm::inverse(m_view); }

glm::mat4 FixedCamera::projectionMatrix() const { return m_projection; }

glm::mat4 FixedCamera::viewProjectionMatrix() const { return m_projection * m_view; }

sViewSpaceAABB FixedCamera::viewSpaceAABB(const std::shared_ptr<IAABB> &worldBox) const
{
    // A missing or empty box counts as visible with zero depths, and returning here keeps the null
    // pointer from being used below.
    if (!worldBox || worldBox->isEmpty())
        return { true, 0.0f, 0.0f };
    // The depths start inverted so that the first corner replaces both.
    sViewSpaceAABB result { frustum()->intersects(worldBox->min(), worldBox->max()), FLT_MAX,
        -FLT_MAX };
    const glm::vec3 eye = position();
    const glm::vec3 along = direction();
    for (const glm::vec3 &corner : AABB(worldBox->min(), worldBox->max()).corners()) {
        // Signed distance in front of the eye. With an identity view, a box from z = -0.5 to 0.5
        // yields near -0.5 and far 0.5, so a corner behind the eye counts as negative.
        const float depth = glm::dot(corner - eye, along);
        result.nearDepth = std::min(result.nearDepth, depth);
        result.farDepth = std::max(result.farDepth, depth);
    }
    if (!result.visible)
        return { false, 0.0f, 0.0f };
    return result;
}

void FixedCamera::setDepthRange(float min, float max)
{
    depthRange = glm::vec2(min, max);
    ++depthRangeCalls;
}

} // namespace qv::test
