/*
 * Files directed edges by position so that a crossing test can pass over distant ones. The
 * constructor fixes the splits from the box of all positions. After that insert and remove both
 * find an edge's node through nodeOf, so the positions must stay alive and unchanged between the
 * two calls, or an edge would be looked for in the wrong node.
 */
#include "fold/quorvel23/EdgeTree.h"

#include <glm/common.hpp>

#include <algorithm>
#include <limits>

namespace quorvel23 {

namespace {

std::uint64_t keyOf(std::uint32_t from, std::uint32_t to)
{
    // Direction counts: 1->2 and 2->1 have different keys.
    return (std::uint64_t(from) << 32) | std::uint64_t(to);
}

} // namespace

EdgeTree::EdgeTree(const std::vector<Point2> &positions)
    : m_positions(positions)
{
    // The single-precision extremes, as the box has always started.
    constexpr double kLargest = double(std::numeric_limits<float>::max());
    Point2 min(kLargest), max(-kLargest);
    for (const Point2 &p : positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    build(0, 0, min, max);
}

void EdgeTree::build(std::size_t node, int depth, Point2 min, Point2 max)
{
    const bool onY = depth % 2 == 0;
    const double split = onY ? (min.y + max.y) * 0.5 : (min.x + max.x) * 0.5;
    m_nodes[node].split = split;
    if (depth == kLevels)
        return;
    Point2 lowerMax = max, upperMin = min;
    (onY ? lowerMax.y : lowerMax.x) = split;
    (onY ? upperMin.y : upperMin.x) = split;
    // The children of node n are 2n + 1 and 2n + 2, the numbering that nodeOf and anyNear rely on.
    build(2 * node + 1, depth + 1, min, lowerMax);
    build(2 * node + 2, depth + 1, upperMin, max);
}

std::size_t EdgeTree::nodeOf(std::uint32_t from, std::uint32_t to) const
{
    const Point2 &a = m_positions[from];
    const Point2 &b = m_positions[to];
    std::size_t node = 0;
    for (int depth = 0; depth < kLevels; ++depth) {
        const bool onY = depth % 2 == 0;
        const double va = onY ? a.y : a.x;
        const double vb = onY ? b.y : b.x;
        const double split = m_nodes[node].split;
        // A value on the split counts as upper. With a split of 5, an edge from 2 to 4 goes to the
        // lower child, one from 5 to 8 to the upper, and one from 2 to 7 stays here.
        if (va < split && vb < split)
            node = 2 * node + 1;
        else if (va >= split && vb >= split)
            node = 2 * node + 2;
        else
            break;
    }
    return node;
}

void EdgeTree::insert(std::uint32_t from, std::uint32_t to)
{
    if (from != to)
        m_nodes[nodeOf(from, to)].keys.push_back(keyOf(from, to));
}

bool EdgeTree::remove(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint64_t> &keys = m_nodes[nodeOf(from, to)].keys;
    const auto found = std::find(keys.begin(), keys.end(), keyOf(from, to));
    if (found == keys.end())
        return false;
    keys.erase(found);
    return true;
}

} // namespace quorvel23
