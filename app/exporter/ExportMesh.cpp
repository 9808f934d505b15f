/*
 * Prepares a mesh for export by running cleanTriangles on a copy, so the caller's geometry stays
 * as it was. The helpers in detail answer the geometric questions: whether a triangle is too flat,
 * whether three vertices follow the same bones, and which unit normal to write.
 */
#include "app/exporter/ExportMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace app::exporter {

namespace detail {

namespace {

constexpr double kFlatToEdge = 1e-6;
constexpr double kFlatToExtent = 1e-7;

} // namespace

bool isFlat(const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c, double extent)
{
    const glm::dvec3 pa(a), pb(b), pc(c);
    // Twice the area is the longest side times the height over it, so the tests below limit that
    // height. With a longest side of 100 and an extent of 1000, both limits come to 0.0001. A
    // triangle shrunk to one point gives 0 <= 0 and counts as flat.
    const double twiceArea = glm::length(glm::cross(pb - pa, pc - pa));
    const double longest = std::sqrt(std::max(
        { glm::dot(pb - pa, pb - pa), glm::dot(pc - pb, pc - pb), glm::dot(pa - pc, pa - pc) }));
    // Comparisons with a NaN are false: such a triangle is kept.
    return twiceArea <= kFlatToEdge * longest * longest
        || twiceArea <= kFlatToExtent * extent * longest;
}

bool moveTogether(
    const quorvel::VertexSkin &a, const quorvel::VertexSkin &b, const quorvel::VertexSkin &c)
{
    // Slots without weight name no bone that counts.
    const auto bonesOf = [](const quorvel::VertexSkin &skin) {
        std::vector<std::pair<std::uint16_t, float>> weighted;
        for (std::size_t slot = 0; slot < skin.weights.size(); ++slot) {
            if (skin.weights[slot] != 0.0f)
                weighted.emplace_back(skin.bones[slot], skin.weights[slot]);
        }
        // Sorting makes the slot order irrelevant: bones 3 and 7 match 7 and 3 when their weights
        // agree. Weights are compared exactly, without a tolerance.
        std::sort(weighted.begin(), weighted.end());
        return weighted;
    };
    const auto first = bonesOf(a);
    return bonesOf(b) == first && bonesOf(c) == first;
}

glm::vec3 unitNormal(const glm::vec3 &normal, const glm::vec3 &fallback)
{
    // In double the squares of very small float components do not underflow to 0, so such a normal
    // can still be scaled to length 1.
    const glm::dvec3 n(normal);
    const double length = glm::length(n);
    if (length > 0.0 && std::isfinite(length))
        return glm::vec3(n / length);
    if (!(normal == glm::vec3(0.0f)))
        return normal; // not finite: left for the writers to refuse
    const glm::dvec3 f(fallback);
    const double fallbackLength = glm::length(f);
    // When the fallback has no length either, the zero normal is returned unchanged.
    return fallbackLength > 0.0 ? glm::vec3(f / fallbackLength) : normal;
}

} // namespace detail

quorvel::Geometry exportGeometry(const quorvel::Geometry &geometry, const quorvel::Geometry *folded)
{
    quorvel::Geometry cleaned = geometry;
    cleanTriangles(
        cleaned.vertices, cleaned.indices, &cleaned.skin, folded ? &folded->vertices : nullptr);
    return cleaned;
}

} // namespace app::exporter
