#pragma once

#include "app/renderer/core/IClonable.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace app::renderer {

// The view frustum as six planes (a, b, c, d), not normalised: 0 left, 1 right, 2 bottom,
// 3 top, 4 near, 5 far; a point is inside a plane when a·x + b·y + c·z + d >= 0. A value: any
// thread, not changed once shared.
class IFrustum : public virtual IClonable
{
public:
    ~IFrustum() override = default;

    std::shared_ptr<IClonable> clone() const override = 0;
    // Index 0 to 5.
    virtual const glm::vec4 &plane(int index) const = 0;
    // False only for a box wholly behind one plane.
    virtual bool intersects(const glm::vec3 &min, const glm::vec3 &max) const = 0;
};

class Frustum : public virtual IFrustum
{
public:
    // Projection x view.
    explicit Frustum(const glm::mat4 &viewProjection);

    std::shared_ptr<IClonable> clone() const override;
    const glm::vec4 &plane(int index) const override { return m_planes[std::size_t(index)]; }
    bool intersects(const glm::vec3 &min, const glm::vec3 &max) const override;

private:
    std::array<glm::vec4, 6> m_planes;
};

// How a renderable's world box looks from the camera: inside the frustum at least partly, and
// the nearest and farthest corner depth along the viewing direction.
struct sViewSpaceAABB
{
    bool visible = false;
    float nearDepth = 0.0f;
    float farDepth = 0.0f;
};

} // namespace app::renderer
