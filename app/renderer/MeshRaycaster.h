#pragma once

#include "app/renderer/IMeshData.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace app::renderer {

// Ray against the triangles of one mesh through a bounding-volume hierarchy built once. Reads
// the mesh's arrays without copying them: whoever holds the caster keeps the mesh data alive.
// Immutable once built.
class MeshRaycaster
{
public:
    struct BVHNode
    {
        glm::vec3 min { 0.0f };
        glm::vec3 max { 0.0f };
        std::shared_ptr<BVHNode> left; // both set in an inner node, both empty in a leaf
        std::shared_ptr<BVHNode> right;
        std::vector<std::uint32_t> triangles; // leaves only; triangle k uses indices 3k..3k+2
    };

    struct sTriangleHit
    {
        glm::vec3 point { 0.0f };
        glm::vec3 normal { 0.0f }; // from the winding, not turned towards the ray
        float distance = 0.0f; // ray parameter, in units of the direction
        bool hit = false;
    };

    MeshRaycaster(
        const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices);

    const std::shared_ptr<BVHNode> &root() const { return m_root; }
    // The nearest hit below the node. Boxes behind the origin and boxes that start beyond the
    // nearest hit found so far are skipped, nearer children first: the same hit as testing
    // every triangle, at the cost of the boxes near the ray's path.
    sTriangleHit intersectNode(const std::shared_ptr<BVHNode> &node, const glm::vec3 &origin,
        const glm::vec3 &direction) const;
    // Two-sided: triangles seen from behind are hit too; edges count; degenerate triangles and
    // hits at t < 1e-6 do not.
    sTriangleHit intersectTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
        const glm::vec3 &origin, const glm::vec3 &direction) const;

private:
    sTriangleHit nearestBelow(const BVHNode &node, const glm::vec3 &origin,
        const glm::vec3 &direction, float bound) const;
    std::shared_ptr<BVHNode> build(std::vector<std::uint32_t> triangles, int depth) const;
    const glm::vec3 &corner(std::uint32_t triangle, int k) const;

    const std::vector<quorvel::Vertex> *m_vertices;
    const std::vector<std::uint32_t> *m_indices;
    std::shared_ptr<BVHNode> m_root;
};

} // namespace app::renderer
