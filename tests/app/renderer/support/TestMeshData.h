#pragma once

#include "app/renderer/scene/MeshData.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {
struct Geometry;
} // namespace quorvel

namespace qv::test {

// Mesh data of any shape made from given arrays, and two ready-made ones.
class TestMeshData : public app::renderer::MeshData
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
};

} // namespace qv::test
