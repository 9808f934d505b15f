#pragma once

#include "app/common/Clock.h"
#include "app/renderer/camera/OrbitSmoother.h"
#include "app/renderer/core/ICamera3D.h"
#include "app/renderer/scene/ISceneStages.h"

#include <atomic>

namespace app::renderer {

class IDocumentCamera;
struct sMouseAnchor;

// The camera's inputs: the pose to glide to, the lens, the size of the frame's target, the
// copies of the clip-plane limits and the depth extent of the visible content.
struct sCameraParams
{
    sOrbitState target;
    float fieldOfView = 40.0f; // vertical, degrees
    float viewportWidth = 1.0f; // pixels
    float viewportHeight = 1.0f;
    float nearLimit = 1.0f;
    float farLimit = 1000.0f;
    // Until the first fit the planes sit on the limits.
    float depthMin = -3.4028235e38f;
    float depthMax = 3.4028235e38f;
};

// The preview's orbit camera. The document camera is the only stored pose: drags and the wheel
// write into it, and the camera follows every change of it with a critically damped glide, one
// step per frame, so undo, redo and loading move the view the same way. It also fits its clip
// planes to the visible content, answers view-space bounds and publishes the camera uniforms.
// GUI thread, which renders the preview; the update worker only calls `update`. Times from the
// injected clock.
class QuorvelCamera : public virtual ICamera3D,
                      public virtual IRenderPreparationStage,
                      public virtual IUpdatable
{
public:
    explicit QuorvelCamera(aux::ClockPtr clock = aux::systemClock());

    std::shared_ptr<ICameraMotionController> motionController() override { return m_controller; }
    std::shared_ptr<ICameraMotionController> motionController() const override
    {
        return m_controller;
    }
    void setMotionController(const std::shared_ptr<ICameraMotionController> &controller) override
    {
        m_controller = controller;
    }
    float nearZ() const override { return m_smoother.nearZ(); }
    float farZ() const override { return m_smoother.farZ(); }
    float nearLimit() const override { return m_nearLimit; }
    // Takes effect at the next `followDocument` or `setDepthRange`.
    void setNearLimit(float limit) override { m_nearLimit = limit; }
    float farLimit() const override { return m_farLimit; }
    void setFarLimit(float limit) override { m_farLimit = limit; }
    glm::vec3 position() const override { return m_smoother.eyePosition(); }
    glm::vec3 direction() const override { return m_smoother.eyeDirection(); }
    std::shared_ptr<IFrustum> frustum() const override { return m_smoother.frustum(); }
    glm::mat4 viewMatrix() const override { return m_smoother.view(); }
    glm::mat4 worldMatrix() const override { return m_smoother.world(); }
    glm::mat4 projectionMatrix() const override { return m_smoother.projection(); }
    glm::mat4 projectionMatrix(float nearZ, float farZ) const override
    {
        return m_smoother.perspective(nearZ, farZ);
    }
    glm::mat4 viewProjectionMatrix() const override { return m_smoother.viewProjection(); }
    glm::vec2 viewportSize() const override;
    // Visible true with depths 0 for no box or a box that is not a plain AABB; visible false
    // outside the frustum; else the nearest and farthest corner along the viewing direction.
    sViewSpaceAABB viewSpaceAABB(const std::shared_ptr<IAABB> &worldBox) const override;
    // Takes the lens and the target for the size and rebuilds the matrices.
    void setViewportSize(const QSizeF &size) override;
    // "uCameraPos", "uEyeDirection", "uLightDir" (the light comes from the eye), "uNearZ",
    // "uFarZ", "uViewportSize".
    void applyGlobalUniforms(const std::shared_ptr<IBackend> &backend) override;
    // Fits near and far to the content and rebuilds the projection only.
    void setDepthRange(float min, float max) override;

    // Once per frame: the viewport of the frame's target, one glide step (the scene is told the
    // view changed), the uniforms.
    void prepare(std::shared_ptr<sRenderingParams> params) override;
    // Update worker: true while the camera glides, so that the scene asks for another frame.
    bool update(std::int64_t elapsed) override;

    // The document camera changed: glide to it. During and after an orbit drag the target yaw
    // stays the controller's continuous one where it means the same as the document's wrapped
    // yaw, so the glide never turns the long way round at the seam.
    void followDocument(const IDocumentCamera &document);
    // A press on the background: ends any glide where the document is and starts the drag.
    void beginDrag(const IDocumentCamera &document, const std::shared_ptr<sMouseAnchor> &anchor);
    // A move while pressed: `orbit` (left button) turns the document camera through the motion
    // controller, otherwise pans its centre so the content follows the pointer. Throws
    // std::runtime_error "Camera doesn't have motion controller." to orbit without one.
    void drag(IDocumentCamera &document, const glm::vec2 &point, const glm::vec2 &viewportSize,
        bool orbit);
    void endDrag();
    // A wheel turn of `delta` (120 per notch; positive moves away) of the document camera's
    // distance, kept within the distance from which the content still fills the view.
    void zoom(IDocumentCamera &document, const std::shared_ptr<IAABB> &contentBounds, float delta);

    float zoomLimitFactor() const { return m_zoomLimitFactor; }
    void setZoomLimitFactor(float factor) { m_zoomLimitFactor = factor; }
    // Off: an orbit drag shows each new pose in the next frame.
    bool smoothing() const { return m_smoothing; }
    void setSmoothing(bool smoothing) { m_smoothing = smoothing; }
    // The glide: its current pose and its target.
    const OrbitSmoother &smoother() const { return m_smoother; }

private:
    enum class eDragMode { None, Orbit, Pan };

    // The lens, limits and fitted planes of the smoother from the params.
    void applyParamsToLens();

    aux::ClockPtr m_clock;
    sCameraParams m_params;
    OrbitSmoother m_smoother;
    float m_nearLimit = 1.0f;
    float m_farLimit = 1000.0f;
    float m_zoomLimitFactor = 1.0f;
    aux::IClock::TimePoint m_lastUpdate;
    glm::vec2 m_dragAnchor { 0.0f };
    glm::vec2 m_dragStartAngles { 0.0f };
    glm::vec3 m_dragStartCenter { 0.0f };
    eDragMode m_dragMode = eDragMode::None;
    // Written by the update worker, read by `followDocument`.
    std::atomic<bool> m_animating { false };
    bool m_smoothing = false;
    std::shared_ptr<ICameraMotionController> m_controller;
};

} // namespace app::renderer
