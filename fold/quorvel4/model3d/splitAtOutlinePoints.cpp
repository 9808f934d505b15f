#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <deque>
#include <utility>

namespace dielines {

namespace {

// Farther than this from a side (in points), a point is not on it.
constexpr double kOnSide = 1e-3;

using Triangle = std::array<std::uint32_t, 3>;

// The points in a tree of boxes, halved along their longer axis down to a few points a box, so
// that a side meets only the points near it: a side across the panel opens the few boxes where
// it crosses the outline, a side along the outline the boxes of the points it passes.
class PointTree
{
public:
    explicit PointTree(const std::vector<glm::vec2> &points)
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

    const std::vector<glm::vec2> &m_points;
    std::vector<std::uint32_t> m_order;
    std::vector<Node> m_nodes;
};

class Splitter
{
public:
    explicit Splitter(const std::vector<glm::vec2> &points)
        : m_points(points)
        , m_tree(points)
    { }

    // Twice the area.
    double doubleArea(const Triangle &t) const
    {
        const glm::dvec2 a(m_points[t[0]]), u = glm::dvec2(m_points[t[1]]) - a,
                                            v = glm::dvec2(m_points[t[2]]) - a;
        return std::fabs(u.x * v.y - u.y * v.x);
    }

    // A triangle whose corner lies on its opposite side, within kOnSide, has no area here: that
    // corner would split the side, and the fan from it would hold no area either.
    bool hasArea(const Triangle &t) const
    {
        const glm::dvec2 a(m_points[t[0]]), b(m_points[t[1]]), c(m_points[t[2]]);
        const double twice = doubleArea(t);
        const double longest
            = std::max({ glm::length(b - a), glm::length(c - a), glm::length(c - b) });
        return twice > 1e-9 * glm::length(b - a) * glm::length(c - a) && twice > kOnSide * longest;
    }

    // Whether a piece of a split triangle is worth splitting further: it has area, and less
    // than the triangle it comes from. A point taken for being near a side can lie just beyond
    // it, and a piece then be larger; each piece being smaller is what makes splitting end.
    bool keeps(const Triangle &piece, double parentArea) const
    {
        return hasArea(piece) && doubleArea(piece) < parentArea;
    }

    // The points strictly inside the side from `a` to `b`, in order from `a`, each place once.
    const std::vector<std::uint32_t> &pointsOnSide(std::uint32_t a, std::uint32_t b)
    {
        m_found.clear();
        m_between.clear();
        const glm::vec2 &start = m_points[a], &end = m_points[b];
        const glm::dvec2 from(start), side = glm::dvec2(end) - from;
        const double squared = glm::dot(side, side);
        if (squared <= 0.0)
            return m_between;
        const double reach = kOnSide * std::sqrt(squared);
        m_tree.nearSide(from, glm::dvec2(end), m_stack, [&](std::uint32_t p) {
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

private:
    const std::vector<glm::vec2> &m_points;
    PointTree m_tree;
    // Kept from side to side so that each search reuses their memory.
    std::vector<std::uint32_t> m_stack;
    std::vector<std::pair<double, std::uint32_t>> m_found;
    std::vector<std::uint32_t> m_between;
};

} // namespace

void splitAtOutlinePoints(
    const std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles)
{
    Splitter splitter(points);
    // First in, first out: the triangles keep the order the tessellator gave them. A queue
    // rather than a list, so that the memory of the triangles done goes back as splitting goes
    // on.
    std::deque<Triangle> pending;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Triangle t { triangles[i], triangles[i + 1], triangles[i + 2] };
        if (splitter.hasArea(t))
            pending.push_back(t);
    }
    triangles.clear();
    while (!pending.empty()) {
        const Triangle t = pending.front();
        pending.pop_front();
        bool split = false;
        for (int side = 0; side < 3 && !split; ++side) {
            const std::uint32_t a = t[std::size_t(side)], b = t[std::size_t((side + 1) % 3)];
            const std::uint32_t apex = t[std::size_t((side + 2) % 3)];
            const std::vector<std::uint32_t> &between = splitter.pointsOnSide(a, b);
            if (between.empty())
                continue;
            // A fan from the opposite corner, in the triangle's own winding.
            const double area = splitter.doubleArea(t);
            std::uint32_t from = a;
            for (const std::uint32_t point : between) {
                const Triangle piece { from, point, apex };
                if (splitter.keeps(piece, area))
                    pending.push_back(piece);
                from = point;
            }
            const Triangle last { from, b, apex };
            if (splitter.keeps(last, area))
                pending.push_back(last);
            split = true;
        }
        if (!split)
            triangles.insert(triangles.end(), t.begin(), t.end());
    }
}

} // namespace dielines
