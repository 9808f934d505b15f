#pragma once

#include "app/renderer/camera/sOrbitState.h"
#include "app/renderer/core/Frustum.h"

#include <glm/mat4x4.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

namespace app::renderer {

// The glide of the orbit camera: a current pose that follows the target pose with a critically
// damped spring per component, and the matrices and frustum of the current pose. GUI thread,
// which renders the preview; only the moving flag is also read by the update worker.
class OrbitSmoother
{
public:
    // Takes a pose to approach. The first pose is taken at once (true); `immediate` ends any
    // glide there (false); otherwise true when the smoother now glides towards a new pose.
    bool setTarget(const sOrbitState &target, bool immediate);
    // One spring step of `elapsed` milliseconds with `smoothingTime` milliseconds (0 jumps to
    // the target). Yaw takes the short way round a period of 2 x `yawWrap` degrees, pitch
    // round 360. Only while moving.
    void step(float elapsed, std::int64_t smoothingTime, float yawWrap);

    // Field of view in radians, aspect width / height.
    void setLens(float fieldOfView, float aspect);
    // The clip planes of the frustum.
    void setLimits(float nearLimit, float farLimit);
    // Near and far planes of the projection around the content's depth range, within the
    // limits: near = max(depthMin - 0.1, nearLimit), far = min(depthMax + 0.1, farLimit).
    void fitDepth(float depthMin, float depthMax, float nearLimit, float farLimit);
    // Every matrix and the frustum from the current pose.
    void rebuild();
    // The projection and view-projection only, after a new depth fit.
    void rebuildProjection();

    // The perspective of the current lens with other clip planes (clip depth -1 to 1).
    glm::mat4 perspective(float nearZ, float farZ) const;

    const sOrbitState &target() const { return m_target; }
    const sOrbitState &current() const { return m_current; }
    bool isMoving() const { return m_moving; }
    const glm::mat4 &view() const { return m_view; }
    const glm::mat4 &world() const { return m_world; }
    const glm::mat4 &projection() const { return m_projection; }
    const glm::mat4 &viewProjection() const { return m_viewProjection; }
    const glm::vec3 &eyePosition() const { return m_eyePosition; }
    const glm::vec3 &eyeDirection() const { return m_eyeDirection; }
    float fieldOfView() const { return m_fieldOfView; }
    float aspect() const { return m_aspect; }
    float nearZ() const { return m_near; }
    float farZ() const { return m_far; }
    const std::shared_ptr<IFrustum> &frustum() const { return m_frustum; }

private:
    bool differs() const { return !m_current.nearlyEquals(m_target); }

    sOrbitState m_target;
    sOrbitState m_current;
    float m_yawVelocity = 0.0f;
    float m_pitchVelocity = 0.0f;
    glm::vec3 m_centerVelocity { 0.0f };
    float m_distanceVelocity = 0.0f;
    bool m_initialized = false;
    std::atomic<bool> m_moving { false };
    glm::mat4 m_view { 1.0f };
    glm::mat4 m_world { 1.0f };
    glm::mat4 m_projection { 1.0f };
    glm::mat4 m_viewProjection { 1.0f };
    glm::vec3 m_eyePosition { 0.0f };
    glm::vec3 m_eyeDirection { 0.0f, 0.0f, -1.0f };
    float m_fieldOfView = 0.6981317f; // 40 degrees
    float m_aspect = 1.0f;
    float m_near = 1.0f;
    float m_far = 1000.0f;
    float m_nearLimit = 1.0f;
    float m_farLimit = 1000.0f;
    std::shared_ptr<IFrustum> m_frustum;
};

} // namespace app::renderer
