/*
 * Finishes a folded mesh in place: drops unused vertices, turns the model over and rotates it so
 * that anchored panels face given directions. An anchor is a point on the flat canvas and is
 * looked up through the texture coordinates. The turns leave those coordinates alone, so a panel
 * is still found after earlier turns.
 */
#include "fold/quorvel1/finishing.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace quorvel1 {

namespace {

constexpr double kShortestNormal = 1e-5;
constexpr float kSmallestTurn = 1e-5f;

float edgeValue(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &q)
{
    return float((double(a.y) - double(b.y)) * (double(q.x) - double(b.x))
        - (double(q.y) - double(b.y)) * (double(a.x) - double(b.x)));
}

bool hasExtent(double length) { return std::isfinite(length) && length > 0.0; }

} // namespace

void compactVertices(quorvel::sMesh &mesh)
{
    std::vector<std::int64_t> renumbered(mesh.vertices.size(), -1);
    for (std::uint32_t index : mesh.indices)
        renumbered[index] = 0;
    std::size_t kept = 0;
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        if (renumbered[v] < 0)
            continue;
        // `kept` never exceeds `v`, so packing in place overwrites no vertex that is still to be
        // read. Four vertices with indices 0, 2, 3 give the table 0, -1, 1, 2.
        renumbered[v] = std::int64_t(kept);
        mesh.vertices[kept++] = mesh.vertices[v];
    }
    if (kept == mesh.vertices.size())
        return;
    mesh.vertices.resize(kept);
    for (std::uint32_t &index : mesh.indices)
        index = std::uint32_t(renumbered[index]);
}

void flipVertices(quorvel::sMesh &mesh)
{
    // Negating two axes is a rotation; negating just one would mirror the model and reverse the
    // winding of its triangles.
    const glm::vec3 flip(1.0f, -1.0f, -1.0f);
    for (quorvel::sVertex &vertex : mesh.vertices) {
        vertex.position *= flip;
        vertex.normal *= flip;
        vertex.edgeNormal *= flip;
    }
}

std::int64_t triangleAtTexCoord(const quorvel::sMesh &mesh, const glm::vec2 &point)
{
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec2 &t0 = mesh.vertices[mesh.indices[t]].uv;
        const glm::vec2 &t1 = mesh.vertices[mesh.indices[t + 1]].uv;
        const glm::vec2 &t2 = mesh.vertices[mesh.indices[t + 2]].uv;
        const float e0 = edgeValue(t0, t1, point);
        const float e1 = edgeValue(t1, t2, point);
        const float e2 = edgeValue(t2, t0, point);
        // Both signs are accepted, so the winding in texture space does not matter. For corners
        // (0,0), (1,0), (0,1) the point (0.25,0.25) gives 0.25, 0.5, 0.25 and is inside, while
        // (1,1) gives 1, -1, 1 and is not.
        if ((e0 < 0.0f && e1 < 0.0f && e2 < 0.0f) || (e0 >= 0.0f && e1 >= 0.0f && e2 >= 0.0f))
            return std::int64_t(t / 3);
    }
    return -1;
}

bool applyAnchor(quorvel::sMesh &mesh, const Point2 &anchor, double width, double height,
    const glm::vec3 &target, bool ignoreZ)
{
    if (!hasExtent(width) || !hasExtent(height))
        return false;
    const auto u = float(anchor.x / width);
    // v runs against the canvas y: on a canvas of 200 by 100, the anchor (50,25) gives u 0.25 and
    // v 0.75. The negated test that follows also rejects NaN.
    const auto v = float(1.0 - anchor.y / height);
    if (!(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f))
        return false;
    const std::int64_t triangle = triangleAtTexCoord(mesh, { u, v });
    if (triangle < 0)
        return false;
    glm::dvec3 n(0.0);
    for (std::size_t k = 0; k < 3; ++k)
        n += glm::dvec3(mesh.vertices[mesh.indices[std::size_t(triangle) * 3 + k]].normal);
    // With z removed, a horizontal target gives a vertical axis, so the turn keeps heights. A
    // panel lying flat has almost nothing left and fails the length test.
    if (ignoreZ)
        n.z = 0.0;
    const double length = glm::length(n);
    if (length < kShortestNormal)
        return false;
    const glm::vec3 normal(n / length);
    const glm::vec3 axis = glm::cross(normal, target);
    const float axisLength = glm::length(axis);
    if (!(axisLength > 0.0f))
        return false;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    const float angle = std::acos(std::clamp(glm::dot(normal, target), -1.0f, 1.0f));
    if (std::abs(angle) < kSmallestTurn)
        return false;
    const glm::mat3 rotation(glm::rotate(glm::mat4(1.0f), angle, axis / axisLength));
    for (quorvel::sVertex &vertex : mesh.vertices) {
        vertex.position = rotation * vertex.position;
        vertex.normal = rotation * vertex.normal;
        vertex.edgeNormal = rotation * vertex.edgeNormal;
    }
    return true;
}

void applyAnchors(quorvel::sMesh &mesh, const quorvel::DieDrawing &drawing)
{
    if (drawing.bottom)
        applyAnchor(mesh, drawing.bottom->point, drawing.width, drawing.height,
            glm::vec3(0.0f, 0.0f, -1.0f), false);
    if (drawing.top)
        applyAnchor(mesh, drawing.top->point, drawing.width, drawing.height,
            glm::vec3(0.0f, 0.0f, 1.0f), false);
    // Once a bottom or top anchor is given, the front may turn the model only about the vertical,
    // or it would undo their work.
    if (drawing.front)
        applyAnchor(mesh, drawing.front->point, drawing.width, drawing.height,
            glm::vec3(0.0f, -1.0f, 0.0f), drawing.bottom || drawing.top);
}

} // namespace quorvel1
