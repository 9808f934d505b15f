#include "fold/quorvel4/model3d/OutlinePoints.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace dielines {

// The points in a tree of boxes, halved along their longer axis down to a few points a box, so
// that a side meets only the points near it: a side across the panel opens the few boxes where
// it crosses the outline, a side along the outline the boxes of the points it passes.
class OutlinePoints::Tree
{
public:
    explicit Tree(const std::vector<glm::vec2> &points)
        : m_points(points)
        , m_order(points.size())
    {
        for (std::uint32_t i = 0; i < m_order.size(); ++i)
            m_order[i] = i;
        if (m_order.empty())
            return;
        // A tree of leaves of half kLeaf points or more has fewer than 4 n / kLeaf nodes.
        m_nodes.reserve(4 * m_order.size() / kLeaf + 1);
        build(0, std::uint32_t(m_order.size()));
    }

    // Every point of the boxes within kOnSide of the side from `a` to `b`, each once. Uses
    // `stack` for the boxes still to open.
    template <typename Visit>
    void nearSide(glm::dvec2 a, glm::dvec2 b, std::vector<std::uint32_t> &stack, Visit visit) const
    {
        if (m_nodes.empty())
            return;
        const Side side(a, b);
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Node &node = m_nodes[stack.back()];
            stack.pop_back();
            if (!side.meets(node))
                continue;
            if (node.left == 0) {
                for (std::uint32_t i = node.begin; i < node.end; ++i)
                    visit(m_order[i]);
                continue;
            }
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
    }

    // Whether `visit` is true of a point of the boxes that reach within kOnSide of the triangle
    // (counter-clockwise), tried box by box until one is. Uses `stack` as nearSide() does.
    template <typename Visit>
    bool anyNearTriangle(const std::array<glm::dvec2, 3> &corners,
        std::vector<std::uint32_t> &stack, Visit visit) const
    {
        if (m_nodes.empty())
            return false;
        const glm::dvec2 low = glm::min(glm::min(corners[0], corners[1]), corners[2]);
        const glm::dvec2 high = glm::max(glm::max(corners[0], corners[1]), corners[2]);
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Node &node = m_nodes[stack.back()];
            stack.pop_back();
            if (node.max.x < low.x || node.min.x > high.x || node.max.y < low.y
                || node.min.y > high.y || outsideASide(corners, node))
                continue;
            if (node.left == 0) {
                for (std::uint32_t i = node.begin; i < node.end; ++i) {
                    if (visit(m_order[i]))
                        return true;
                }
                continue;
            }
            stack.push_back(node.left);
            stack.push_back(node.right);
        }
        return false;
    }

private:
    static constexpr std::uint32_t kLeaf = 8;

    struct Node
    {
        glm::dvec2 min, max; // of its points, widened by kOnSide
        std::uint32_t begin, end; // its points in m_order
        std::uint32_t left = 0, right = 0; // none for a leaf
    };

    std::uint32_t build(std::uint32_t begin, std::uint32_t end)
    {
        glm::dvec2 min(m_points[m_order[begin]]), max = min;
        for (std::uint32_t i = begin; i < end; ++i) {
            min = glm::min(min, glm::dvec2(m_points[m_order[i]]));
            max = glm::max(max, glm::dvec2(m_points[m_order[i]]));
        }
        const auto index = std::uint32_t(m_nodes.size());
        m_nodes.push_back({ min - kOnSide, max + kOnSide, begin, end });
        if (end - begin <= kLeaf)
            return index;
        const int axis = max.x - min.x >= max.y - min.y ? 0 : 1;
        const std::uint32_t middle = begin + (end - begin) / 2;
        std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
            [&](std::uint32_t p, std::uint32_t q) {
                return m_points[p][axis] < m_points[q][axis];
            });
        const std::uint32_t left = build(begin, middle);
        const std::uint32_t right = build(middle, end);
        m_nodes[index].left = left;
        m_nodes[index].right = right;
        return index;
    }

    // A side as the boxes see it: where it starts, and the inverse of its extent on each axis
    // (0 for none: the side then keeps to the line through its start).
    struct Side
    {
        Side(const glm::dvec2 &a, const glm::dvec2 &b)
            : from(a)
        {
            // The points are floats: a difference that is not 0 has an inverse.
            for (int axis = 0; axis < 2; ++axis) {
                const double extent = b[axis] - a[axis];
                inverse[axis] = extent != 0.0 ? 1.0 / extent : 0.0;
            }
        }

        // Whether the side passes through the node's box: the part of the side inside each
        // axis' slab, narrowed axis by axis, is not empty.
        bool meets(const Node &node) const
        {
            double enter = 0.0, leave = 1.0;
            for (int axis = 0; axis < 2; ++axis) {
                if (inverse[axis] == 0.0) {
                    if (from[axis] < node.min[axis] || from[axis] > node.max[axis])
                        return false;
                    continue;
                }
                double near = (node.min[axis] - from[axis]) * inverse[axis];
                double far = (node.max[axis] - from[axis]) * inverse[axis];
                if (near > far)
                    std::swap(near, far);
                enter = std::max(enter, near);
                leave = std::min(leave, far);
                if (enter > leave)
                    return false;
            }
            return true;
        }

        glm::dvec2 from, inverse { 0.0 };
    };

    // Whether the node's box (widened by kOnSide) lies wholly on the outer side of one of the
    // triangle's sides: a thin triangle at a slant passes by most of the boxes its own box meets.
    static bool outsideASide(const std::array<glm::dvec2, 3> &corners, const Node &node)
    {
        for (std::size_t k = 0; k < 3; ++k) {
            const glm::dvec2 &from = corners[k], along = corners[(k + 1) % 3] - from;
            // The box's corner farthest to the left of the side.
            const glm::dvec2 corner(
                along.y <= 0.0 ? node.max.x : node.min.x, along.x >= 0.0 ? node.max.y : node.min.y);
            const glm::dvec2 offset = corner - from;
            if (along.x * offset.y - along.y * offset.x < 0.0)
                return true;
        }
        return false;
    }

    const std::vector<glm::vec2> &m_points;
    std::vector<std::uint32_t> m_order;
    std::vector<Node> m_nodes;
};

bool hasArea(
    const std::vector<glm::vec2> &points, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const glm::dvec2 pa(points[a]), u = glm::dvec2(points[b]) - pa, v = glm::dvec2(points[c]) - pa;
    const double twice = std::fabs(u.x * v.y - u.y * v.x);
    const double longest = std::max({ glm::length(u), glm::length(v), glm::length(v - u) });
    return twice > 1e-9 * glm::length(u) * glm::length(v) && twice > kOnSide * longest;
}

OutlinePoints::OutlinePoints(const std::vector<glm::vec2> &points)
    : m_points(points)
    , m_tree(std::make_unique<Tree>(points))
{ }

OutlinePoints::~OutlinePoints() = default;

const std::vector<std::uint32_t> &OutlinePoints::onSide(std::uint32_t a, std::uint32_t b)
{
    m_found.clear();
    m_between.clear();
    const glm::vec2 &start = m_points[a], &end = m_points[b];
    const glm::dvec2 from(start), side = glm::dvec2(end) - from;
    const double squared = glm::dot(side, side);
    if (squared <= 0.0)
        return m_between;
    const double reach = kOnSide * std::sqrt(squared);
    m_tree->nearSide(from, glm::dvec2(end), m_stack, [&](std::uint32_t p) {
        // The ends themselves, however many points stand there, are not inside.
        if (m_points[p] == start || m_points[p] == end)
            return;
        const glm::dvec2 offset = glm::dvec2(m_points[p]) - from;
        if (std::fabs(side.x * offset.y - side.y * offset.x) > reach)
            return;
        const double along = glm::dot(offset, side) / squared;
        if (along > 0.0 && along < 1.0)
            m_found.emplace_back(along, p);
    });
    std::sort(m_found.begin(), m_found.end());
    for (const auto &entry : m_found) {
        if (m_between.empty() || m_points[m_between.back()] != m_points[entry.second])
            m_between.push_back(entry.second);
    }
    return m_between;
}

bool OutlinePoints::anyNearTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    const std::array<glm::dvec2, 3> corners { glm::dvec2(m_points[a]), glm::dvec2(m_points[b]),
        glm::dvec2(m_points[c]) };
    // Each side's inward normal, of unit length, and where the triangle's inside begins on it.
    std::array<glm::dvec2, 3> inward;
    std::array<double, 3> from;
    for (std::size_t k = 0; k < 3; ++k) {
        const glm::dvec2 along = corners[(k + 1) % 3] - corners[k];
        const double length = glm::length(along);
        if (!(length > 0.0))
            return true;
        inward[k] = glm::dvec2(-along.y, along.x) / length;
        from[k] = glm::dot(inward[k], corners[k]) - kOnSide;
    }
    return m_tree->anyNearTriangle(corners, m_stack, [&](std::uint32_t p) {
        if (p == a || p == b || p == c)
            return false;
        const glm::dvec2 point(m_points[p]);
        for (std::size_t k = 0; k < 3; ++k) {
            if (glm::dot(inward[k], point) < from[k])
                return false;
        }
        return true;
    });
}

} // namespace dielines
