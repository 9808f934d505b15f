#pragma once

#include "fold/quorvel23/records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace quorvel23 {

// The triangulation front's edges in a fixed tree of six levels of splits over the bounding box
// of all vertex positions (y first, then x, alternately), so that a crossing test visits only the
// nodes whose ranges meet the tested edge. An edge lives in the deepest node whose split it does
// not straddle; lone points are not stored. Its shape does not depend on the data. One
// triangulation, on its thread.
class EdgeTree
{
public:
    explicit EdgeTree(const std::vector<Point2> &positions);

    void insert(std::uint32_t from, std::uint32_t to);
    // Removes the first stored edge from->to of its node; false when there is none.
    bool remove(std::uint32_t from, std::uint32_t to);

    // Calls visit(from, to) for each stored edge whose node range may meet the box of p-q: a
    // node's own edges first, then its lower child, then its upper one. Stops early and returns
    // true as soon as visit returns true.
    template <class Visit> bool anyNear(const Point2 &p, const Point2 &q, Visit &&visit) const
    {
        return anyNear(0, 0, p, q, visit);
    }

    static constexpr int kLevels = 6;

private:
    static constexpr std::size_t kNodes = (std::size_t(1) << (kLevels + 1)) - 1;

    struct Node
    {
        double split = 0.0; // on y at even depths, on x at odd ones
        std::vector<std::uint64_t> keys; // from * 2^32 + to
    };

    std::size_t nodeOf(std::uint32_t from, std::uint32_t to) const;
    void build(std::size_t node, int depth, Point2 min, Point2 max);

    template <class Visit>
    bool anyNear(std::size_t node, int depth, const Point2 &p, const Point2 &q, Visit &visit) const
    {
        const Node &n = m_nodes[node];
        for (std::uint64_t key : n.keys) {
            if (visit(std::uint32_t(key >> 32), std::uint32_t(key & 0xffffffffu)))
                return true;
        }
        if (depth == kLevels)
            return false;
        const bool onY = depth % 2 == 0;
        const double lo = onY ? std::min(p.y, q.y) : std::min(p.x, q.x);
        const double hi = onY ? std::max(p.y, q.y) : std::max(p.x, q.x);
        if (n.split > lo && anyNear(2 * node + 1, depth + 1, p, q, visit))
            return true;
        return n.split <= hi && anyNear(2 * node + 2, depth + 1, p, q, visit);
    }

    const std::vector<Point2> &m_positions;
    std::array<Node, kNodes> m_nodes;
};

} // namespace quorvel23
