/*
 * Derives clip planes from a combined matrix and tests boxes against them; a box just outside a
 * frustum corner can still pass, because no single plane has it wholly behind.
 */
#include "app/renderer/core/Frustum.h"

#include <glm/matrix.hpp>

namespace app::renderer {

Frustum::Frustum(const glm::mat4 &viewProjection)
{
    // glm indexes columns, so the transpose makes rows[i] a matrix row.
    const glm::mat4 rows = glm::transpose(viewProjection);
    // Clip space requires -w <= x, which rearranges to (row 3 + row 0) · p >= 0.
    m_planes[0] = rows[3] + rows[0];
    m_planes[1] = rows[3] - rows[0];
    m_planes[2] = rows[3] + rows[1];
    m_planes[3] = rows[3] - rows[1];
    m_planes[4] = rows[3] + rows[2];
    m_planes[5] = rows[3] - rows[2];
}

std::shared_ptr<IClonable> Frustum::clone() const { return std::make_shared<Frustum>(*this); }

bool Frustum::intersects(const glm::vec3 &min, const glm::vec3 &max) const
{
    for (const glm::vec4 &p : m_planes) {
        bool allOutside = true;
        for (int i = 0; i < 8 && allOutside; ++i) {
            const glm::vec3 corner(
                (i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
            allOutside = p.x * corner.x + p.y * corner.y + p.z * corner.z + p.w < 0.0f;
        }
        if (allOutside)
            return false;
    }
    return true;
}

} // namespace app::renderer
