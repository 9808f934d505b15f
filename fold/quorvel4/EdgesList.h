#pragma once

#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/PointsList.h"
#include "fold/quorvel4/SegmentIndex.h"

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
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

struct EdgeKeyHash
{
    std::size_t operator()(const EdgeKey &key) const
    {
        return std::hash<PointIndex>()(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
};

// A fixed-depth tree over the graph's edges that finds the edges near an edge: each edge sits in
// the deepest node whose lower or upper half does not hold both of its end points. Reads the
// positions from the PointsList it was made with. Owned by the LoopFinder; generation thread.
//
// A query meets the edges of every node its box overlaps, and a leaf of a large drawing holds
// thousands of them; a SegmentIndex of the edges picks out the few whose lines pass near the
// query's line, so the cost of a query grows neither with the drawing nor with the length of
// the query (a long crease across an outline of thousands of cuts meets the cuts by its ends).
class EdgesList
{
public:
    struct Node
    {
        DrawingBounds bounds;
        std::vector<EdgeKey> edges; // in insertion order
        std::shared_ptr<Node> low;
        std::shared_ptr<Node> high;
        std::size_t rank = 0; // position in pre-order

        bool isLeaf() const { return !low && !high; }
    };

    static constexpr int kDepth = 4;
    static constexpr std::size_t kNodeCount = 31;
    // Points move by less than the snapping distance (0.01 pt) after their edges were added: a
    // query reaches this far past its reach so that it still meets the cells they were filed in
    // and the edges' lines as filed.
    static constexpr double kMoveMargin = 0.02;
    // Edges farther apart than this can neither overlap (their ends must lie within 0.01 pt of
    // each other's line) nor cross: the reach of the queries that merge and split edges.
    static constexpr double kNeighbourhood = 0.05;
    // The nodes a query met, in pre-order; the first empty slot ends the list.
    using NodeSlots = std::array<const Node *, 32>;

    EdgesList(const PointsList &points, const DrawingBounds &bounds);
    EdgesList(const EdgesList &) = delete;
    EdgesList &operator=(const EdgesList &) = delete;

    void add(PointIndex a, PointIndex b);
    void remove(PointIndex a, PointIndex b);
    // As remove(a, b), add(a, p) and add(p, b) for a point p on the edge: the longer piece keeps
    // the edge's filing in the index, so that a long edge split at many points along it is not
    // filed along its whole length at each split.
    void split(PointIndex a, PointIndex b, PointIndex p);
    // The nodes whose bounds overlap the box of the two points' positions.
    void collect(PointIndex a, PointIndex b, NodeSlots &slots) const;
    void collect(const DrawingBounds &box, NodeSlots &slots) const;
    // What a walk of the nodes that overlap `nodeBox` would meet, edge by edge, in its order
    // (nodes in pre-order, each node's edges as inserted), left out the edges whose segments,
    // where their end points are now, stay farther than `reach` from the segment from `from`
    // to `to`: the edges that could overlap or cross it.
    std::vector<EdgeKey> edgesNear(const DrawingBounds &nodeBox, const quorvel::Point2 &from,
        const quorvel::Point2 &to, double reach) const;

    const std::shared_ptr<Node> &root() const { return m_root; }
    // Number of stored edges.
    std::size_t size() const { return m_homes.size(); }
    // Whether the edge between a and b is stored.
    bool contains(PointIndex a, PointIndex b) const { return m_homes.count(edgeKey(a, b)) != 0; }

private:
    // add(a, b), the edge taking over the index filing `filed` when given.
    void place(PointIndex a, PointIndex b, std::optional<SegmentIndex::Id> filed);
    // Takes the edge out of its node and its record; the id of its filing, still in the index.
    std::optional<SegmentIndex::Id> unhome(PointIndex a, PointIndex b);

    struct Record
    {
        EdgeKey key;
        Node *home = nullptr;
        std::uint64_t order = 0; // insertion order
        SegmentIndex::Id id = 0; // in m_index
    };

    const PointsList &m_points;
    std::shared_ptr<Node> m_root;
    // The record of each stored edge, with the node it was put in. Removal looks here instead of
    // descending again with the current positions: an end point moved by the hanging-end repair
    // could otherwise lead the descent to another node and leave a stale edge behind.
    std::unordered_map<EdgeKey, Record, EdgeKeyHash> m_homes;
    // The edges as they were added, by the ids of their records; ids of removed edges are
    // given out again.
    SegmentIndex m_index;
    std::vector<const Record *> m_byId;
    std::vector<SegmentIndex::Id> m_freeIds;
    std::uint64_t m_added = 0;
    mutable std::vector<SegmentIndex::Id> m_candidates;
};

} // namespace quorvel4
