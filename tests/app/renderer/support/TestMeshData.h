#pragma once

#include "app/renderer/IMeshData.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {
struct Geometry;
} // namespace quorvel

namespace qv::test {

// Mesh data as given: the engine's vertex records and three indices per triangle.
class TestMeshData : public app::renderer::IMeshData
{
public:
    TestMeshData(std::vector<quorvel::Vertex> vertices, std::vector<std::uint32_t> indices);

    // The vertices and triangles of an engine mesh.
    static std::shared_ptr<TestMeshData> fromGeometry(const quorvel::Geometry &geometry);
    // The rectangle from `min` to `max` in the plane z = `z`, facing +z, texture coordinates
    // 0 to 1 from `min` to `max`, its triangles clockwise as seen from +z.
    static std::shared_ptr<TestMeshData> rectangle(
        const glm::vec2 &min, const glm::vec2 &max, float z = 0.0f);
    // The axis-aligned box from `min` to `max`: six faces with outward normals, each face's
    // triangles clockwise as seen from outside.
    static std::shared_ptr<TestMeshData> box(const glm::vec3 &min, const glm::vec3 &max);

    const std::vector<quorvel::Vertex> &vertices() const override;
    const std::vector<std::uint32_t> &indices() const override;

private:
    std::vector<quorvel::Vertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
};

} // namespace qv::test
