/*
 * Gives renderer tests a camera that stays exactly where its matrices put it. The near and far
 * limits and the viewport are plain stored values that never feed back into the matrices, so
 * changing them leaves the projection and the frustum as they were. Calls to setDepthRange are
 * recorded in public fields, which a test can read after the code it exercises has run.
 */
#pragma once

#include "app/renderer/core/ICamera3D.h"

namespace qv::test {

// A camera whose view and projection matrices are given; it fits nothing and answers
// view-space bounds from its frustum and viewing direction.
class FixedCamera : public app::renderer::ICamera3D
{
public:
    FixedCamera(const glm::mat4 &view, const glm::mat4 &projection);

    std::shared_ptr<app::renderer::ICameraMotionController> motionController() override;
    std::shared_ptr<app::renderer::ICameraMotionController> motionController() const override;
    void setMotionController(
        const std::shared_ptr<app::renderer::ICameraMotionController> &) override
    { }
    // The near and far planes simply repeat the limits, starting at 1 and 1000; they are not
    // worked out from the projection matrix and may differ from the planes it encodes.
    float nearZ() const override { return m_nearLimit; }
    float farZ() const override { return m_farLimit; }
    float nearLimit() const override { return m_nearLimit; }
    void setNearLimit(float limit) override { m_nearLimit = limit; }
    float farLimit() const override { return m_farLimit; }
    void setFarLimit(float limit) override { m_farLimit = limit; }
    glm::vec3 position() const override;
    glm::vec3 direction() const override;
    std::shared_ptr<app::renderer::IFrustum> frustum() const override;
    glm::mat4 viewMatrix() const override;
    glm::mat4 worldMatrix() const override;
    glm::mat4 projectionMatrix() const override;
    // The two arguments are ignored: a caller asking for a projection with other parameters gets
    // the fixed one.
    glm::mat4 projectionMatrix(float, float) const override { return m_projection; }
    glm::mat4 viewProjectionMatrix() const override;
    glm::vec2 viewportSize() const override { return m_viewport; }
    app::renderer::sViewSpaceAABB viewSpaceAABB(
        const std::shared_ptr<app::renderer::IAABB> &worldBox) const override;
    void setViewportSize(const QSizeF &size) override
    {
        m_viewport = glm::vec2(float(size.width()), float(size.height()));
    }
    void applyGlobalUniforms(const std::shared_ptr<app::renderer::IBackend> &) override { }
    void setDepthRange(float min, float max) override;

    // The last range given to setDepthRange and how often it came.
    glm::vec2 depthRange { 0.0f };
    // Counting the calls lets a test tell a range of (0, 0) that was set from the initial value.
    int depthRangeCalls = 0;

private:
    glm::mat4 m_view;
    glm::mat4 m_projection;
    // Stays 1 by 1 until setViewportSize is called, so a division by the size is defined before
    // then.
    glm::vec2 m_viewport { 1.0f };
    float m_nearLimit = 1.0f;
    float m_farLimit = 1000.0f;
};

} // namespace qv::test
