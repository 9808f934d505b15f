#include "fold/quorvel4/EdgesList.h"

#include <algorithm>

namespace quorvel4 {

namespace {

void build(EdgesList::Node &node, int depth)
{
    if (depth == EdgesList::kDepth)
        return;
    node.low = std::make_shared<EdgesList::Node>();
    node.high = std::make_shared<EdgesList::Node>();
    node.low->bounds = node.bounds;
    node.high->bounds = node.bounds;
    const DrawingBounds &b = node.bounds;
    // Split the longer side; y when the box is at least as high as wide. Both halves include
    // the midpoint.
    if (b.maxY - b.minY >= b.maxX - b.minX) {
        const double middle = (b.minY + b.maxY) * 0.5;
        node.low->bounds.maxY = middle;
        node.high->bounds.minY = middle;
    } else {
        const double middle = (b.minX + b.maxX) * 0.5;
        node.low->bounds.maxX = middle;
        node.high->bounds.minX = middle;
    }
    build(*node.low, depth + 1);
    build(*node.high, depth + 1);
}

void collectFrom(const EdgesList::Node &node, const DrawingBounds &box, EdgesList::NodeSlots &slots,
    std::size_t &used)
{
    if (!node.bounds.overlaps(box))
        return;
    slots[used++] = &node;
    if (node.low)
        collectFrom(*node.low, box, slots, used);
    if (node.high)
        collectFrom(*node.high, box, slots, used);
}

} // namespace

EdgesList::EdgesList(const PointsList &points, const DrawingBounds &bounds)
    : m_points(points)
    , m_root(std::make_shared<Node>())
{
    m_root->bounds = bounds;
    build(*m_root, 0);
}

void EdgesList::add(PointIndex a, PointIndex b)
{
    const EdgeKey key = edgeKey(a, b);
    // Every edge is stored once.
    if (m_homes.count(key) != 0)
        return;
    const quorvel::Point2 &first = m_points.position(key.first);
    const quorvel::Point2 &second = m_points.position(key.second);
    Node *node = m_root.get();
    while (!node->isLeaf()) {
        const bool firstLow = node->low->bounds.contains(first);
        const bool secondLow = node->low->bounds.contains(second);
        if (firstLow != secondLow)
            break;
        node = firstLow ? node->low.get() : node->high.get();
    }
    node->edges.push_back(key);
    m_homes.emplace(key, node);
}

void EdgesList::remove(PointIndex a, PointIndex b)
{
    const auto home = m_homes.find(edgeKey(a, b));
    if (home == m_homes.end())
        return;
    std::vector<EdgeKey> &edges = home->second->edges;
    const auto stored = std::find(edges.begin(), edges.end(), home->first);
    if (stored != edges.end())
        edges.erase(stored);
    m_homes.erase(home);
}

void EdgesList::collect(PointIndex a, PointIndex b, NodeSlots &slots) const
{
    DrawingBounds box = DrawingBounds::empty();
    box.extend(m_points.position(a));
    box.extend(m_points.position(b));
    collect(box, slots);
}

void EdgesList::collect(const DrawingBounds &box, NodeSlots &slots) const
{
    slots.fill(nullptr);
    std::size_t used = 0;
    collectFrom(*m_root, box, slots, used);
}

} // namespace quorvel4
