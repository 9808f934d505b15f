#pragma once

#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/PointsList.h"

#include <array>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quorvel4 {

// An undirected edge as (smaller point index, larger point index); also used for directed
// edges (from, to) of the loop walks.
using EdgeKey = std::pair<PointIndex, PointIndex>;

inline EdgeKey edgeKey(PointIndex a, PointIndex b)
{
    return a < b ? EdgeKey { a, b } : EdgeKey { b, a };
}

// A fixed-depth tree over the graph's edges that finds the edges near an edge: each edge sits in
// the deepest node whose lower or upper half does not hold both of its end points. Reads the
// positions from the PointsList it was made with. Owned by the LoopFinder; generation thread.
class EdgesList
{
public:
    struct Node
    {
        DrawingBounds bounds;
        std::vector<EdgeKey> edges; // in insertion order
        std::shared_ptr<Node> low;
        std::shared_ptr<Node> high;

        bool isLeaf() const { return !low && !high; }
    };

    static constexpr int kDepth = 4;
    static constexpr std::size_t kNodeCount = 31;
    // The nodes a query met, in pre-order; the first empty slot ends the list.
    using NodeSlots = std::array<const Node *, 32>;

    EdgesList(const PointsList &points, const DrawingBounds &bounds);
    EdgesList(const EdgesList &) = delete;
    EdgesList &operator=(const EdgesList &) = delete;

    void add(PointIndex a, PointIndex b);
    void remove(PointIndex a, PointIndex b);
    // The nodes whose bounds overlap the box of the two points' positions.
    void collect(PointIndex a, PointIndex b, NodeSlots &slots) const;
    void collect(const DrawingBounds &box, NodeSlots &slots) const;

    const std::shared_ptr<Node> &root() const { return m_root; }
    // Number of stored edges.
    std::size_t size() const { return m_homes.size(); }

private:
    const PointsList &m_points;
    std::shared_ptr<Node> m_root;
    // The node each stored edge was put in. Removal looks here instead of descending again with
    // the current positions: an end point moved by the hanging-end repair could otherwise lead
    // the descent to another node and leave a stale edge behind.
    std::map<EdgeKey, Node *> m_homes;
};

} // namespace quorvel4
