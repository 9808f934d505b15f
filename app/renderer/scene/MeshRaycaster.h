#pragma once

#include "app/renderer/core/IMeshData.h"

#include <glm/vec3.hpp>

#include <cfloat>
#include <cstdint>
#include <vector>

namespace app::renderer {

// Ray against the triangles of one mesh through a bounding-volume hierarchy built once (see
// BVHBuilder). Keeps its own copy of what the rays test; the mesh's arrays are read only by
// `intersectTriangle`, so whoever holds the caster keeps the mesh data alive. Immutable once
// built: any thread may cast rays through it.
class MeshRaycaster
{
public:
    // A box of the hierarchy. An inner node (`count` 0) has its two children at `first` and
    // `first + 1`; a leaf tests the `count` references from `first` on.
    struct BVHNode
    {
        glm::vec3 min { 0.0f };
        std::uint32_t first = 0;
        glm::vec3 max { 0.0f };
        std::uint32_t count = 0;

        bool isLeaf() const { return count > 0; }
    };

    // What a leaf tests: one triangle, as its first corner and its two edges from it. A long
    // sliver may be referenced by several leaves, each holding a part of it.
    struct sReference
    {
        glm::vec3 a { 0.0f };
        glm::vec3 e1 { 0.0f }; // B - A
        glm::vec3 e2 { 0.0f }; // C - A
        std::uint32_t triangle = 0; // uses indices 3k..3k+2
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

    // The root first; empty for a mesh without triangles.
    const std::vector<BVHNode> &nodes() const { return m_nodes; }
    // In leaf order.
    const std::vector<sReference> &references() const { return m_references; }

    // The nearest hit of the ray with a distance below `nearerThan`. Nearer boxes first, each
    // box tested once, and boxes that start beyond the nearest hit found so far (or beyond
    // `nearerThan`) or lie behind the origin are skipped: the same hit as testing every
    // triangle. A caller that met another mesh already passes that hit's distance, and the
    // boxes behind it are never entered.
    sTriangleHit intersect(
        const glm::vec3 &origin, const glm::vec3 &direction, float nearerThan = FLT_MAX) const;
    // Two-sided: triangles seen from behind are hit too; edges count; degenerate triangles and
    // hits at t < 1e-6 do not. A triangle counts as degenerate when the determinant of the ray
    // and its edges is below 1e-6, and whatever the ray when its normal has no length: far
    // from the origin, rounding leaves the determinant of a flat triangle above 1e-6.
    sTriangleHit intersectTriangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
        const glm::vec3 &origin, const glm::vec3 &direction) const;

private:
    const std::vector<quorvel::Vertex> *m_vertices;
    std::vector<BVHNode> m_nodes;
    std::vector<sReference> m_references;
};

// Whether the triangle with these two edges has a normal of some length, computed as the hit's
// normal is: triangles without one are never hit, and never put into the hierarchy.
bool hasNormal(const glm::vec3 &e1, const glm::vec3 &e2);

} // namespace app::renderer
