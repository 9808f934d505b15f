#pragma once

#include "fold/engine/Snapshot.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

// The meshes the exports write are cleaned the way other programs expect a mesh to be: every
// triangle covers some area, every normal has unit length, and every triangle is wound the
// same way round as seen from the side its vertex normals point to. The fold engine winds its
// triangles clockwise seen from there, and every writer reverses the corners, so readers see
// them counter-clockwise. The fold engine's meshes, which the preview draws as they are, need
// not be clean: panel seams and hinge bands leave collapsed triangles behind, and some strips
// of a hinge band are wound the other way round.
namespace app::exporter {

// The geometry as the exports write it: a cleaned copy (cleanTriangles) with its skin, its
// texture coordinates and its lines. A skinned geometry takes `folded`, the same geometry
// posed at the end of its fold, for the triangles that open as it folds. Any thread.
quorvel::Geometry exportGeometry(
    const quorvel::Geometry &geometry, const quorvel::Geometry *folded = nullptr);

namespace detail {

// Whether a triangle's height over its longest edge is too small to cover anything: below a
// millionth of that edge, or below a ten-millionth of the mesh's extent (what survives stays
// a triangle when the text formats round positions to a millionth of their unit). A triangle
// with a coordinate that is not finite counts as one with area, so the writers still refuse it.
bool isFlat(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c, double extent);

// The diagonal of the positions' bounding box (finite ones only).
template <typename Vertex> double extentOf(const std::vector<Vertex> &vertices)
{
    glm::dvec3 low(0.0), high(0.0);
    bool any = false;
    for (const Vertex &v : vertices) {
        const glm::dvec3 p(v.position);
        if (!(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)))
            continue;
        low = any ? glm::min(low, p) : p;
        high = any ? glm::max(high, p) : p;
        any = true;
    }
    return glm::length(high - low);
}

// Whether three vertices follow the same bones with the same weights, so that a triangle of
// them keeps its shape in every pose.
bool moveTogether(
    const quorvel::VertexSkin &a, const quorvel::VertexSkin &b, const quorvel::VertexSkin &c);

// The unit normal to keep: `normal` scaled to length 1, or `fallback` (a face normal) when it
// has no direction.
glm::vec3 unitNormal(const glm::vec3 &normal, const glm::vec3 &fallback);

} // namespace detail

// Cleans an indexed triangle mesh in place: triangles that name a missing vertex or have no
// area are dropped, a triangle not wound clockwise about the sum of its vertex normals (the
// fold engine's way) is turned round, normals are scaled to unit length, and vertices no
// triangle uses any more are removed (with their skin entries when `skin` holds one per
// vertex). Positions, texture coordinates and the order of what is kept do not change.
//
// A skinned mesh is cleaned in its rest pose, the flat sheet, where the bands along the
// creases have no width: a triangle without area whose corners follow different bones opens
// as the model folds, so it is kept, and turned round by how it lies in `folded` (the same
// vertices at the end of the fold) when that is given. Vertex is any record with `position`
// and `normal` (glm::vec3). Any thread.
template <typename Vertex>
void cleanTriangles(std::vector<Vertex> &vertices, std::vector<std::uint32_t> &indices,
    std::vector<quorvel::VertexSkin> *skin = nullptr,
    const std::vector<quorvel::Vertex> *folded = nullptr)
{
    const std::size_t count = vertices.size();
    const bool skinned = skin && skin->size() == count;
    if (folded && folded->size() != count)
        folded = nullptr;
    const double extent = detail::extentOf(vertices);
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size() / 3 * 3);
    std::vector<glm::vec3> faceNormal(count, glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= count || b >= count || c >= count || a == b || b == c || a == c)
            continue;
        // Wound clockwise about the normals, (c - a) x (b - a) points along them.
        const auto outwardOf = [&](const auto &corners) {
            return glm::cross(corners[c].position - corners[a].position,
                corners[b].position - corners[a].position);
        };
        const auto normalsOf = [&](const auto &corners) {
            return corners[a].normal + corners[b].normal + corners[c].normal;
        };
        const bool flat = detail::isFlat(
            vertices[a].position, vertices[b].position, vertices[c].position, extent);
        glm::vec3 outward(0.0f), normals(0.0f);
        if (!flat) {
            outward = outwardOf(vertices);
            normals = normalsOf(vertices);
        } else if (!skinned || detail::moveTogether((*skin)[a], (*skin)[b], (*skin)[c])) {
            continue;
        } else if (folded) {
            outward = outwardOf(*folded);
            normals = normalsOf(*folded);
        }
        if (glm::dot(outward, normals) < 0.0f) {
            std::swap(b, c);
            outward = -outward;
        }
        for (const std::uint32_t corner : { a, b, c }) {
            if (!flat && faceNormal[corner] == glm::vec3(0.0f))
                faceNormal[corner] = outward;
        }
        kept.insert(kept.end(), { a, b, c });
    }

    // Unused vertices go; the rest keep their order.
    std::vector<bool> used(count, false);
    for (const std::uint32_t index : kept)
        used[index] = true;
    std::vector<std::uint32_t> renumber(count, 0);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (!used[i])
            continue;
        renumber[i] = next;
        vertices[next] = vertices[i];
        vertices[next].normal = detail::unitNormal(vertices[i].normal, faceNormal[i]);
        if (skinned)
            (*skin)[next] = (*skin)[i];
        ++next;
    }
    vertices.resize(next);
    if (skinned)
        skin->resize(next);
    for (std::uint32_t &index : kept)
        index = renumber[index];
    indices = std::move(kept);
}

} // namespace app::exporter
