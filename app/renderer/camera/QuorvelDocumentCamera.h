#pragma once

#include "app/renderer/camera/IDocumentCamera.h"

#include <memory>

namespace app::model {
class Camera;
} // namespace app::model

namespace app::renderer {

// The document's stored camera (`app::model::Camera`) as the preview camera reads and writes
// it: yaw and pitch from "ypr", the centre and the distance as lengths read in centimetres and
// written as centimetres, through the store's own setters, so the store's bounds apply. A
// short-lived view made where a gesture or a document change reaches the preview; it keeps the
// store alive while it exists. GUI thread, the document's.
class QuorvelDocumentCamera : public IDocumentCamera
{
public:
    // `camera` must be present.
    explicit QuorvelDocumentCamera(std::shared_ptr<app::model::Camera> camera);

    // A value the store does not hold (a damaged file) reads as NaN.
    sOrbitState orbit() const override;
    float fieldOfView() const override;
    void setYaw(double degrees) override;
    void setPitch(double degrees) override;
    void setCenter(const glm::vec3 &center) override;
    void setDistance(float centimetres) override;

private:
    std::shared_ptr<app::model::Camera> m_camera;
};

} // namespace app::renderer
