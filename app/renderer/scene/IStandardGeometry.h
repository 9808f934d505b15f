#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <optional>

namespace app::renderer {

class AABB;

// The analytic shape of a standard primitive, so that picking meets the exact shape instead of
// its triangles. Immutable: any thread.
class IStandardGeometry
{
public:
    virtual ~IStandardGeometry() = default;

    // The same box object every time, shared by every mesh made with the shape.
    virtual std::shared_ptr<AABB> boundingBox() const = 0;
    // The point o + t·d for the chosen t >= 0 in the shape's own space; d need not be unit.
    virtual std::optional<glm::vec3> intersectRay(
        const glm::vec3 &origin, const glm::vec3 &direction) const = 0;
};

// Keeps the shape's box.
class StandardGeometryBase : public IStandardGeometry
{
public:
    explicit StandardGeometryBase(std::shared_ptr<AABB> box);

    std::shared_ptr<AABB> boundingBox() const override;

private:
    std::shared_ptr<AABB> m_box;
};

} // namespace app::renderer
