#include "fold/quorvel4/EdgesList.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorvel4 {

namespace {

constexpr long kGridCells = 128; // per side, at the coarsest level
constexpr int kLevels = EdgesList::kGridLevels;
constexpr std::size_t kWideCells = 64; // an edge covering more cells is listed as wide
// Queries reach about this far past an edge's box (the margins of the loop finder's searches
// and kMoveMargin): cells smaller would only make a query look into more of them.
constexpr double kQueryReach = 0.1;

// Cell indices stay below kGridCells << (kLevels - 1) = 2^18.
std::uint64_t cellKey(int level, long x, long y)
{
    return (std::uint64_t(level) << 48) | (std::uint64_t(x) << 24) | std::uint64_t(y);
}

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
    slots[used++] = &node;
    if (node.low)
        collectFrom(*node.low, box, slots, used);
    if (node.high)
        collectFrom(*node.high, box, slots, used);
}

} // namespace

bool segmentMeetsBox(const quorvel::Point2 &a, const quorvel::Point2 &b, const DrawingBounds &box)
{
    // The part of the segment inside each slab of the box, narrowed slab by slab.
    double from = 0.0, to = 1.0;
    const double starts[] { a.x, a.y }, moves[] { b.x - a.x, b.y - a.y };
    const double lows[] { box.minX, box.minY }, highs[] { box.maxX, box.maxY };
    for (int axis = 0; axis < 2; ++axis) {
        if (moves[axis] == 0.0) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis])
                return false;
            continue;
        }
        double enter = (lows[axis] - starts[axis]) / moves[axis];
        double leave = (highs[axis] - starts[axis]) / moves[axis];
        if (enter > leave)
            std::swap(enter, leave);
        from = std::max(from, enter);
        to = std::min(to, leave);
        if (from > to)
            return false;
    }
    return true;
}

EdgesList::EdgesList(const PointsList &points, const DrawingBounds &bounds)
    : m_points(points)
    , m_root(std::make_shared<Node>())
{
    m_root->bounds = bounds;
    std::size_t rank = 0;
    build(*m_root, 0, rank);
    m_gridBounds = bounds.isValid() ? bounds : DrawingBounds { 0, 0, 1, 1 };
    const double width = m_gridBounds.maxX - m_gridBounds.minX;
    const double height = m_gridBounds.maxY - m_gridBounds.minY;
    m_cellWidth = std::isgreater(width, 0.0) ? width / kGridCells : 1.0;
    m_cellHeight = std::isgreater(height, 0.0) ? height / kGridCells : 1.0;
}

EdgesList::CellRange EdgesList::cellsOf(const DrawingBounds &box, int level) const
{
    const long cells = kGridCells << level;
    const double scale = double(1L << level);
    // Points outside the drawing land in the border cells; clamping keeps every overlap.
    const auto cell = [cells, scale](double at, double origin, double size) {
        const double index = std::floor((at - origin) * scale / size);
        if (!(index > 0.0))
            return 0L;
        return index < double(cells - 1) ? long(index) : cells - 1;
    };
    return CellRange { level, cell(box.minX, m_gridBounds.minX, m_cellWidth),
        cell(box.minY, m_gridBounds.minY, m_cellHeight),
        cell(box.maxX, m_gridBounds.minX, m_cellWidth),
        cell(box.maxY, m_gridBounds.minY, m_cellHeight) };
}

int EdgesList::levelOf(const DrawingBounds &box) const
{
    const double width = box.maxX - box.minX + 2.0 * kQueryReach;
    const double height = box.maxY - box.minY + 2.0 * kQueryReach;
    int level = 0;
    while (level + 1 < kLevels && width <= m_cellWidth / double(2L << level)
        && height <= m_cellHeight / double(2L << level))
        ++level;
    return level;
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

    DrawingBounds box = DrawingBounds::empty();
    box.extend(first);
    box.extend(second);
    Record &record = m_homes[key];
    record.key = key;
    record.home = node;
    record.order = m_added++;
    record.cells = cellsOf(box, levelOf(box));
    record.wide = record.cells.count() > kWideCells;
    record.slot = m_records.size();
    m_records.push_back(&record);
    if (record.wide) {
        m_wide.push_back(&record);
        return;
    }
    ++m_levelCounts[std::size_t(record.cells.level)];
    for (long x = record.cells.x0; x <= record.cells.x1; ++x) {
        for (long y = record.cells.y0; y <= record.cells.y1; ++y)
            m_cells[cellKey(record.cells.level, x, y)].push_back(&record);
    }
}

void EdgesList::remove(PointIndex a, PointIndex b)
{
    const auto home = m_homes.find(edgeKey(a, b));
    if (home == m_homes.end())
        return;
    const Record &record = home->second;
    std::vector<EdgeKey> &edges = record.home->edges;
    const auto stored = std::find(edges.begin(), edges.end(), home->first);
    if (stored != edges.end())
        edges.erase(stored);
    const auto unlist = [&record](std::vector<const Record *> &list) {
        list.erase(std::find(list.begin(), list.end(), &record));
    };
    if (record.wide) {
        unlist(m_wide);
    } else {
        --m_levelCounts[std::size_t(record.cells.level)];
        for (long x = record.cells.x0; x <= record.cells.x1; ++x) {
            for (long y = record.cells.y0; y <= record.cells.y1; ++y) {
                const auto cell = m_cells.find(cellKey(record.cells.level, x, y));
                unlist(cell->second);
                if (cell->second.empty())
                    m_cells.erase(cell);
            }
        }
    }
    m_records[record.slot] = m_records.back();
    m_records[record.slot]->slot = record.slot;
    m_records.pop_back();
    m_homes.erase(home);
}

void EdgesList::collectCandidate(const Record &record, const DrawingBounds &nodeBox,
    const DrawingBounds &reach, std::vector<const Record *> &found) const
{
    if (record.seenBy == m_queries)
        return;
    record.seenBy = m_queries;
    // A long edge's box overlaps most queries (a fan of long creases would put each one in every
    // answer): only an edge whose segment comes within the query's reach can be near.
    if (record.home->bounds.overlaps(nodeBox)
        && segmentMeetsBox(
            m_points.position(record.key.first), m_points.position(record.key.second), reach))
        found.push_back(&record);
}

std::vector<EdgeKey> EdgesList::edgesNear(
    const DrawingBounds &nodeBox, const DrawingBounds &near) const
{
    ++m_queries;
    const DrawingBounds reach { near.minX - kMoveMargin, near.minY - kMoveMargin,
        near.maxX + kMoveMargin, near.maxY + kMoveMargin };
    std::vector<const Record *> found;
    std::size_t cellCount = 0;
    for (int level = 0; level < kLevels; ++level) {
        if (m_levelCounts[std::size_t(level)] != 0)
            cellCount += cellsOf(reach, level).count();
    }
    if (cellCount > m_homes.size()) {
        for (const Record *record : m_records)
            collectCandidate(*record, nodeBox, reach, found);
    } else {
        for (const Record *record : m_wide)
            collectCandidate(*record, nodeBox, reach, found);
        for (int level = 0; level < kLevels; ++level) {
            if (m_levelCounts[std::size_t(level)] == 0)
                continue;
            const CellRange cells = cellsOf(reach, level);
            for (long x = cells.x0; x <= cells.x1; ++x) {
                for (long y = cells.y0; y <= cells.y1; ++y) {
                    const auto cell = m_cells.find(cellKey(level, x, y));
                    if (cell == m_cells.end())
                        continue;
                    for (const Record *record : cell->second)
                        collectCandidate(*record, nodeBox, reach, found);
                }
            }
        }
    }

    // The candidates' boxes as they are now: an end point may have moved since the edge was
    // added.
    std::vector<EdgeKey> edges;
    edges.reserve(found.size());
    std::sort(found.begin(), found.end(), [](const Record *a, const Record *b) {
        return a->home->rank != b->home->rank ? a->home->rank < b->home->rank : a->order < b->order;
    });
    for (const Record *record : found) {
        DrawingBounds box = DrawingBounds::empty();
        box.extend(m_points.position(record->key.first));
        box.extend(m_points.position(record->key.second));
        if (box.overlaps(near))
            edges.push_back(record->key);
    }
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
