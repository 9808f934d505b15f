#pragma once

#include "fold/quorvel4/DrawingBounds.h"
#include "fold/quorvel4/PointsList.h"

#include <array>
#include <memory>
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
// thousands of them; hashed grids of the edges' boxes pick out the few that can be near, so
// the cost of a query does not grow with the drawing. The grids halve their cells level by
// level, and each edge is listed in the finest one whose cells hold its box: many
// short edges in a small part of a large drawing (an outline of thousands of short cuts) then
// share no cell with the ones a query does not reach.
// Whether the segment from a to b meets the box (bounds inclusive).
bool segmentMeetsBox(const quorvel::Point2 &a, const quorvel::Point2 &b, const DrawingBounds &box);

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
    // query reaches this far past its box so that it still meets the cells they were listed in.
    static constexpr double kMoveMargin = 0.02;
    // Levels of the grids, each with cells half as wide and high as the one before.
    static constexpr int kGridLevels = 12;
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
    // What a walk of the nodes that overlap `nodeBox` would meet, edges by edge, in its order
    // (nodes in pre-order, each node's edges as inserted), left out the edges whose boxes stay
    // apart from `near` and those whose segments stay farther from it than kMoveMargin (a long
    // crease whose box spans the drawing, far from the query): the edges a walk testing `near`
    // first could find overlapping or crossing an edge in `near`.
    std::vector<EdgeKey> edgesNear(const DrawingBounds &nodeBox, const DrawingBounds &near) const;

    const std::shared_ptr<Node> &root() const { return m_root; }
    // Number of stored edges.
    std::size_t size() const { return m_homes.size(); }

private:
    struct CellRange
    {
        int level;
        long x0, y0, x1, y1;
        std::size_t count() const { return std::size_t(x1 - x0 + 1) * std::size_t(y1 - y0 + 1); }
    };
    struct Record
    {
        EdgeKey key;
        Node *home = nullptr;
        std::uint64_t order = 0; // insertion order
        CellRange cells {};
        bool wide = false;
        mutable std::uint64_t seenBy = 0; // the last query that met it
        mutable std::size_t slot = 0; // in m_records
    };

    // The cells of `level` that `box` covers.
    CellRange cellsOf(const DrawingBounds &box, int level) const;
    // The finest level whose cells hold the box with a query's reach around it.
    int levelOf(const DrawingBounds &box) const;
    void collectCandidate(const Record &record, const DrawingBounds &nodeBox,
        const DrawingBounds &reach, std::vector<const Record *> &found) const;

    const PointsList &m_points;
    std::shared_ptr<Node> m_root;
    // The record of each stored edge, with the node it was put in. Removal looks here instead of
    // descending again with the current positions: an end point moved by the hanging-end repair
    // could otherwise lead the descent to another node and leave a stale edge behind.
    std::unordered_map<EdgeKey, Record, EdgeKeyHash> m_homes;
    // The grids: each edge is listed in the cells of its level that its box covered when it
    // was added; edges covering too many cells of the coarsest level are listed once, as wide,
    // and met by every query.
    DrawingBounds m_gridBounds;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    // How many edges each level lists.
    std::array<std::size_t, kGridLevels> m_levelCounts {};
    std::unordered_map<std::uint64_t, std::vector<const Record *>> m_cells;
    std::vector<const Record *> m_wide;
    // Every record, for the queries that meet too many cells to look into: a walk of the hash
    // map would follow its nodes one by one.
    std::vector<const Record *> m_records;
    std::uint64_t m_added = 0;
    mutable std::uint64_t m_queries = 0;
};

} // namespace quorvel4
