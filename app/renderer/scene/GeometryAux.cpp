/*
 * Builds line geometry as flat point lists, two points per segment, and assembles four such lists
 * into a grid node. makeGrid takes its minor and major lines from gridLines and its positive
 * half-axes from makeSegment, then pairs each list with the style entry at the same index.
 */
#include "app/renderer/scene/GeometryAux.h"

#include "app/renderer/core/AABB.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/Node3DBase.h"

#include <stdexcept>

namespace app::renderer::GeometryAux {

std::vector<glm::vec3> gridLines(int cells, int centreMode, const glm::vec3 &origin,
    const glm::mat3 &basis, bool border, float size)
{
    const float h = size * 0.5f;
    const int d = cells / 2;
    std::vector<glm::vec3> points;
    // The clamp keeps a negative count from becoming a huge unsigned size.
    points.reserve(std::size_t(std::max(4 * cells, 0)));
    const auto add
        = [&](float a, float b) { points.push_back(basis * (origin + glm::vec3(a, b, 0.0f))); };
    for (int i = 0; i <= std::max(2 * d, 0); ++i) {
        // The centre test precedes the division below, so cells 0 adds no lines here instead of
        // dividing by zero.
        if (i == d || (!border && (i == 0 || i == 2 * d)))
            continue;
        // With cells 4 and size 8, d is 2 and g takes -4, -2, 2 and 4.
        const float g = size / float(cells) * float(i - d);
        add(-h, g);
        add(h, g);
        add(g, -h);
        add(g, h);
    }
    if (centreMode == 1) {
        add(0.0f, 0.0f);
        add(0.0f, -h);
        add(0.0f, 0.0f);
        add(-h, 0.0f);
    } else if (centreMode == 2) {
        add(0.0f, h);
        add(0.0f, -h);
        add(h, 0.0f);
        add(-h, 0.0f);
    }
    return points;
}

std::vector<glm::vec3> makeBox(const std::shared_ptr<IAABB> &box)
{
    const auto *aabb = dynamic_cast<const AABB *>(box.get());
    // The cast also yields null for an empty pointer, so that throws too.
    if (!aabb)
        throw std::runtime_error("GeometryAux::makeBox() expects app::renderer::AABB as box");
    const std::array<glm::vec3, 8> c = aabb->corners();
    // Each edge joins two corner indices that differ in one bit.
    return { c[0], c[1], c[1], c[3], c[3], c[2], c[2], c[0], c[4], c[5], c[5], c[7], c[7], c[6],
        c[6], c[4], c[0], c[4], c[1], c[5], c[2], c[6], c[3], c[7] };
}

std::vector<glm::vec3> makeBox(const glm::vec3 &min, const glm::vec3 &max)
{
    return makeBox(std::make_shared<AABB>(min, max));
}

std::shared_ptr<IVisualInstance3D> makeGrid(
    int cells, const sGridStyle &style, const glm::vec3 &origin, float size)
{
    const glm::mat3 basis(1.0f);
    auto node = std::make_shared<Visual3DBase>();
    // With cells 10 and size 100, major lines are 10 apart; minor ones are 2 apart within 10 of
    // the origin, borderless because major lines already run there.
    const std::array<std::vector<glm::vec3>, 4> sets {
        gridLines(cells, 0, origin, basis, false, 2.0f * size / float(cells)),
        gridLines(cells, 1, origin, basis, true, size),
        makeSegment(basis[0], origin, size * 0.5f),
        makeSegment(basis[1], origin, size * 0.5f),
    };
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const auto lines = LinesComponent::create(node.get(), sets[i]);
        lines->setMaterial(style.materials[i]);
        lines->setWidth(style.widths[i]);
    }
    return node;
}

std::vector<glm::vec3> makeSegment(
    const glm::vec3 &direction, const glm::vec3 &origin, float length)
{
    return { origin, origin + direction * length };
}

} // namespace app::renderer::GeometryAux
