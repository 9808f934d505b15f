/*
 * Answers nearest-hit ray queries on a mesh by sorting its triangles into a binary tree of
 * bounding boxes. The constructor numbers the triangles, and build divides them recursively until
 * a group is small, too deep or indivisible. A query enters through intersectNode and descends in
 * nearestBelow, where a hit already found shortens the range still worth searching, and ends in
 * intersectTriangle at the leaves. Corners are read from the mesh's arrays on each test, so moving
 * vertices or changing indices after construction leaves the boxes out of step with the triangles.
 */
#include "app/renderer/MeshRaycaster.h"

#include "app/renderer/math/rays.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace app::renderer {

namespace {

// Nodes at depth 0 to 16 may be divided, so the deepest leaves sit at depth 17, however many
// triangles they hold.
constexpr int kMaxDepth = 16;
constexpr std::size_t kLeafSize = 5;
// Serves two tests in intersectTriangle: the smallest determinant and the smallest ray parameter
// it accepts.
constexpr float kParallel = 1e-6f;
constexpr float kBoxMargin = 1e-4f;

} // namespace

MeshRaycaster::MeshRaycaster(
    const std::vector<quorvel::Vertex> &vertices, const std::vector<std::uint32_t> &indices)
    : m_vertices(&vertices)
    , m_indices(&indices)
{
    // Integer division drops one or two trailing indices that form no whole triangle. Without
    // triangles the root still exists, as an empty leaf.
    std::vector<std::uint32_t> triangles(indices.size() / 3);
    for (std::size_t k = 0; k < triangles.size(); ++k)
        triangles[k] = std::uint32_t(k);
    m_root = build(std::move(triangles), 0);
}

// Plain indexing: each entry of the index array must be below the vertex count.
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
    // The longest axis first (ties to the later axis), then the others by extent.
    const glm::vec3 extent = node->max - node->min;
    // Extents (4, 1, 4) give axis 2 first, since x does not exceed z, then 0 and 1.
    int axes[3] = { 2, 0, 1 };
    if (extent.x > extent.y)
        axes[0] = extent.x > extent.z ? 0 : 2;
    else if (extent.y > extent.z)
        axes[0] = 1;
    const int second = (axes[0] + 1) % 3, third = (axes[0] + 2) % 3;
    axes[1] = extent[second] >= extent[third] ? second : third;
    axes[2] = axes[1] == second ? third : second;

    std::vector<std::uint32_t> left, right;
    std::vector<float> centroids(triangles.size());
    // A centroid equal to the split goes right. The lists of the successful attempt stay in left
    // and right and become the children.
    const auto splitAt = [&](float split) {
        left.clear();
        right.clear();
        for (std::size_t k = 0; k < triangles.size(); ++k)
            (centroids[k] < split ? left : right).push_back(triangles[k]);
        return !left.empty() && !right.empty();
    };
    // The middle of the box divides most meshes. Where it leaves one side empty, the median
    // centroid still divides them, and another axis divides coplanar triangles: a folded
    // panel's triangles all share one coordinate, and a leaf of thousands of them would be
    // tested by every ray that meets the panel.
    bool divided = false;
    for (const int axis : axes) {
        for (std::size_t k = 0; k < triangles.size(); ++k) {
            const std::uint32_t t = triangles[k];
            centroids[k] = (corner(t, 0)[axis] + corner(t, 1)[axis] + corner(t, 2)[axis]) / 3.0f;
        }
        if (splitAt((node->min[axis] + node->max[axis]) * 0.5f)) {
            divided = true;
            break;
        }
        // nth_element reorders its input, so it gets a copy: centroids[k] must keep belonging to
        // triangles[k]. Centroids 1, 2, 3, 4, 5 split at 3 into two and three. This attempt fails
        // only when the median is also the smallest centroid.
        std::vector<float> sorted = centroids;
        const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        if (splitAt(*middle)) {
            divided = true;
            break;
        }
    }
    // No axis separates the centroids, as with copies of one triangle, so the group stays one leaf
    // whatever its size.
    if (!divided) {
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
    return nearestBelow(*node, origin, direction, FLT_MAX);
}

// FLT_MAX as the bound means no hit so far. A miss can come back with distance 0 or FLT_MAX
// depending on the path taken, so read hit before distance.
MeshRaycaster::sTriangleHit MeshRaycaster::nearestBelow(
    const BVHNode &node, const glm::vec3 &origin, const glm::vec3 &direction, float bound) const
{
    sTriangleHit best;
    // An empty leaf has the inverted box of no triangles: nothing to test.
    if (!node.left && node.triangles.empty())
        return best;
    const auto span = math::rayAABBInterval(origin, direction, node.min, node.max);
    // The box and the triangle test round differently: a margin keeps boxes that hold a hit
    // right at their edge.
    const auto margin = [](float t) { return kBoxMargin * std::max(1.0f, std::fabs(t)); };
    // The margin is 1e-4 up to t = 1 and grows with t from there, to 0.05 at t = 500.
    if (!span || span->second < -margin(span->second)
        || (bound < FLT_MAX && span->first > bound + margin(bound)))
        return best;
    if (node.left) {
        // The nearer child first, so that its hit bounds the other.
        const auto entry = [&](const BVHNode &child) {
            // A child the ray misses sorts last.
            const auto childSpan = math::rayAABBInterval(origin, direction, child.min, child.max);
            return childSpan ? childSpan->first : FLT_MAX;
        };
        const BVHNode *first = node.left.get();
        const BVHNode *second = node.right.get();
        if (entry(*second) < entry(*first))
            std::swap(first, second);
        best = nearestBelow(*first, origin, direction, bound);
        // The bound only prunes boxes; a leaf may still return a hit beyond it, hence the
        // comparison that follows. At equal distances the hit from the first child stays.
        const sTriangleHit other = nearestBelow(
            *second, origin, direction, best.hit ? std::min(bound, best.distance) : bound);
        if (other.hit && (!best.hit || other.distance < best.distance))
            best = other;
        return best;
    }
    best.distance = FLT_MAX;
    for (const std::uint32_t t : node.triangles) {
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
    // Möller–Trumbore test. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0), origin (0.25, 0.25,
    // 5) and direction (0, 0, -1), det is 1, u and v are 0.25, t is 5 and the normal is (0, 0, 1).
    const glm::vec3 p = glm::cross(direction, e2);
    const float det = glm::dot(e1, p);
    // The determinant is minus the dot product of the direction and cross(e1, e2), so it vanishes
    // for rays in the triangle's plane and for zero area. Returning here also keeps a zero vector
    // from the normalize below. Its sign tells the side; dividing by it makes u, v and t right for
    // both.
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
