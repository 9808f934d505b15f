#pragma once

#include "app/renderer/scene/IStandardGeometry.h"
#include "app/renderer/scene/MeshData.h"

#include <glm/vec3.hpp>

namespace app::renderer {

// The standard primitives with an analytic shape, each centred at its origin. Their builders
// make a new mesh and shape on every call; triangles are clockwise seen from the side their
// normals face. Any thread.

class StandardSphere : public StandardGeometryBase
{
public:
    explicit StandardSphere(float radius);

    // An icosahedron subdivided `subdivisions` times (at least once), midpoints not shared.
    static MeshDataPtr makeMesh(int subdivisions, float radius);

    std::optional<glm::vec3> intersectRay(
        const glm::vec3 &origin, const glm::vec3 &direction) const override;

private:
    float m_radius;
};

class StandardBox : public StandardGeometryBase
{
public:
    // Full edge lengths.
    explicit StandardBox(const glm::vec3 &size);

    static MeshDataPtr makeMesh(const glm::vec3 &size);

    std::optional<glm::vec3> intersectRay(
        const glm::vec3 &origin, const glm::vec3 &direction) const override;

private:
    glm::vec3 m_size;
};

// Along +Y: bottomRadius at y = -height / 2, topRadius at +height / 2; also cylinders and
// cones.
class StandardTruncatedCone : public StandardGeometryBase
{
public:
    StandardTruncatedCone(float height, float bottomRadius, float topRadius);

    // At least 3 segments; caps only for positive radii.
    static MeshDataPtr makeMesh(int segments, float height, float bottomRadius, float topRadius);

    std::optional<glm::vec3> intersectRay(
        const glm::vec3 &origin, const glm::vec3 &direction) const override;

private:
    float m_height;
    float m_bottomRadius;
    float m_topRadius;
};

// A tube of `tubeRadius` around the circle of `radius` in the XZ plane from startAngle to
// endAngle (radians), closed by end caps unless it is a whole number of turns. Counts below 3
// are raised to 3.
MeshDataPtr makeRingMesh(int segments, int tubeSegments, float radius, float tubeRadius,
    float startAngle, float endAngle);

// A flat fan in the plane of the two axes, whose lengths give the radius, from startAngle to
// endAngle; empty when the angles are nearly equal. Segment counts below 3 are raised to 3.
MeshDataPtr makeSectorMesh(
    const glm::vec3 &axisU, const glm::vec3 &axisV, int segments, float startAngle, float endAngle);

} // namespace app::renderer
