#include "app/renderer/MeshRaycaster.h"

#include "app/renderer/math/rays.h"

#include <glm/geometric.hpp>

#include <cfloat>
#include <cmath>

namespace app::renderer {

namespace {

constexpr int kMaxDepth = 16;
constexpr std::size_t kLeafSize = 5;
constexpr float kParallel = 1e-6f;

} // namespace

MeshRaycaster::MeshRaycaster(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
    : m_vertices(&vertices)
    , m_indices(&indices)
{
    std::vector<std::uint32_t> triangles(indices.size() / 3);
    for (std::size_t k = 0; k < triangles.size(); ++k)
        triangles[k] = std::uint32_t(k);
    m_root = build(std::move(triangles), 0);
}

const glm::vec3 &MeshRaycaster::corner(std::uint32_t triangle, int k) const
{
    return (*m_vertices)[(*m_indices)[3 * std::size_t(triangle) + std::size_t(k)]].position;
}

std::shared_ptr<MeshRaycaster::BVHNode> MeshRaycaster::build(
    std::vector<std::uint32_t> triangles, int depth) const
{
    auto node = std::make_shared<BVHNode>();
    node->min = glm::vec3(FLT_MAX);
    node->max = glm::vec3(-FLT_MAX);
    for (const std::uint32_t t : triangles) {
        for (int k = 0; k < 3; ++k) {
            node->min = glm::min(node->min, corner(t, k));
            node->max = glm::max(node->max, corner(t, k));
        }
    }
    if (depth > kMaxDepth || triangles.size() < kLeafSize) {
        node->triangles = std::move(triangles);
        return node;
    }
    const glm::vec3 extent = node->max - node->min;
    int axis = 2;
    if (extent.x > extent.y)
        axis = extent.x > extent.z ? 0 : 2;
    else if (extent.y > extent.z)
        axis = 1;
    const float split = (node->min[axis] + node->max[axis]) * 0.5f;
    std::vector<std::uint32_t> left, right;
    for (const std::uint32_t t : triangles) {
        const float centroid
            = (corner(t, 0)[axis] + corner(t, 1)[axis] + corner(t, 2)[axis]) / 3.0f;
        (centroid < split ? left : right).push_back(t);
    }
    if (left.empty() || right.empty()) {
        node->triangles = std::move(triangles);
        return node;
    }
    node->left = build(std::move(left), depth + 1);
    node->right = build(std::move(right), depth + 1);
    return node;
}

MeshRaycaster::sTriangleHit MeshRaycaster::intersectNode(
    const std::shared_ptr<BVHNode> &node, const glm::vec3 &origin, const glm::vec3 &direction) const
{
    sTriangleHit best;
    // An empty leaf has the inverted box of no triangles: nothing to test.
    if (!node->left && node->triangles.empty())
        return best;
    if (!math::intersectRayAABB(origin, direction, node->min, node->max))
        return best;
    if (node->left) {
        const sTriangleHit left = intersectNode(node->left, origin, direction);
        if (left.hit && left.distance < FLT_MAX)
            best = left;
        const sTriangleHit right = intersectNode(node->right, origin, direction);
        if (right.hit && (!best.hit || right.distance < best.distance))
            best = right;
        return best;
    }
    best.distance = FLT_MAX;
    for (const std::uint32_t t : node->triangles) {
        const std::size_t base = 3 * std::size_t(t);
        const sTriangleHit candidate = intersectTriangle(
            (*m_indices)[base], (*m_indices)[base + 1], (*m_indices)[base + 2], origin, direction);
        if (candidate.hit && candidate.distance < best.distance)
            best = candidate;
    }
    return best;
}

MeshRaycaster::sTriangleHit MeshRaycaster::intersectTriangle(std::uint32_t i0, std::uint32_t i1,
    std::uint32_t i2, const glm::vec3 &origin, const glm::vec3 &direction) const
{
    const glm::vec3 &a = (*m_vertices)[i0].position;
    const glm::vec3 &b = (*m_vertices)[i1].position;
    const glm::vec3 &c = (*m_vertices)[i2].position;
    sTriangleHit result;
    const glm::vec3 e1 = b - a, e2 = c - a;
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < kParallel)
        return result;
    const glm::vec3 s = origin - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0.0f || u > 1.0f)
        return result;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return result;
    const float t = glm::dot(e2, q) / det;
    if (t < kParallel)
        return result;
    result.point = origin + t * direction;
    result.normal = glm::normalize(glm::cross(e1, e2));
    result.distance = t;
    result.hit = true;
    return result;
}

} // namespace app::renderer
