/*
 * Links the stored document pose to the pose that is drawn. Drags and the wheel write to the
 * document alone; `followDocument` copies its pose into the params, and `prepare` hands that
 * target to the smoother, advances the glide and publishes the uniforms. A press is the exception:
 * `beginDrag` puts the smoother on the document's pose at once, so that panning starts from
 * matching matrices. Lens and limit changes travel through the same params and reach the smoother
 * when the viewport size is next applied, a depth range is set or a drag begins.
 */
#include "app/renderer/camera/QuorvelCamera.h"

#include "app/renderer/camera/ICameraMotionController.h"
#include "app/renderer/camera/IDocumentCamera.h"
#include "app/renderer/core/AABB.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/scene/IMouseEventProcessor.h"
#include "app/renderer/scene/IScene.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <typeinfo>

namespace app::renderer {

namespace {

constexpr float kDegreesToRadians = glm::pi<float>() / 180.0f;

// Degrees brought into [-180, 180].
float wrapDegrees(float angle)
{
    // 370 becomes 10 and 190 becomes -170. Exactly 180 and -180 both stay as they are, so the seam
    // has two spellings.
    float wrapped = std::fmod(angle, 360.0f);
    if (wrapped < -180.0f)
        wrapped += 360.0f;
    else if (wrapped > 180.0f)
        wrapped -= 360.0f;
    return wrapped;
}

} // namespace

QuorvelCamera::QuorvelCamera(aux::ClockPtr clock)
    : m_clock(std::move(clock))
    , m_lastUpdate(m_clock->now())
{ }

glm::vec2 QuorvelCamera::viewportSize() const
{
    return glm::vec2(m_params.viewportWidth, m_params.viewportHeight);
}

sViewSpaceAABB QuorvelCamera::viewSpaceAABB(const std::shared_ptr<IAABB> &worldBox) const
{
    // Only plain boxes are judged; anything else counts as visible and places nothing.
    const IAABB *given = worldBox.get();
    // The exact type is compared, so even a class derived from `AABB` is not judged.
    if (!given || typeid(*given) != typeid(AABB))
        return { true, 0.0f, 0.0f };
    const auto &box = dynamic_cast<const AABB &>(*given);
    const std::shared_ptr<IFrustum> &frustum = m_smoother.frustum();
    // Until the first rebuild there is no frustum, and the box then counts as visible.
    if (frustum && !frustum->intersects(box.min(), box.max()))
        return { false, 0.0f, 0.0f };
    const glm::vec3 along = glm::normalize(direction());
    const glm::vec3 eye = position();
    // The reversed extremes make the first corner replace both depths.
    sViewSpaceAABB result { true, FLT_MAX, -FLT_MAX };
    for (const glm::vec3 &corner : box.corners()) {
        // This is depth along the viewing direction, not distance from the eye: looking down -z
        // from the origin, the corner (5, 0, -10) has depth 10. Corners behind the eye give
        // negative depths.
        const float depth = glm::dot(corner - eye, along);
        result.nearDepth = std::min(result.nearDepth, depth);
        result.farDepth = std::max(result.farDepth, depth);
    }
    return result;
}

void QuorvelCamera::setViewportSize(const QSizeF &size)
{
    m_params.viewportWidth = float(size.width());
    m_params.viewportHeight = float(size.height());
    // The lens and planes must be in place before `rebuild`, which computes the matrices from
    // them. Setting the target may start a glide but doesn't advance it.
    applyParamsToLens();
    m_smoother.setTarget(m_params.target, false);
    m_smoother.rebuild();
}

void QuorvelCamera::applyParamsToLens()
{
    m_smoother.setLens(
        m_params.fieldOfView * kDegreesToRadians, m_params.viewportWidth / m_params.viewportHeight);
    m_smoother.setLimits(m_params.nearLimit, m_params.farLimit);
    m_smoother.fitDepth(
        m_params.depthMin, m_params.depthMax, m_params.nearLimit, m_params.farLimit);
}

void QuorvelCamera::applyGlobalUniforms(const std::shared_ptr<IBackend> &backend)
{
    backend->setGlobalUniform(QStringLiteral("uCameraPos"), QVariant::fromValue(position()));
    backend->setGlobalUniform(QStringLiteral("uEyeDirection"), QVariant::fromValue(direction()));
    backend->setGlobalUniform(QStringLiteral("uLightDir"), QVariant::fromValue(direction()));
    backend->setGlobalUniform(QStringLiteral("uNearZ"), QVariant(nearZ()));
    backend->setGlobalUniform(QStringLiteral("uFarZ"), QVariant(farZ()));
    backend->setGlobalUniform(QStringLiteral("uViewportSize"), QVariant::fromValue(viewportSize()));
}

void QuorvelCamera::setDepthRange(float min, float max)
{
    // Kept in the params because `applyParamsToLens` fits the planes again for each frame; without
    // them the next frame would lose this range.
    m_params.depthMin = min;
    m_params.depthMax = max;
    m_params.nearLimit = m_nearLimit;
    m_params.farLimit = m_farLimit;
    m_smoother.fitDepth(min, max, m_params.nearLimit, m_params.farLimit);
    // The view and the culling frustum don't depend on the fitted planes, so they needn't be
    // rebuilt.
    m_smoother.rebuildProjection();
}

void QuorvelCamera::prepare(std::shared_ptr<sRenderingParams> params)
{
    // Comes before the glide step because it passes on the target, so a new pose starts moving in
    // this same frame.
    setViewportSize(QSizeF(params->target->size(0)));
    const aux::IClock::TimePoint now = m_clock->now();
    const auto elapsed
        = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastUpdate).count();
    if (m_controller) {
        // An unsmoothed orbit jumps to each pose, and a pan glides in a quarter of the time, such
        // as 50 ms for 200. Other changes, such as the wheel or undo, take the full time.
        std::int64_t smoothingTime = m_controller->smoothingTime();
        if (m_dragMode == eDragMode::Orbit && !m_smoothing)
            smoothingTime = 0;
        else if (m_dragMode == eDragMode::Pan)
            smoothingTime /= 4;
        // The half period is at least 720 degrees, so a quick orbit of more than half a turn isn't
        // reversed into the shorter way. A sensitivity of 360 raises it to 1440.
        const float yawWrap = std::max(720.0f, 4.0f * m_controller->horizontalSensitivity());
        if (m_smoother.isMoving()) {
            m_smoother.step(float(elapsed), smoothingTime, yawWrap);
            // The matrices built for the viewport size still show the pose before the step.
            m_smoother.rebuild();
            if (params->scene)
                params->scene->processEvent(int(eSceneEvent::ViewChanged), QVariantMap());
        }
    }
    // Published after the step, so that the uniforms match the pose drawn in this frame.
    if (params->backend)
        applyGlobalUniforms(params->backend);
    m_lastUpdate = now;
}

bool QuorvelCamera::update(std::int64_t)
{
    m_animating = m_smoother.isMoving();
    return m_animating;
}

void QuorvelCamera::followDocument(const IDocumentCamera &document)
{
    const sOrbitState stored = document.orbit();
    m_params.target = stored;
    if (m_controller) {
        const float controllerYaw = m_controller->angles().x;
        // After an orbit to 190 the document holds -170; both mean the same yaw, so the target
        // stays 190 and the camera doesn't turn back. When undo or loading brings a different yaw,
        // the document's value is used.
        if (std::fabs(wrapDegrees(controllerYaw) - stored.yaw) <= 0.0001f)
            m_params.target.yaw = controllerYaw;
    }
    m_params.fieldOfView = document.fieldOfView();
    m_params.nearLimit = m_nearLimit;
    m_params.farLimit = m_farLimit;
    // An idle camera must not see the time it stood still as the first step of the glide.
    if (!m_animating)
        m_lastUpdate = m_clock->now();
}

void QuorvelCamera::beginDrag(
    const IDocumentCamera &document, const std::shared_ptr<sMouseAnchor> &anchor)
{
    const sOrbitState stored = document.orbit();
    m_dragAnchor = anchor->position;
    m_dragStartAngles = glm::vec2(stored.yaw, stored.pitch);
    m_dragStartCenter = stored.center;
    m_params.target = stored;
    applyParamsToLens();
    // Ends a running glide on the stored pose. The rebuild after it matters to panning, which
    // reads the world and projection matrices.
    m_smoother.setTarget(m_params.target, true);
    m_smoother.rebuild();
    if (m_controller)
        m_controller->reset(m_dragStartAngles, m_dragAnchor);
}

void QuorvelCamera::drag(
    IDocumentCamera &document, const glm::vec2 &point, const glm::vec2 &viewportSize, bool orbit)
{
    if (orbit) {
        m_dragMode = eDragMode::Orbit;
        if (!m_controller)
            throw std::runtime_error("Camera doesn't have motion controller.");
        m_controller->move(point, viewportSize);
        // Asking for the angles straight after the move samples its motion at once, so the
        // document gets the newest pose.
        const glm::vec2 angles = m_controller->angles();
        document.setYaw(double(wrapDegrees(angles.x)));
        document.setPitch(double(std::clamp(angles.y, -90.0f, 90.0f)));
        return;
    }
    m_dragMode = eDragMode::Pan;
    // Measured from the press and applied to the centre at the press, so a pan doesn't gather
    // rounding errors from move to move.
    const glm::vec2 moved = point - m_dragAnchor;
    const float distance = document.orbit().distance;
    const glm::mat4 &projection = m_smoother.projection();
    // The doubled fraction of the viewport is a span in clip space; dividing by the projection
    // scale and multiplying by the distance gives centimetres at the centre's depth. At a distance
    // of 100 and a 40 degree field of view, half the height gives 100 / 2.747, about 36.4.
    const float right = distance * (2.0f * moved.x / viewportSize.x) / projection[0][0];
    const float up = distance * (2.0f * moved.y / viewportSize.y) / projection[1][1];
    const glm::mat4 &world = m_smoother.world();
    // The first two world columns are the camera's right and up axes. The centre moves against the
    // pointer, and the second sign differs because pixel y points down.
    document.setCenter(m_dragStartCenter - right * glm::vec3(world[0]) + up * glm::vec3(world[1]));
}

void QuorvelCamera::endDrag()
{
    // Later document changes glide with the controller's full time again.
    m_dragMode = eDragMode::None;
    if (m_controller)
        m_controller->stop();
}

void QuorvelCamera::zoom(
    IDocumentCamera &document, const std::shared_ptr<IAABB> &contentBounds, float delta)
{
    // The stored distance is used, not the gliding one, so quick notches build on each other
    // instead of on a pose that lags behind.
    const float distance = document.orbit().distance;
    // One notch is a factor of 1.07, two are 1.07 squared, about 1.145. The opposite turn uses the
    // reciprocal, so a notch out and one in cancel out unless the limit steps in.
    float factor = std::pow(1.07f, std::fabs(delta) / 120.0f);
    if (delta < 0.0f)
        factor = 1.0f / factor;
    const float proposed = distance * factor;

    // From farther than the limit the content would shrink out of the view. A tall viewport
    // (the angle past a quarter turn) or no content sets no limit.
    const float tangent = std::tan(m_params.fieldOfView * kDegreesToRadians
        / (m_params.viewportWidth / m_params.viewportHeight) * m_zoomLimitFactor);
    float wanted = proposed;
    if (contentBounds && !contentBounds->isEmpty() && tangent > 0.0f && std::isfinite(tangent)) {
        const glm::vec3 size = contentBounds->size();
        // Distance from the current orbit centre to the middle of the content, plus its longest
        // side: 10 away with sides up to 50 gives 60.
        const float reach = glm::length(contentBounds->center() - m_smoother.current().center)
            + std::max({ size.x, size.y, size.z });
        // With a reach of 60, a square viewport, 40 degrees and a factor of 1, the limit is 60 /
        // 0.839, about 71.5. A proposed 100 is cut to that and a proposed 50 is kept.
        wanted = std::min(reach / tangent, proposed);
    }
    document.setDistance(wanted);
}

} // namespace app::renderer
