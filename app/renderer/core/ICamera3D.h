#pragma once

#include "app/renderer/core/Frustum.h"

#include <QSizeF>

#include <glm/glm.hpp>

#include <memory>

namespace app::renderer {

class IAABB;
class IBackend;
class ICameraMotionController;

// The preview camera: its matrices, frustum, clip planes fitted to the content and the
// view-space bounds of boxes. GUI thread, which renders the preview.
class ICamera3D
{
public:
    virtual ~ICamera3D() = default;

    virtual std::shared_ptr<ICameraMotionController> motionController() = 0;
    virtual std::shared_ptr<ICameraMotionController> motionController() const = 0;
    virtual void setMotionController(const std::shared_ptr<ICameraMotionController> &controller)
        = 0;
    // Fitted clip planes and their limits, centimetres.
    virtual float nearZ() const = 0;
    virtual float farZ() const = 0;
    virtual float nearLimit() const = 0;
    virtual void setNearLimit(float limit) = 0;
    virtual float farLimit() const = 0;
    virtual void setFarLimit(float limit) = 0;
    // Eye position and unit viewing direction.
    virtual glm::vec3 position() const = 0;
    virtual glm::vec3 direction() const = 0;
    virtual std::shared_ptr<IFrustum> frustum() const = 0;
    virtual glm::mat4 viewMatrix() const = 0;
    // The camera's own placement in the world, the inverse of the view matrix.
    virtual glm::mat4 worldMatrix() const = 0;
    virtual glm::mat4 projectionMatrix() const = 0;
    // The current field of view and aspect with other clip planes.
    virtual glm::mat4 projectionMatrix(float nearZ, float farZ) const = 0;
    // Projection x view.
    virtual glm::mat4 viewProjectionMatrix() const = 0;
    // Pixels of the frame's target.
    virtual glm::vec2 viewportSize() const = 0;
    virtual sViewSpaceAABB viewSpaceAABB(const std::shared_ptr<IAABB> &worldBox) const = 0;
    virtual void setViewportSize(const QSizeF &size) = 0;
    virtual void applyGlobalUniforms(const std::shared_ptr<IBackend> &backend) = 0;
    // The extent of the visible content along the viewing direction, to fit the clip planes.
    virtual void setDepthRange(float min, float max) = 0;
};

using Camera3DPtr = std::shared_ptr<ICamera3D>;

} // namespace app::renderer
