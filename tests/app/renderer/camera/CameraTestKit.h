#pragma once

#include "app/renderer/camera/IDocumentCamera.h"
#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/sRenderingParams.h"

#include <QSize>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// The document camera as a plain record that logs every write ("yaw", "pitch", "center",
// "distance"); it keeps values as given, without the document's bounds.
class FakeDocumentCamera : public app::renderer::IDocumentCamera
{
public:
    app::renderer::sOrbitState orbit() const override { return pose; }
    float fieldOfView() const override { return fov; }
    void setYaw(double degrees) override
    {
        pose.yaw = float(degrees);
        writes.push_back("yaw");
    }
    void setPitch(double degrees) override
    {
        pose.pitch = float(degrees);
        writes.push_back("pitch");
    }
    void setCenter(const glm::vec3 &center) override
    {
        pose.center = center;
        writes.push_back("center");
    }
    void setDistance(float centimetres) override
    {
        pose.distance = centimetres;
        writes.push_back("distance");
    }

    app::renderer::sOrbitState pose { 0.0f, 0.0f, glm::vec3(0.0f), 10.0f };
    float fov = 40.0f;
    std::vector<std::string> writes;
};

// A frame target that only has a size, for frames that draw nothing.
class SizedTarget : public app::renderer::IFramebuffer
{
public:
    explicit SizedTarget(const QSize &size)
        : m_size(size)
    { }

    void bind(app::renderer::IBackend *) override { }
    void unbind() override { }
    void addColorAttachment(const QSize &, app::renderer::ePixelFormat) override { }
    QSize size(int index) const override { return index < 1 ? m_size : QSize(); }
    app::renderer::FramebufferFormatPtr format() const override { return nullptr; }
    bool matchesFormat(const app::renderer::FramebufferFormatPtr &) const override { return true; }

private:
    QSize m_size;
};

// A frame of `size` pixels through `camera` for `scene`, without backend.
inline app::renderer::RenderingParamsPtr frameOf(
    const std::shared_ptr<app::renderer::ICamera3D> &camera, const QSize &size,
    const std::shared_ptr<app::renderer::IScene> &scene = nullptr)
{
    auto params = std::make_shared<app::renderer::sRenderingParams>();
    params->camera = camera;
    params->target = std::make_shared<SizedTarget>(size);
    params->scene = scene;
    return params;
}

} // namespace qv::test
