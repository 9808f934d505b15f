#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace dielines {

// Farther than this from a side (in points), an outline point is not on it.
constexpr double kOnSide = 1e-3;

// Whether the triangle of points a, b and c has area as the panel triangulation sees it: none of
// its corners lies on its opposite side, within kOnSide. Such a corner would split the side, and
// the fan from it would hold no area either.
bool hasArea(
    const std::vector<glm::vec2> &points, std::uint32_t a, std::uint32_t b, std::uint32_t c);

// A panel's outline points, found by the sides they lie on: within kOnSide of a side and
// strictly between its ends. The points sit in a tree of boxes, so a side opens only the boxes
// it passes through: a short side a few, a side across the panel those along its way. Keeps a
// reference to `points`. One thread.
class OutlinePoints
{
public:
    explicit OutlinePoints(const std::vector<glm::vec2> &points);
    ~OutlinePoints();

    // The points strictly inside the side from `a` to `b`, in order from `a`, each place once;
    // valid until the next call.
    const std::vector<std::uint32_t> &onSide(std::uint32_t a, std::uint32_t b);

    // Whether a point other than the corners lies inside the triangle of points `a`, `b` and `c`
    // (counter-clockwise) or within kOnSide of it, a point at a corner's place included.
    bool anyNearTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

private:
    class Tree;

    const std::vector<glm::vec2> &m_points;
    std::unique_ptr<Tree> m_tree;
    // Kept from side to side so that each search reuses their memory.
    std::vector<std::uint32_t> m_stack;
    std::vector<std::pair<double, std::uint32_t>> m_found;
    std::vector<std::uint32_t> m_between;
};

} // namespace dielines
