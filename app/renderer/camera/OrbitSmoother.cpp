/*
 * Moves a current orbit pose towards a target pose and derives the view, projection and culling
 * frustum from it. `setTarget` decides whether a glide starts, `step` advances it, and `rebuild`
 * must follow for the matrices to show the new pose. The lens, limits and depth fit are merely
 * stored by their setters, so they too wait for a rebuild.
 */
#include "app/renderer/camera/OrbitSmoother.h"

#include "app/renderer/math/compare.h"
#include "app/renderer/math/spring.h"
#include "app/renderer/math/transforms.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace app::renderer {

namespace {

// Applied alike to angles in degrees and to lengths in centimetres.
constexpr float kTolerance = 0.0001f;
constexpr float kDegreesToRadians = glm::pi<float>() / 180.0f;

// The angle `target` as seen from `current` the short way round a period of 2 x `half`.
float nearestTurn(float current, float target, float half)
{
    // From 350 to 10 with a half period of 180, the difference of -340 becomes 20 and the result
    // is 370, so the spring moves 20 forward instead of 340 back.
    float d = std::fmod(target - current, 2.0f * half);
    if (d < -half)
        d += 2.0f * half;
    else if (d > half)
        d -= 2.0f * half;
    return current + d;
}

} // namespace

bool sOrbitState::nearlyEquals(const sOrbitState &other) const
{
    return math::nearlyEqualVec3(center, other.center, kTolerance)
        && math::nearlyEqualVec2(
            glm::vec2(yaw, pitch), glm::vec2(other.yaw, other.pitch), kTolerance)
        && math::nearlyEqual(distance, other.distance, kTolerance);
}

bool OrbitSmoother::setTarget(const sOrbitState &target, bool immediate)
{
    if (!m_initialized) {
        // There is no earlier pose to glide from, so the camera doesn't sweep in from the default
        // one.
        m_target = m_current = target;
        m_initialized = true;
        m_moving = false;
        return true;
    }
    if (immediate) {
        m_target = m_current = target;
        // Leftover velocity would otherwise carry into the next glide.
        m_yawVelocity = m_pitchVelocity = m_distanceVelocity = 0.0f;
        m_centerVelocity = glm::vec3(0.0f);
        m_moving = false;
        return false;
    }
    // Compared with the old target, not the current pose, so passing the same target every frame
    // leaves a running glide undisturbed.
    if (target.nearlyEquals(m_target))
        return false;
    m_target = target;
    m_moving = differs();
    return m_moving;
}

void OrbitSmoother::step(float elapsed, std::int64_t smoothingTime, float yawWrap)
{
    if (!m_moving)
        return;
    if (smoothingTime == 0) {
        m_current = m_target;
        m_moving = false;
        return;
    }
    const auto time = float(smoothingTime);
    m_current.center
        = math::springStep(m_current.center, m_target.center, m_centerVelocity, time, elapsed);
    m_current.distance = math::springStep(
        m_current.distance, m_target.distance, m_distanceVelocity, time, elapsed);
    m_current.yaw = math::springStep(m_current.yaw,
        nearestTurn(m_current.yaw, m_target.yaw, yawWrap), m_yawVelocity, time, elapsed);
    m_current.pitch = math::springStep(m_current.pitch,
        nearestTurn(m_current.pitch, m_target.pitch, 180.0f), m_pitchVelocity, time, elapsed);
    // The glide ends within the tolerance; the current pose isn't snapped to the target.
    m_moving = differs();
}

void OrbitSmoother::setLens(float fieldOfView, float aspect)
{
    m_fieldOfView = fieldOfView;
    m_aspect = aspect;
}

void OrbitSmoother::setLimits(float nearLimit, float farLimit)
{
    m_nearLimit = nearLimit;
    m_farLimit = farLimit;
}

void OrbitSmoother::fitDepth(float depthMin, float depthMax, float nearLimit, float farLimit)
{
    // The margin of 0.1 keeps content at the ends of the range off the planes: depths 5 to 20 with
    // limits 1 and 1000 give 4.9 and 20.1.
    m_near = std::max(depthMin - 0.1f, nearLimit);
    m_far = std::min(depthMax + 0.1f, farLimit);
}

void OrbitSmoother::rebuild()
{
    m_view = math::orbitViewMatrix(m_current.center, m_current.yaw * kDegreesToRadians,
        m_current.pitch * kDegreesToRadians, m_current.distance);
    // The inverse of the view places the camera in the world, and its fourth column is the eye
    // position.
    m_world = glm::inverse(m_view);
    m_eyePosition = glm::vec3(m_world[3]);
    m_eyeDirection = glm::normalize(m_current.center - m_eyePosition);
    rebuildProjection();
    // Built from the limits rather than the fitted planes, so culling doesn't depend on the last
    // depth fit, which itself comes from visible content.
    m_frustum = std::make_shared<Frustum>(perspective(m_nearLimit, m_farLimit) * m_view);
}

void OrbitSmoother::rebuildProjection()
{
    m_projection = perspective(m_near, m_far);
    m_viewProjection = m_projection * m_view;
}

glm::mat4 OrbitSmoother::perspective(float nearZ, float farZ) const
{
    const float f = std::tan(m_fieldOfView / 2.0f);
    glm::mat4 p(0.0f);
    p[0][0] = 1.0f / (m_aspect * f);
    p[1][1] = 1.0f / f;
    // Indices are column first. With planes 1 and 3 these terms are -2 and -3: a point at z = -1
    // gets depth -1 / 1 = -1, one at z = -3 gets 3 / 3 = 1.
    p[2][2] = -(farZ + nearZ) / (farZ - nearZ);
    p[2][3] = -1.0f;
    p[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
    return p;
}

} // namespace app::renderer
