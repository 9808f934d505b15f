#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <memory>
#include <vector>

namespace app::renderer {
class IAABB;
class IMaterial;
class IVisualInstance3D;
} // namespace app::renderer

// Simple shapes as segment lists (every two points one segment) for line-set components. No
// state, any thread.
namespace app::renderer::GeometryAux {

// How `makeGrid` draws its four line sets: 0 the minor grid, 1 the major grid, 2 the positive
// X half-axis, 3 the positive Y half-axis.
struct sGridStyle
{
    std::array<std::shared_ptr<IMaterial>, 4> materials;
    std::array<float, 4> widths { 1.0f, 1.0f, 1.0f, 1.0f }; // pixels
};

// Grid lines every size / cells over a square of half-size size / 2 in the plane (a, b),
// placed as basis × (origin + (a, b, 0)). The centre lines are left out; `centreMode` adds
// none (0), the negative half-axes (1) or the full centre lines (2); without `border` the
// outermost lines are left out too.
std::vector<glm::vec3> gridLines(int cells, int centreMode, const glm::vec3 &origin,
    const glm::mat3 &basis, bool border, float size);
// A new node with the ground grid in the world XY plane at the origin's height, as four line
// components styled by `style`: the minor lines every 2 size / cells² within size / cells of
// the origin, the major lines every size / cells over the square of half-size size / 2 with its
// border and the two negative half-axes, and the positive X and Y half-axes to size / 2. The
// caller adds the node to the scene.
std::shared_ptr<IVisualInstance3D> makeGrid(
    int cells, const sGridStyle &style, const glm::vec3 &origin, float size);
// The twelve edges of the box: the face at minimum z, the face at maximum z, the four vertical
// edges. Throws std::runtime_error when the box is no app::renderer::AABB.
std::vector<glm::vec3> makeBox(const std::shared_ptr<IAABB> &box);
// The same for the box of the two corners as given.
std::vector<glm::vec3> makeBox(const glm::vec3 &min, const glm::vec3 &max);
// origin and origin + direction × length.
std::vector<glm::vec3> makeSegment(
    const glm::vec3 &direction, const glm::vec3 &origin, float length);

} // namespace app::renderer::GeometryAux
