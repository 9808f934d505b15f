#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace qv::test {

// Twice the signed area of triangle (a, b, c), in double.
double doubleTriangleArea(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &c);

// Sum of the unsigned triangle areas of an indexed mesh.
double meshArea(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices);

// Total length of the sides no other triangle shares: the outline and the holes' loops, when
// the triangles meet corner to corner.
double boundaryLength(
    const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices);

// How many triangles hold the point strictly inside.
int coverCount(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices,
    const glm::vec2 &point);

// How many times a point of the mesh lies strictly inside a triangle's side (a T-junction),
// within 1e-3.
int sidePassings(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices);

// How many triangles have a corner within 1e-3 of its opposite side: no area, as the panel
// triangulation sees it.
int thinTriangles(const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &indices);

} // namespace qv::test
