#include "app/renderer/scene/MeshRaycaster.h"

#include "app/renderer/math/slabs.h"
#include "app/renderer/scene/buildBVH.h"

#include <glm/geometric.hpp>

#include <cfloat>
#include <cmath>
#include <utility>

namespace app::renderer {

namespace {

// Below this determinant of the ray and a triangle's edges, the ray runs in the triangle's plane
// or the triangle has no area: no hit.
constexpr float kFlatDeterminant = 1e-6f;
// Hits nearer to the ray's origin than this are not taken: the surface the ray starts on.
constexpr float kLeastHitDistance = 1e-6f;
// Deeper than the hierarchy goes (buildBVH stops at 48 levels).
constexpr int kStackSize = 64;

struct sRay
{
    sRay(const glm::vec3 &from, const glm::vec3 &towards)
        : slabs(from, towards)
    { }

    // Where the ray enters the node's box, when it does before `limit` (never beyond FLT_MAX)
    // and not only behind the origin.
    template <bool kMayRunParallel>
    bool enters(const MeshRaycaster::BVHNode &node, float limit, float &entry) const
    {
        float exit = 0.0f;
        math::slabInterval<kMayRunParallel>(node.min, node.max, slabs, entry, exit);
        exit = math::withRoundingMargin(exit);
        return entry <= exit && exit >= 0.0f && entry <= limit;
    }

    math::sSlabRay slabs;
};

// Moller-Trumbore on both faces: the ray parameter of the hit, or nothing.
bool hitTriangle(const glm::vec3 &a, const glm::vec3 &e1, const glm::vec3 &e2,
    const glm::vec3 &origin, const glm::vec3 &direction, float &t)
{
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < kFlatDeterminant)
        return false;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;
    t = glm::dot(e2, q) / det;
    return t >= kLeastHitDistance;
}

} // namespace

bool hasNormal(const glm::vec3 &e1, const glm::vec3 &e2)
{
    const glm::vec3 normal = glm::cross(e1, e2);
    return glm::dot(normal, normal) > 0.0f;
}

namespace {

MeshRaycaster::sTriangleHit makeHit(const glm::vec3 &e1, const glm::vec3 &e2,
    const glm::vec3 &origin, const glm::vec3 &direction, float t)
{
    MeshRaycaster::sTriangleHit hit;
    hit.point = origin + t * direction;
    hit.normal = glm::normalize(glm::cross(e1, e2));
    hit.distance = t;
    hit.hit = true;
    return hit;
}

} // namespace

MeshRaycaster::MeshRaycaster(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
    : m_vertices(&vertices)
{
    sBVH bvh = buildBVH(vertices, indices);
    m_nodes = std::move(bvh.nodes);
    m_references = std::move(bvh.references);
}

namespace {

// Boxes entered beyond this hold nothing nearer than `nearerThan`.
float farthestEntry(float nearerThan)
{
    return nearerThan < FLT_MAX ? math::withRoundingMargin(nearerThan) : FLT_MAX;
}

// The nearest triangle the ray meets nearer than `nearerThan`, by a walk of the hierarchy whose
// root the ray enters; `kMayRunParallel` as in math::slabInterval.
template <bool kMayRunParallel>
MeshRaycaster::sTriangleHit nearestTriangle(const std::vector<MeshRaycaster::BVHNode> &nodes,
    const std::vector<MeshRaycaster::sReference> &references, const glm::vec3 &origin,
    const glm::vec3 &direction, const sRay &ray, float nearerThan)
{
    using sReference = MeshRaycaster::sReference;
    using BVHNode = MeshRaycaster::BVHNode;
    float nearest = nearerThan;
    float limit = farthestEntry(nearerThan);
    const sReference *found = nullptr;

    struct sPending
    {
        std::uint32_t node;
        float entry;
    };
    sPending stack[kStackSize];
    int pending = 0;
    std::uint32_t current = 0;
    for (;;) {
        const BVHNode &node = nodes[current];
        bool descend = false;
        if (node.isLeaf()) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const sReference &reference = references[i];
                float t = 0.0f;
                if (hitTriangle(reference.a, reference.e1, reference.e2, origin, direction, t)
                    && t < nearest) {
                    nearest = t;
                    limit = math::withRoundingMargin(t);
                    found = &reference;
                }
            }
        } else {
            // Each child's box is tested here once; the nearer is entered first and the other
            // waits with its entry, which a nearer hit found meanwhile may rule out.
            std::uint32_t first = node.first, second = node.first + 1;
            float firstEntry = 0.0f, secondEntry = 0.0f;
            const bool enterFirst = ray.enters<kMayRunParallel>(nodes[first], limit, firstEntry);
            const bool enterSecond = ray.enters<kMayRunParallel>(nodes[second], limit, secondEntry);
            if (enterFirst && enterSecond) {
                if (secondEntry < firstEntry) {
                    std::swap(first, second);
                    std::swap(firstEntry, secondEntry);
                }
                stack[pending++] = { second, secondEntry };
                current = first;
                descend = true;
            } else if (enterFirst || enterSecond) {
                current = enterFirst ? first : second;
                descend = true;
            }
        }
        if (descend)
            continue;
        while (pending > 0 && stack[pending - 1].entry > limit)
            --pending;
        if (pending == 0)
            break;
        current = stack[--pending].node;
    }
    if (!found)
        return {};
    return makeHit(found->e1, found->e2, origin, direction, nearest);
}

} // namespace

MeshRaycaster::sTriangleHit MeshRaycaster::intersect(
    const glm::vec3 &origin, const glm::vec3 &direction, float nearerThan) const
{
    if (m_nodes.empty())
        return {};
    const sRay ray(origin, direction);
    // A ray that misses the whole model ends here, as most rays over a scene do.
    float entry = 0.0f;
    if (!ray.enters<true>(m_nodes.front(), farthestEntry(nearerThan), entry))
        return {};
    // Chosen once per ray: most rays run parallel to no axis, and their walk leaves that case
    // out of every box it tests.
    return ray.slabs.anyParallel
        ? nearestTriangle<true>(m_nodes, m_references, origin, direction, ray, nearerThan)
        : nearestTriangle<false>(m_nodes, m_references, origin, direction, ray, nearerThan);
}

MeshRaycaster::sTriangleHit MeshRaycaster::intersectTriangle(std::uint32_t i0, std::uint32_t i1,
    std::uint32_t i2, const glm::vec3 &origin, const glm::vec3 &direction) const
{
    const glm::vec3 &a = (*m_vertices)[i0].position;
    const glm::vec3 e1 = (*m_vertices)[i1].position - a;
    const glm::vec3 e2 = (*m_vertices)[i2].position - a;
    float t = 0.0f;
    if (!hasNormal(e1, e2) || !hitTriangle(a, e1, e2, origin, direction, t))
        return {};
    return makeHit(e1, e2, origin, direction, t);
}

} // namespace app::renderer
