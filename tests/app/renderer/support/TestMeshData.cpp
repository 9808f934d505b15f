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

} // namespace qv::test
