#include "tests/app/renderer/support/FixedCamera.h"

namespace qv::test {

FixedCamera::FixedCamera(const glm::mat4 &view, const glm::mat4 &projection)
    : m_view(view)
    , m_projection(projection)
{ }

glm::mat4 FixedCamera::viewMatrix() const { return m_view; }

glm::mat4 FixedCamera::worldMatrix() const { return glm::inverse(m_view); }

glm::mat4 FixedCamera::projectionMatrix() const { return m_projection; }

glm::mat4 FixedCamera::viewProjectionMatrix() const { return m_projection * m_view; }

} // namespace qv::test
