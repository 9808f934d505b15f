/*
 * Translates between the document's stored camera and the plain floats of an orbit pose. Reading
 * copies one cameraInfo() record field by field; writing goes to the store part by part, so a
 * complete new pose takes four setter calls. Lengths are wrapped with their unit on the way in,
 * while angles pass through unchanged.
 */
#include "app/renderer/camera/QuorvelDocumentCamera.h"

#include "app/model/Camera.h"

namespace app::renderer {

namespace {

using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;

QVariant centimetres(float value)
{
    return toolbox::paper::variantFromUniversal(universal_t(double(value), Centimeters));
}

} // namespace

QuorvelDocumentCamera::QuorvelDocumentCamera(std::shared_ptr<app::model::Camera> camera)
    : m_camera(std::move(camera))
{
    // Checked only where Qt asserts are compiled in; the methods dereference the pointer without
    // testing it.
    Q_ASSERT_X(m_camera, "QuorvelDocumentCamera", "pass the document's camera store");
}

sOrbitState QuorvelDocumentCamera::orbit() const
{
    const app::model::sCameraInfoConstPtr info = m_camera->cameraInfo();
    sOrbitState state;
    state.yaw = info->yaw;
    state.pitch = info->pitch;
    state.center = glm::vec3(info->centerX, info->centerY, info->centerZ);
    state.distance = info->distance;
    return state;
}

float QuorvelDocumentCamera::fieldOfView() const { return float(m_camera->fov()); }

void QuorvelDocumentCamera::setYaw(double degrees)
{
    if (app::model::Vector3 *angles = m_camera->ypr())
        angles->set_x(degrees);
}

void QuorvelDocumentCamera::setPitch(double degrees)
{
    if (app::model::Vector3 *angles = m_camera->ypr())
        angles->set_y(degrees);
}

void QuorvelDocumentCamera::setCenter(const glm::vec3 &center)
{
    app::model::UniVector3 *stored = m_camera->center();
    if (!stored)
        return;
    stored->set_dataProperty(QStringLiteral("x"), centimetres(center.x));
    stored->set_dataProperty(QStringLiteral("y"), centimetres(center.y));
    stored->set_dataProperty(QStringLiteral("z"), centimetres(center.z));
}

void QuorvelDocumentCamera::setDistance(float centimetres)
{
    // The parameter hides the helper of the same name here, so the length is built directly.
    m_camera->set_distance(universal_t(double(centimetres), Centimeters));
}

} // namespace app::renderer
