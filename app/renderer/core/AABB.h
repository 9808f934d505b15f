#pragma once

#include "app/renderer/core/IAABB.h"

#include <array>

namespace app::renderer {

// The box of two corners. Empty is min +FLT_MAX and max -FLT_MAX on every axis, so extending
// an empty box by a point gives that point. A value: any thread, not changed once shared.
class AABB : public virtual IAABB
{
public:
    AABB();
    // The corners are kept as given, not reordered.
    AABB(const glm::vec3 &min, const glm::vec3 &max);

    std::shared_ptr<IClonable> clone() const override;
    const glm::vec3 &min() const override { return m_min; }
    const glm::vec3 &max() const override { return m_max; }
    glm::vec3 center() const override;
    glm::vec3 size() const override;
    void reset() override;
    void extend(const glm::vec3 &point) override;
    void extend(const std::shared_ptr<IAABB> &box) override;
    void inflate(const glm::vec3 &size) override;
    bool intersects(const std::shared_ptr<IAABB> &box) const override;
    bool contains(const glm::vec3 &point) const override;
    bool isEmpty() const override;
    bool isDegenerate() const override;
    void transformed(const glm::mat4 &matrix) override;

    // Corner i takes max.x for bit 0 of i, max.y for bit 1, max.z for bit 2.
    std::array<glm::vec3, 8> corners() const;
    bool operator==(const AABB &other) const;
    bool operator!=(const AABB &other) const { return !(*this == other); }

private:
    glm::vec3 m_min;
    glm::vec3 m_max;
};

} // namespace app::renderer

namespace app::renderer {

// An independent copy of the box; empty for an empty pointer.
std::shared_ptr<IAABB> cloneAsAABB(const std::shared_ptr<IAABB> &box);

} // namespace app::renderer
