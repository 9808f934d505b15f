/*
 * Finds the segments near a query segment through hashed grid cells. insert() picks a level and,
 * for a long segment, a wide grid, then files the id in m_cells or in both m_longCells and
 * m_wideCells. erase() and reshape() find those cells again by repeating the walk from the stored
 * ends, so an entry must not change while it is filed. near() meets the long segments first, then
 * the others level by level, and meet() stamps each entry so that an id is reported once. Queries
 * write to mutable members, so even const calls must not overlap.
 */
#include "fold/quorvel4/SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel4 {

namespace {

using quorvel::Point2;

// A segment is filed a hair wider than its line, so that rounding where it runs along a cell's
// side never leaves out the cell next to it.
constexpr double kFilingSlack = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Cell indices stay below kGridCells << (kLevels - 1) = 2^18.
std::uint64_t cellKey(int level, long x, long y)
{
    // The column sits above the row, so keys of one level sort by column and then by row, which
    // the merge in reshape() relies on. For a wide grid its number stands in place of the level;
    // those keys go to a map of their own.
    return (std::uint64_t(level) << 48) | (std::uint64_t(x) << 24) | std::uint64_t(y);
}

// The cell of a coordinate in cell units; places outside the grid land in its border cells, so
// clamping keeps every meeting.
long cellIndex(double at, long cells)
{
    // The negated test sends NaN to cell 0 too. Both limits are tested before the conversion,
    // which is undefined for a value that long cannot hold. With 128 cells, 126.9 gives 126 and
    // 300.0 gives 127.
    if (!(at > 0.0))
        return 0;
    return at < double(cells - 1) ? long(at) : cells - 1;
}

DrawingBounds boxOf(const Point2 &a, const Point2 &b)
{
    return DrawingBounds { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
        std::max(a.y, b.y) };
}

} // namespace

SegmentIndex::SegmentIndex(const DrawingBounds &bounds, Filing filing)
    : m_bounds(bounds.isValid() ? bounds : DrawingBounds { 0, 0, 1, 1 })
    , m_filing(filing)
{
    const double width = m_bounds.maxX - m_bounds.minX;
    const double height = m_bounds.maxY - m_bounds.minY;
    // A box without width or height gets cells of side 1, so that no later division is by zero.
    m_cellWidth = std::isgreater(width, 0.0) ? width / kGridCells : 1.0;
    m_cellHeight = std::isgreater(height, 0.0) ? height / kGridCells : 1.0;
}

int SegmentIndex::levelOf(const Point2 &a, const Point2 &b) const
{
    const double width = std::fabs(b.x - a.x) + 2.0 * kQueryReach;
    const double height = std::fabs(b.y - a.y) + 2.0 * kQueryReach;
    int level = 0;
    // The divisor gives the cell side one level down. With coarsest cells of 8 by 8, a segment of
    // 0.7 by 0.7 counts as 0.9 by 0.9 with the reach and ends at level 3, whose cells measure 1;
    // those of level 4, at 0.5, are too small.
    while (level + 1 < kLevels && width <= m_cellWidth / double(2L << level)
        && height <= m_cellHeight / double(2L << level))
        ++level;
    if (m_filing != Filing::SlantedAlongLines)
        return level;
    // Finer while the line stays slanted across the cells and crosses few of them; a long
    // segment stays long.
    const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
    // True while the line spans at least a cell of the next finer level in both directions, which
    // a line parallel to an axis never does.
    const auto slantedBelow = [&](int at) {
        return at + 1 < kLevels && dx >= m_cellWidth / double(2L << at)
            && dy >= m_cellHeight / double(2L << at);
    };
    // A long segment has to stay at level 0, since wideOf() gives a wide grid to segments of that
    // level only.
    if (!slantedBelow(level) || (level == 0 && isLong(a, b)))
        return level;
    while (slantedBelow(level) && corridorCells(a, b, levelGrid(level + 1)) <= kSlantedCells)
        ++level;
    return level;
}

bool SegmentIndex::isLong(const Point2 &a, const Point2 &b) const
{
    return corridorCells(a, b, levelGrid(0)) > kLongCells;
}

template <class Cell>
void SegmentIndex::forCorridor(const Point2 &a, const Point2 &b, double reach, const Grid &grid,
    const CellSpan &span, Cell &&cell) const
{
    // In cell units of the grid: the coarsest level's units scaled by a power of two, exactly,
    // so that a place falls in the same cell of a grid and in its parent a grid up.
    const double scale = std::ldexp(1.0, grid.scaleShift);
    const long cells = grid.cells;
    const double ua = (a.x - m_bounds.minX) / m_cellWidth * scale;
    const double va = (a.y - m_bounds.minY) / m_cellHeight * scale;
    const double ub = (b.x - m_bounds.minX) / m_cellWidth * scale;
    const double vb = (b.y - m_bounds.minY) / m_cellHeight * scale;
    const double ru = reach / m_cellWidth * scale;
    const double rv = reach / m_cellHeight * scale;
    const double uLow = std::min(ua, ub), uHigh = std::max(ua, ub);
    const double du = ub - ua, dv = vb - va;
    const long x0 = std::max(span.x0, cellIndex(uLow - ru, cells));
    const long x1 = std::min(span.x1, cellIndex(uHigh + ru, cells));
    for (long x = x0; x <= x1; ++x) {
        // The part of the segment within reach of the column; the border columns reach out to
        // everything beyond the grid.
        const double from = std::max(uLow, x == 0 ? -kInfinity : double(x) - ru);
        const double to = std::min(uHigh, x == cells - 1 ? kInfinity : double(x + 1) + ru);
        double v0 = va, v1 = vb;
        // A vertical segment keeps its whole height in its columns; others are cut to the part
        // inside the column. In cell units and without reach, (0.5, 0.2) to (2.5, 1.2) covers row
        // 0 in columns 0 and 1, and rows 0 and 1 in column 2: four cells, where its box covers
        // six.
        if (du != 0.0) {
            const double t0 = std::clamp((from - ua) / du, 0.0, 1.0);
            const double t1 = std::clamp((to - ua) / du, 0.0, 1.0);
            v0 = va + t0 * dv;
            v1 = va + t1 * dv;
        }
        const long y0 = std::max(span.y0, cellIndex(std::min(v0, v1) - rv, cells));
        const long y1 = std::min(span.y1, cellIndex(std::max(v0, v1) + rv, cells));
        for (long y = y0; y <= y1; ++y)
            cell(x, y);
    }
}

std::size_t SegmentIndex::corridorCells(const Point2 &a, const Point2 &b, const Grid &grid) const
{
    std::size_t cells = 0;
    // The reach must be the one used for filing, so that this count equals the number of cells a
    // segment is filed in.
    forCorridor(a, b, kFilingSlack, grid, wholeGrid(grid), [&cells](long, long) { ++cells; });
    return cells;
}

template <class Cell, class WideCell>
void SegmentIndex::forFiledCells(const Entry &entry, Cell &&cell, WideCell &&wideCell) const
{
    const Grid grid = levelGrid(entry.level);
    forCorridor(entry.a, entry.b, kFilingSlack, grid, wholeGrid(grid),
        [&](long x, long y) { cell(x, y, cellKey(entry.level, x, y)); });
    forWideCells(entry, wideCell);
}

template <class WideCell>
void SegmentIndex::forWideCells(const Entry &entry, WideCell &&wideCell) const
{
    if (entry.wide == 0)
        return;
    const Grid wide = wideGrid(entry.wide);
    // The array is large enough because wideOf() stops at a grid where this same walk crosses at
    // most kLongCells cells, or at the last grid, which is a single cell.
    std::array<std::pair<long, long>, kLongCells> filed {};
    std::uint32_t count = 0;
    forCorridor(entry.a, entry.b, kFilingSlack, wide, wholeGrid(wide), [&](long x, long y) {
        std::uint32_t earlier = count;
        for (std::uint32_t k = 0; k < count; ++k) {
            // Among at most four touching cells an offset lies between -3 and 3, so adding 3 makes
            // it fit in 3 bits. With (5, 5) filed first, cell (5, 6) gets dx 3 and dy 2, packed as
            // 26; shifted by 2 and joined with the count 1, that is 105.
            const std::uint32_t dx = std::uint32_t(filed[k].first - x + 3);
            const std::uint32_t dy = std::uint32_t(filed[k].second - y + 3);
            earlier |= ((dx << 3) | dy) << (2 + 6 * k);
        }
        wideCell(cellKey(entry.wide, x, y), earlier);
        filed[count++] = { x, y };
    });
}

int SegmentIndex::wideOf(const Point2 &a, const Point2 &b, int level, std::size_t cells) const
{
    if (level != 0 || cells <= kLongCells)
        return 0;
    int wide = 1;
    while (wide < kWideGrids && corridorCells(a, b, wideGrid(wide)) > kLongCells)
        ++wide;
    return wide;
}

void SegmentIndex::listWide(std::uint64_t key, std::uint32_t earlier, Id id)
{
    std::vector<WideFilings> &cell = m_wideCells[key];
    const auto same = std::find_if(cell.begin(), cell.end(),
        [earlier](const WideFilings &filings) { return filings.earlier == earlier; });
    if (same == cell.end())
        cell.push_back({ earlier, { id } });
    else
        same->ids.push_back(id);
}

void SegmentIndex::insert(Id id, const Point2 &a, const Point2 &b)
{
    // Ids serve as positions, so memory grows with the largest id, and entries skipped over keep
    // level -1, meaning not stored. The resize can move the entries, so it comes before the
    // reference is taken.
    if (id >= m_entries.size())
        m_entries.resize(std::size_t(id) + 1);
    Entry &entry = m_entries[id];
    entry.a = a;
    entry.b = b;
    entry.box = boxOf(a, b);
    entry.level = levelOf(a, b);
    entry.slot = m_live.size();
    m_live.push_back(id);
    const int level = entry.level;
    // A long segment's wide grid: the finest in which it crosses few cells.
    entry.wide = wideOf(a, b, level, level == 0 ? corridorCells(a, b, levelGrid(0)) : 0);
    // Long segments stay out of m_cells and m_levelCounts, so the level loop in near() does not
    // meet them. They are filed in two maps, of which a query reads one.
    if (entry.wide != 0) {
        ++m_wideCounts[std::size_t(entry.wide)];
        forFiledCells(
            entry, [&](long, long, std::uint64_t key) { m_longCells[key].push_back(id); },
            [&](std::uint64_t key, std::uint32_t earlier) { listWide(key, earlier, id); });
        return;
    }
    ++m_levelCounts[std::size_t(level)];
    std::vector<std::uint32_t> &coarse = m_coarseCounts[std::size_t(level)];
    if (level > 0 && coarse.empty())
        coarse.assign(std::size_t(kGridCells * kGridCells), 0);
    forFiledCells(
        entry,
        [&](long x, long y, std::uint64_t key) {
            m_cells[key].push_back(id);
            // Shifting a fine index by the level gives its coarse cell: column 85 at level 3 lies
            // in coarse column 10. The count rises once per fine cell, and erase() takes off as
            // many.
            if (level > 0)
                ++coarse[std::size_t((x >> level) * kGridCells + (y >> level))];
        },
        [](std::uint64_t, std::uint32_t) {});
}

void SegmentIndex::reshape(Id id, const Point2 &a, const Point2 &b)
{
    if (id >= m_entries.size() || m_entries[id].level < 0) {
        insert(id, a, b);
        return;
    }
    Entry &entry = m_entries[id];
    Entry next = entry;
    next.a = a;
    next.b = b;
    next.box = boxOf(a, b);
    next.level = levelOf(a, b);
    // The cells of the coarsest level it would be filed in if long. forCorridor() walks columns
    // and rows upwards, so that their keys come in increasing order.
    std::vector<std::uint64_t> &after = m_reshapeAfter;
    after.clear();
    if (next.level == 0) {
        forCorridor(a, b, kFilingSlack, levelGrid(0), wholeGrid(levelGrid(0)),
            [&after](long x, long y) { after.push_back(cellKey(0, x, y)); });
    }
    next.wide = wideOf(a, b, next.level, after.size());
    if (entry.wide == 0 || next.wide == 0) {
        erase(id);
        insert(id, a, b);
        return;
    }
    // Both long: the few cells of the wide grids are filed anew, the cells of the coarsest
    // level by their difference. The segment reshaped last keeps the keys of its cells.
    std::vector<std::uint64_t> &before = m_reshapedCells;
    // When another segment was reshaped last, the old keys are worked out from the ends as filed,
    // which the entry holds until the end of this method.
    if (m_reshaped != id) {
        before.clear();
        const Grid grid = levelGrid(0);
        forCorridor(entry.a, entry.b, kFilingSlack, grid, wholeGrid(grid),
            [&before](long x, long y) { before.push_back(cellKey(0, x, y)); });
    }
    // The wide filings are redone completely, because `earlier` depends on the cells walked before
    // and can change even for a cell that both shapes cross.
    --m_wideCounts[std::size_t(entry.wide)];
    forWideCells(
        entry, [&](std::uint64_t key, std::uint32_t earlier) { unlistWide(key, earlier, id); });
    ++m_wideCounts[std::size_t(next.wide)];
    forWideCells(
        next, [&](std::uint64_t key, std::uint32_t earlier) { listWide(key, earlier, id); });
    auto old = before.begin();
    auto now = after.begin();
    // Merges two sorted key lists. With 2, 5, 7 before and 5, 7, 8 after, the id leaves cell 2,
    // stays in 5 and 7, and is added to 8.
    while (old != before.end() || now != after.end()) {
        if (now == after.end() || (old != before.end() && *old < *now)) {
            unlist(m_longCells, *old++, id);
        } else if (old == before.end() || *now < *old) {
            m_longCells[*now++].push_back(id);
        } else {
            ++old;
            ++now;
        }
    }
    before.swap(after);
    m_reshaped = id;
    entry = next;
}

void SegmentIndex::unlist(
    std::unordered_map<std::uint64_t, std::vector<Id>> &cells, std::uint64_t key, Id id)
{
    // The id must be filed under this key, as neither search is checked. The last id takes the
    // freed place, so a cell keeps its ids in no fixed order.
    const auto cell = cells.find(key);
    std::vector<Id> &ids = cell->second;
    *std::find(ids.begin(), ids.end(), id) = ids.back();
    ids.pop_back();
    if (ids.empty())
        cells.erase(cell);
}

void SegmentIndex::unlistWide(std::uint64_t key, std::uint32_t earlier, Id id)
{
    const auto cell = m_wideCells.find(key);
    std::vector<WideFilings> &filings = cell->second;
    // The group is found by the `earlier` the segment was filed with, which forWideCells() yields
    // again from the unchanged ends and wide grid.
    const auto same = std::find_if(filings.begin(), filings.end(),
        [earlier](const WideFilings &each) { return each.earlier == earlier; });
    std::vector<Id> &ids = same->ids;
    *std::find(ids.begin(), ids.end(), id) = ids.back();
    ids.pop_back();
    if (!ids.empty())
        return;
    *same = std::move(filings.back());
    filings.pop_back();
    if (filings.empty())
        m_wideCells.erase(cell);
}

void SegmentIndex::erase(Id id)
{
    if (id >= m_entries.size() || m_entries[id].level < 0)
        return;
    // The kept keys describe the shape now being removed. If the id were stored again with another
    // shape, reshape() would use them to take it out of the wrong cells.
    if (id == m_reshaped)
        m_reshaped = kNoId;
    Entry &entry = m_entries[id];
    const int level = entry.level;
    if (entry.wide != 0) {
        --m_wideCounts[std::size_t(entry.wide)];
        forFiledCells(
            entry, [&](long, long, std::uint64_t key) { unlist(m_longCells, key, id); },
            [&](std::uint64_t key, std::uint32_t earlier) { unlistWide(key, earlier, id); });
    } else {
        --m_levelCounts[std::size_t(level)];
        std::vector<std::uint32_t> &coarse = m_coarseCounts[std::size_t(level)];
        forFiledCells(
            entry,
            [&](long x, long y, std::uint64_t key) {
                unlist(m_cells, key, id);
                if (level > 0)
                    --coarse[std::size_t((x >> level) * kGridCells + (y >> level))];
            },
            [](std::uint64_t, std::uint32_t) {});
    }
    // The last live id moves into the freed slot and its entry learns the new place before the
    // tail is dropped. If this id is the last one, both assignments change nothing.
    m_live[entry.slot] = m_live.back();
    m_entries[m_live[entry.slot]].slot = entry.slot;
    m_live.pop_back();
    // Set only after the cells are emptied, since forFiledCells() reads the level to find them.
    entry.level = -1;
}

bool SegmentIndex::QueryColumns::holds(long x, long y) const
{
    // Indexing by the distance from x0 works because near() records the columns without gaps.
    if (x < x0 || x - x0 >= long(rows.size()))
        return false;
    const auto &[y0, y1] = rows[std::size_t(x - x0)];
    return y >= y0 && y <= y1;
}

bool SegmentIndex::metBefore(std::uint32_t earlier, long x, long y, const QueryColumns &query)
{
    const std::uint32_t count = earlier & 3U;
    for (std::uint32_t k = 0; k < count; ++k) {
        // Undoes the packing of forWideCells(): 105 at cell (5, 6) holds one earlier cell with
        // offsets 3 and 2, less 3 each, which is (5, 5).
        const std::uint32_t offsets = earlier >> (2 + 6 * k);
        if (query.holds(x + long((offsets >> 3) & 7U) - 3, y + long(offsets & 7U) - 3))
            return true;
    }
    return false;
}

void SegmentIndex::meet(
    Id id, const DrawingBounds &query, double reach, std::vector<Id> &found) const
{
    const Entry &entry = m_entries[id];
    if (entry.seenBy == m_queries)
        return;
    // Stamped before the box test, so a segment turned down once is not tested again in its other
    // cells. The stamp 0 of a new entry matches no query, as near() raises the counter first.
    entry.seenBy = m_queries;
    // As boxesWithin() of the ends, on the boxes made once.
    const DrawingBounds &box = entry.box;
    // Written as a negation so that a gap of exactly `reach` still counts as near.
    if (!(box.minX - query.maxX > reach || query.minX - box.maxX > reach
            || box.minY - query.maxY > reach || query.minY - box.maxY > reach))
        found.push_back(id);
}

void SegmentIndex::near(
    const Point2 &a, const Point2 &b, double reach, std::vector<Id> &found) const
{
    ++m_queries;
    const DrawingBounds query = boxOf(a, b);
    // Past this many cells looked into, walking the segments costs less.
    const std::size_t budget = m_live.size();
    std::size_t looked = 0;
    const auto lookInto
        = [&](const std::unordered_map<std::uint64_t, std::vector<Id>> &cells, std::uint64_t key) {
              ++looked;
              const auto cell = cells.find(key);
              if (cell == cells.end())
                  return;
              for (const Id id : cell->second)
                  meet(id, query, reach, found);
          };
    m_coarseCells.clear();
    forCorridor(a, b, reach, levelGrid(0), wholeGrid(levelGrid(0)),
        [this](long x, long y) { m_coarseCells.emplace_back(x, y); });
    // The query's own length chooses the map for long segments: a short query looks into its few
    // coarse cells, a long one walks the wide grids.
    if (m_coarseCells.size() > kLongCells) {
        // A long query meets the long segments in their wide grids, a few cells each, each
        // in the first cell it shares with the query.
        for (int wide = 1; wide <= kWideGrids; ++wide) {
            if (m_wideCounts[std::size_t(wide)] == 0)
                continue;
            const Grid grid = wideGrid(wide);
            m_wideWalk.clear();
            m_queryColumns.rows.clear();
            forCorridor(a, b, reach, grid, wholeGrid(grid), [this](long x, long y) {
                if (m_wideWalk.empty())
                    m_queryColumns.x0 = x;
                // Rows come in increasing order within a column, so the first one opens the range
                // and the last one closes it.
                if (m_wideWalk.empty() || m_wideWalk.back().first != x)
                    m_queryColumns.rows.emplace_back(y, y);
                m_queryColumns.rows.back().second = y;
                m_wideWalk.emplace_back(x, y);
            });
            for (const auto &[x, y] : m_wideWalk) {
                ++looked;
                const auto cell = m_wideCells.find(cellKey(wide, x, y));
                if (cell == m_wideCells.end())
                    continue;
                for (const WideFilings &filings : cell->second) {
                    // Segment and query walk their cells in the same order, by column and then
                    // row. An earlier cell that the query also holds has therefore been looked
                    // into already, and the group is skipped without touching its ids.
                    if (metBefore(filings.earlier, x, y, m_queryColumns))
                        continue;
                    for (const Id id : filings.ids)
                        meet(id, query, reach, found);
                }
            }
        }
    } else if (!m_longCells.empty()) {
        for (const auto &[x, y] : m_coarseCells)
            lookInto(m_longCells, cellKey(0, x, y));
    }
    // Stopping early loses nothing: going over the budget leads to the walk over m_live below,
    // where the stamps keep ids already met from being added twice.
    for (int level = 0; level < kLevels && looked <= budget; ++level) {
        if (m_levelCounts[std::size_t(level)] == 0)
            continue;
        const std::vector<std::uint32_t> &coarse = m_coarseCounts[std::size_t(level)];
        for (const auto &[x, y] : m_coarseCells) {
            if (looked > budget)
                break;
            if (level == 0) {
                lookInto(m_cells, cellKey(0, x, y));
                continue;
            }
            ++looked;
            if (coarse[std::size_t(x * kGridCells + y)] == 0)
                continue;
            // The fine cells of the corridor inside this coarse cell.
            const long first = 1L << level;
            // At level 2 the coarse cell (3, 5) spans fine columns 12 to 15 and rows 20 to 23.
            // Without this bound, each coarse cell would walk the whole corridor again.
            const CellSpan inside { x * first, y * first, (x + 1) * first - 1,
                (y + 1) * first - 1 };
            forCorridor(a, b, reach, levelGrid(level), inside,
                [&](long fineX, long fineY) { lookInto(m_cells, cellKey(level, fineX, fineY)); });
        }
    }
    if (looked > budget) {
        for (const Id id : m_live)
            meet(id, query, reach, found);
    }
}

void SegmentIndex::nearLine(
    const Point2 &a, const Point2 &b, double reach, std::vector<Id> &found) const
{
    // Ids that the caller already had in `found` stay outside the filter.
    const std::size_t first = found.size();
    near(a, b, reach, found);
    const Point2 direction = b - a;
    const double length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (!std::isgreater(length, 0.0) || !std::isfinite(length))
        return;
    // Distances from the line times its length, widened by the filing slack against rounding.
    const double most = (reach + kFilingSlack) * length;
    // The cross product is the distance from the line times its length, signed by side. For (0, 0)
    // to (10, 0) and a reach of 0.1 the limit is about 1: ends at y = 2 give 20 twice and the
    // segment is dropped, while ends at 2 and -2 give 20 and -20 and it stays.
    const auto side = [&](const Point2 &point) {
        return direction.x * (point.y - a.y) - direction.y * (point.x - a.x);
    };
    const auto beyond = [&](Id id) {
        const Entry &entry = m_entries[id];
        const double u = side(entry.a);
        const double v = side(entry.b);
        return (u > most && v > most) || (u < -most && v < -most);
    };
    found.erase(
        std::remove_if(found.begin() + std::ptrdiff_t(first), found.end(), beyond), found.end());
}

std::vector<SegmentIndex::Id> SegmentIndex::nearInOrder(
    const Point2 &a, const Point2 &b, double reach) const
{
    std::vector<Id> found;
    near(a, b, reach, found);
    // The order near() leaves depends on cells, levels and earlier removals, so it has to be
    // sorted here.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace quorvel4
