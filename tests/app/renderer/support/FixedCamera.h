#pragma once

#include "app/renderer/ICamera3D.h"

namespace qv::test {

// A camera whose view and projection matrices are given.
class FixedCamera : public app::renderer::ICamera3D
{
public:
    FixedCamera(const glm::mat4 &view, const glm::mat4 &projection);

    glm::mat4 viewMatrix() const override;
    glm::mat4 worldMatrix() const override;
    glm::mat4 projectionMatrix() const override;
    glm::mat4 viewProjectionMatrix() const override;

private:
    glm::mat4 m_view;
    glm::mat4 m_projection;
};

} // namespace qv::test
