/*
 * Files each edge twice: in a tree of halved boxes, which fixes the order edges are reported in,
 * and in a segment index, which finds the few near a line. place and unhome keep both in step with
 * the record map and the id table, and split hands an index id from the old edge to one of its
 * pieces. edgesNear takes candidates from the index, tests them against the current positions and
 * sorts them into tree order.
 */
#include "fold/quorvel4/EdgesList.h"

#include "fold/quorvel4/planarGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel4 {

namespace {

// Ranks are given on the way down, so they follow pre-order: with depth 4 the root is 0, its low
// half takes 1 to 15 and its high half starts at 16.
void build(EdgesList::Node &node, int depth, std::size_t &rank)
{
    node.rank = rank++;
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
    build(*node.low, depth + 1, rank);
    build(*node.high, depth + 1, rank);
}

void collectFrom(const EdgesList::Node &node, const DrawingBounds &box, EdgesList::NodeSlots &slots,
    std::size_t &used)
{
    if (!node.bounds.overlaps(box))
        return;
    // The tree has 31 nodes and the array 32 slots, so a null is left to end the list even when
    // every node overlaps.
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
    , m_index(bounds, SegmentIndex::Filing::SlantedAlongLines)
{
    m_root->bounds = bounds;
    std::size_t rank = 0;
    build(*m_root, 0, rank);
}

void EdgesList::add(PointIndex a, PointIndex b) { place(a, b, std::nullopt); }

void EdgesList::place(PointIndex a, PointIndex b, std::optional<SegmentIndex::Id> filed)
{
    const EdgeKey key = edgeKey(a, b);
    // Every edge is stored once.
    if (m_homes.count(key) != 0) {
        // The stored edge has its own filing. The one handed over must leave the index, or
        // edgesNear would meet an id whose record unhome has cleared.
        if (filed) {
            m_index.erase(*filed);
            m_freeIds.push_back(*filed);
        }
        return;
    }
    const quorvel::Point2 &first = m_points.position(key.first);
    const quorvel::Point2 &second = m_points.position(key.second);
    Node *node = m_root.get();
    // An end on the dividing line counts as low, one outside both halves as high. With a split at
    // y = 50, ends at y 20 and 50 go down the low side, while ends at 50 and 80 keep the edge in
    // this node.
    while (!node->isLeaf()) {
        const bool firstLow = node->low->bounds.contains(first);
        const bool secondLow = node->low->bounds.contains(second);
        if (firstLow != secondLow)
            break;
        node = firstLow ? node->low.get() : node->high.get();
    }
    node->edges.push_back(key);

    // m_byId keeps this record's address, which stays valid when the map grows because
    // unordered_map does not move its elements.
    Record &record = m_homes[key];
    record.key = key;
    record.home = node;
    record.order = m_added++;
    if (filed) {
        record.id = *filed;
        m_byId[record.id] = &record;
        m_index.reshape(record.id, first, second);
        return;
    }
    if (m_freeIds.empty()) {
        record.id = SegmentIndex::Id(m_byId.size());
        m_byId.push_back(&record);
    } else {
        record.id = m_freeIds.back();
        m_freeIds.pop_back();
        m_byId[record.id] = &record;
    }
    m_index.insert(record.id, first, second);
}

void EdgesList::remove(PointIndex a, PointIndex b)
{
    if (const std::optional<SegmentIndex::Id> id = unhome(a, b)) {
        m_index.erase(*id);
        m_freeIds.push_back(*id);
    }
}

std::optional<SegmentIndex::Id> EdgesList::unhome(PointIndex a, PointIndex b)
{
    const auto home = m_homes.find(edgeKey(a, b));
    if (home == m_homes.end())
        return std::nullopt;
    const Record &record = home->second;
    std::vector<EdgeKey> &edges = record.home->edges;
    const auto stored = std::find(edges.begin(), edges.end(), home->first);
    if (stored != edges.end())
        edges.erase(stored);
    // Copied before the erase below, which destroys the record.
    const SegmentIndex::Id id = record.id;
    m_byId[id] = nullptr;
    m_homes.erase(home);
    return id;
}

void EdgesList::split(PointIndex a, PointIndex b, PointIndex p)
{
    const std::optional<SegmentIndex::Id> filed = unhome(a, b);
    // With p at 3 along an edge of length 10, 9 is less than 49, so the piece from p to b takes
    // the filing; on a tie the piece from a does.
    const bool firstIsLonger = squaredDistance(m_points.position(a), m_points.position(p))
        >= squaredDistance(m_points.position(p), m_points.position(b));
    place(a, p, firstIsLonger ? filed : std::nullopt);
    place(p, b, firstIsLonger ? std::nullopt : filed);
}

std::vector<EdgeKey> EdgesList::edgesNear(const DrawingBounds &nodeBox, const quorvel::Point2 &from,
    const quorvel::Point2 &to, double reach) const
{
    m_candidates.clear();
    // The index knows the lines as filed, so it is asked wider: a reach of 0.05 becomes 0.07. The
    // test below then applies the exact reach.
    m_index.nearLine(from, to, reach + kMoveMargin, m_candidates);
    std::vector<const Record *> found;
    for (const SegmentIndex::Id id : m_candidates) {
        const Record &record = *m_byId[id];
        // Where the end points are now: they may have moved since the edge was added.
        if (record.home->bounds.overlaps(nodeBox)
            && segmentsWithin(m_points.position(record.key.first),
                m_points.position(record.key.second), from, to, reach))
            found.push_back(&record);
    }
    // The order matters to callers: fixHangingEnd keeps the first of equally near crossings.
    std::sort(found.begin(), found.end(), [](const Record *a, const Record *b) {
        return a->home->rank != b->home->rank ? a->home->rank < b->home->rank : a->order < b->order;
    });
    // Keys are copied out, so a caller may add, remove or split edges while going through the
    // result.
    std::vector<EdgeKey> edges;
    edges.reserve(found.size());
    for (const Record *record : found)
        edges.push_back(record->key);
    return edges;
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
