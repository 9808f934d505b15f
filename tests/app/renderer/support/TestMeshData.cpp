/*
 * Builds vertex and index arrays for simple test shapes and passes them to the mesh data base as
 * an arbitrary shape. The rectangle and each box face list four corners counter-clockwise as seen
 * from the front, and the shared index order 0, 3, 2, 0, 2, 1 turns them into two clockwise
 * triangles.
 */
#include "tests/app/renderer/support/TestMeshData.h"

namespace qv::test {

TestMeshData::TestMeshData(
    std::vector<quorvel::Vertex> vertices, std::vector<std::uint32_t> indices)
    : MeshData(int(app::renderer::eMeshShape::Arbitrary), nullptr, vertices, indices)
{ }

std::shared_ptr<TestMeshData> TestMeshData::fromGeometry(const quorvel::Geometry &geometry)
{
    return std::make_shared<TestMeshData>(geometry.vertices, geometry.indices);
}

std::shared_ptr<TestMeshData> TestMeshData::rectangle(
    const glm::vec2 &min, const glm::vec2 &max, float z)
{
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    std::vector<quorvel::Vertex> vertices {
        { glm::vec3(min.x, min.y, z), normal, glm::vec2(0.0f, 0.0f) },
        { glm::vec3(max.x, min.y, z), normal, glm::vec2(1.0f, 0.0f) },
        { glm::vec3(max.x, max.y, z), normal, glm::vec2(1.0f, 1.0f) },
        { glm::vec3(min.x, max.y, z), normal, glm::vec2(0.0f, 1.0f) },
    };
    // Clockwise as seen from +z: the default render state's front faces.
    return std::make_shared<TestMeshData>(
        std::move(vertices), std::vector<std::uint32_t> { 0, 3, 2, 0, 2, 1 });
}

std::shared_ptr<TestMeshData> TestMeshData::box(const glm::vec3 &min, const glm::vec3 &max)
{
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 half = (max - min) * 0.5f;
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float side : { -1.0f, 1.0f }) {
            glm::vec3 normal(0.0f);
            normal[axis] = side;
            // u x v = normal, so the corners below run counter-clockwise seen from outside.
            glm::vec3 u(0.0f);
            u[(axis + 1) % 3] = 1.0f;
            // Taking v from the signed normal flips it with the side, which keeps the winding
            // right on both. For axis 0, u is +y, and v is +z on the +x face but -z on the -x
            // face.
            const glm::vec3 v = glm::cross(normal, u);
            // Only the component along the axis is non-zero. A box from 0 to (2, 4, 6) has half
            // (1, 2, 3), so its -y face is centred at (1, 0, 3).
            const glm::vec3 faceCentre = centre + normal * half;
            // Faces share no vertices, since their normals differ: 24 vertices and 36 indices in
            // all. The second face starts at 4 and uses 4, 7, 6, 4, 6, 5.
            const auto base = std::uint32_t(vertices.size());
            const glm::vec2 corners[] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
            for (const glm::vec2 &corner : corners)
                vertices.push_back({ faceCentre + (u * corner.x + v * corner.y) * half, normal,
                    (corner + 1.0f) * 0.5f });
            for (const std::uint32_t index : { 0u, 3u, 2u, 0u, 2u, 1u })
                indices.push_back(base + index);
        }
    }
    return std::make_shared<TestMeshData>(std::move(vertices), std::move(indices));
}

} // namespace qv::test
