/*
 * Turns a folded mesh about the origin until the panel under a marked canvas point faces a wanted
 * direction. The point becomes a texture coordinate, that coordinate picks a triangle, the
 * triangle's summed vertex normals give the present facing, and the turn from there to the wanted
 * direction goes to every vertex. Several anchors run in sequence on the same mesh, so a later one
 * can spoil the facing an earlier one set. Texture coordinates stay untouched, so the lookup works
 * the same after each turn.
 */
#include "fold/quorvel23/anchors.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel23 {

namespace {

constexpr float kSmall = 1e-5f;

float cross(const glm::vec2 &a, const glm::vec2 &b) { return a.x * b.y - a.y * b.x; }

// The first triangle whose texture-space triangle holds x (single precision), or -1.
std::int64_t triangleAt(const quorvel::sMesh &mesh, const glm::vec2 &x)
{
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec2 &v0 = mesh.vertices[mesh.indices[t]].uv;
        const glm::vec2 &v1 = mesh.vertices[mesh.indices[t + 1]].uv;
        const glm::vec2 &v2 = mesh.vertices[mesh.indices[t + 2]].uv;
        const float s0 = cross(x - v1, v0 - v1);
        const float s1 = cross(x - v2, v1 - v2);
        const float s2 = cross(x - v0, v2 - v0);
        // Both windings are accepted. Zero counts with the positive side, so a point on an edge
        // belongs to a triangle of that winding but not to one of the other.
        if ((s0 < 0.0f && s1 < 0.0f && s2 < 0.0f) || (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f))
            return std::int64_t(t / 3);
    }
    return -1;
}

// The axis that turns n onto t; none when n already faces t, or for an n that neither faces t
// nor away from it though their cross product vanishes.
std::optional<glm::vec3> turnAxis(const glm::vec3 &n, const glm::vec3 &t)
{
    const glm::vec3 axis = glm::cross(n, t);
    if (glm::length(axis) >= kSmall)
        return axis;
    if (glm::length(t - n) < kSmall || glm::length(-t - n) > kSmall)
        return std::nullopt;
    // Facing away: any axis across t does.
    glm::vec3 across;
    // Dropping the smaller of x and y keeps the length away from zero: for t = (0, -1, 0) the axis
    // is (0, 0, 1), so a half turn to the front leaves up and down alone.
    if (std::abs(t.x) > std::abs(t.y)) {
        const float length = std::sqrt(t.x * t.x + t.z * t.z);
        across = glm::vec3(-t.z, 0.0f, t.x) / (length > 0.0f ? length : 1.0f);
    } else {
        const float length = std::sqrt(t.y * t.y + t.z * t.z);
        across = glm::vec3(0.0f, t.z, -t.y) / (length > 0.0f ? length : 1.0f);
    }
    if (glm::length(across) < kSmall)
        return std::nullopt;
    return across;
}

} // namespace

void applyAnchor(quorvel::sMesh &mesh, const quorvel::Point2 &anchor, const glm::vec3 &direction,
    double width, double height)
{
    if (!(width > 0.0 && height > 0.0))
        return;
    const double u = anchor.x / width;
    // Canvas y runs against v: on a 200 by 100 canvas the point (50, 25) gives u = 0.25 and v =
    // 0.75.
    const double v = 1.0 - anchor.y / height;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0 || mesh.indices.size() < 3)
        return;
    const std::int64_t triangle = triangleAt(mesh, glm::vec2(float(u), float(v)));
    if (triangle < 0)
        return;
    glm::vec3 n(0.0f);
    for (std::size_t k = 0; k < 3; ++k)
        n += mesh.vertices[mesh.indices[3 * std::size_t(triangle) + k]].normal;
    if (glm::length(n) < kSmall)
        return;
    n = glm::normalize(n);
    const auto axis = turnAxis(n, direction);
    if (!axis)
        return;
    // This is the angle only if direction has unit length. The clamp stops rounding just past 1
    // from making acos return NaN.
    const float angle = std::acos(std::clamp(glm::dot(n, direction), -1.0f, 1.0f));
    if (std::abs(angle) < kSmall)
        return;
    const glm::mat3 turn(glm::rotate(glm::mat4(1.0f), angle, glm::normalize(*axis)));
    for (quorvel::sVertex &vertex : mesh.vertices) {
        vertex.position = turn * vertex.position;
        vertex.normal = turn * vertex.normal;
        vertex.edgeNormal = turn * vertex.edgeNormal;
    }
}

void applyAnchors(quorvel::sMesh &mesh, const std::optional<quorvel::Point2> &bottom,
    const std::optional<quorvel::Point2> &top, const std::optional<quorvel::Point2> &front,
    const std::optional<quorvel::Point2> &back, double width, double height)
{
    const std::pair<const std::optional<quorvel::Point2> &, glm::vec3> anchors[]
        = { { bottom, { 0.0f, 0.0f, -1.0f } }, { top, { 0.0f, 0.0f, 1.0f } },
              { front, { 0.0f, -1.0f, 0.0f } }, { back, { 0.0f, 1.0f, 0.0f } } };
    for (const auto &[point, direction] : anchors) {
        if (point)
            applyAnchor(mesh, *point, direction, width, height);
    }
}

} // namespace quorvel23
