#pragma once

#include "fold/quorvel4/DrawingBounds.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quorvel4 {

// Segments filed in hashed grids by the cells along their lines, to find the segments that come
// within a distance of a segment. The grids halve their cells level by level; each segment is
// filed in the finest level whose cells hold its box with a query's reach around it, in the
// cells its line passes through. A query walks the cells along its own line, widened by its
// reach, so a long crease across a drawing meets the segments near its line and not every one
// in its box; in the fine levels it looks only into the coarse cells that hold segments of that
// level. A segment whose line crosses many cells of the coarsest level is long: it is filed
// there for the short queries, and again in a coarser grid where it crosses few cells, which
// the long queries walk instead: two long lines side by side would otherwise meet in every
// cell they share. There a pair is met only in the first cell the two share, in the order a
// query walks them, so that a pile of long lines costs one meeting a pair.
//
// Every question of the engines which segments are near a segment or a point goes through here:
// the edge queries of engine V4, the drawing limits' count of lines close together (so that the
// limit counts the pairs the queries hand on to their exact tests) and the steps of engines V2
// and V3. One thread at a time.
class SegmentIndex
{
public:
    using Id = std::uint32_t;
    // Levels of the grids, each with cells half as wide and high as the one before.
    static constexpr int kLevels = 12;
    // Cells a side at the coarsest level.
    static constexpr long kGridCells = 128;
    // Queries reach about this far past a segment's box: finer cells would only make a query
    // look into more of them.
    static constexpr double kQueryReach = 0.1;
    // A segment or query whose line crosses more cells of the coarsest level is long.
    static constexpr std::size_t kLongCells = 4;
    // Grids coarser than the coarsest level, for the long segments: each with cells twice as
    // wide and high as the one before, down to one cell.
    static constexpr int kWideGrids = 7;
    // A long segment's filing in its wide grid notes the cells it was filed in before that one.
    static_assert(kLongCells <= 4, "a filing notes up to three earlier cells");

    // Where a segment is filed. By its box: in the finest level whose cells hold it. Slanted
    // along lines: a segment slanted across the cells of that level, such as one of many short
    // parallel cuts side by side, goes down to finer ones while its line crosses at most
    // kSlantedCells of their cells, so that a query meets fewer of its neighbours. Either
    // finds every segment within a query's reach; the drawing limits count what the first
    // meets.
    enum class Filing { ByBox, SlantedAlongLines };
    static constexpr std::size_t kSlantedCells = 12;

    explicit SegmentIndex(const DrawingBounds &bounds, Filing filing = Filing::ByBox);
    SegmentIndex(const SegmentIndex &) = delete;
    SegmentIndex &operator=(const SegmentIndex &) = delete;

    // Files the segment from a to b as `id`, which no stored segment has.
    void insert(Id id, const quorvel::Point2 &a, const quorvel::Point2 &b);
    // Takes out the segment stored as `id` from the cells it was filed in.
    void erase(Id id);
    // Files the segment stored as `id` anew as the segment from a to b, as erase() and then
    // insert() would. A long segment cut down to a piece of itself, as each split of a long
    // edge leaves it, keeps the cells it still passes through: only the difference is filed.
    void reshape(Id id, const quorvel::Point2 &a, const quorvel::Point2 &b);
    // Appends to `found`, once each, the ids of the stored segments that may come within `reach`
    // of the segment from a to b: those along its line whose boxes, as filed, come within
    // `reach` of its box. Every segment within the reach is among them; the exact test is the
    // caller's. A query meeting more cells than there are segments walks the segments instead.
    void near(const quorvel::Point2 &a, const quorvel::Point2 &b, double reach,
        std::vector<Id> &found) const;

    // What near() finds, less the segments whose ends, as filed, lie both on one side of the line
    // through a and b and farther than `reach` from it: no part of those comes within the reach
    // of the segment. For callers that test the candidates exactly; the drawing limits count
    // what near() finds. A query of no length finds what near() finds.
    void nearLine(const quorvel::Point2 &a, const quorvel::Point2 &b, double reach,
        std::vector<Id> &found) const;

    // The ids near() finds, in increasing order: for callers that must meet the candidates as a
    // scan of every segment in id order would.
    std::vector<Id> nearInOrder(
        const quorvel::Point2 &a, const quorvel::Point2 &b, double reach) const;

    std::size_t size() const { return m_live.size(); }

    // The box of the ends of `segments` (each with a `start` and an `end`), for the index of them.
    template <class Segments> static DrawingBounds boundsOf(const Segments &segments)
    {
        DrawingBounds bounds = DrawingBounds::empty();
        for (const auto &segment : segments) {
            bounds.extend(segment.start);
            bounds.extend(segment.end);
        }
        return bounds;
    }

private:
    struct Entry
    {
        quorvel::Point2 a, b; // as filed
        DrawingBounds box; // of a and b, for the test of every meeting
        int level = -1; // -1 while not stored
        int wide = 0; // a long segment's coarser grid, 1 to kWideGrids; 0 for the others
        std::size_t slot = 0; // in m_live
        mutable std::uint64_t seenBy = 0; // the last query that met it
    };
    // Cells of one level, inclusive; a query within a coarse cell keeps to its cells.
    struct CellSpan
    {
        long x0, y0, x1, y1;
    };
    // The long segments filed in a cell of their wide grid after the same cells of that grid
    // (`earlier`: 2 bits of how many, then 3 bits of column and 3 of row offset each), as the
    // copies of a piled line are: a query that met them in one of those cells skips them all.
    struct WideFilings
    {
        std::uint32_t earlier;
        std::vector<Id> ids;
    };
    // The cells of the current long query in one wide grid: its rows, column by column.
    struct QueryColumns
    {
        long x0 = 0;
        std::vector<std::pair<long, long>> rows;
        bool holds(long x, long y) const;
    };

    // The finest level whose cells hold the box of a to b with a query's reach around it.
    int levelOf(const quorvel::Point2 &a, const quorvel::Point2 &b) const;
    // Whether the segment crosses more cells of the coarsest level than kLongCells.
    bool isLong(const quorvel::Point2 &a, const quorvel::Point2 &b) const;
    // A grid: cells of the coarsest level scaled by 2^scaleShift (negative for the wide grids).
    struct Grid
    {
        int scaleShift;
        long cells; // a side
    };
    static Grid levelGrid(int level) { return Grid { level, kGridCells << level }; }
    static Grid wideGrid(int wide) { return Grid { -wide, kGridCells >> wide }; }
    static CellSpan wholeGrid(const Grid &grid)
    {
        return CellSpan { 0, 0, grid.cells - 1, grid.cells - 1 };
    }
    // Calls cell(x, y) for every cell of `grid` within `span` that the segment from a to b,
    // widened by `reach` on every side, may meet.
    template <class Cell>
    void forCorridor(const quorvel::Point2 &a, const quorvel::Point2 &b, double reach,
        const Grid &grid, const CellSpan &span, Cell &&cell) const;
    std::size_t corridorCells(
        const quorvel::Point2 &a, const quorvel::Point2 &b, const Grid &grid) const;
    // Calls cell(x, y, key) for every cell of its level a segment is filed in, and
    // wideCell(key, earlier) for every cell of its wide grid when it is long.
    template <class Cell, class WideCell>
    void forFiledCells(const Entry &entry, Cell &&cell, WideCell &&wideCell) const;
    template <class WideCell> void forWideCells(const Entry &entry, WideCell &&wideCell) const;
    // The wide grid of a segment at `level`, 0 when it is not long.
    // `cells`: how many cells of the coarsest level it crosses, at that level.
    int wideOf(
        const quorvel::Point2 &a, const quorvel::Point2 &b, int level, std::size_t cells) const;
    void listWide(std::uint64_t key, std::uint32_t earlier, Id id);
    static void unlist(
        std::unordered_map<std::uint64_t, std::vector<Id>> &cells, std::uint64_t key, Id id);
    void unlistWide(std::uint64_t key, std::uint32_t earlier, Id id);
    // Whether the query met the segments filed after `earlier` at cell (x, y) in one of those.
    static bool metBefore(std::uint32_t earlier, long x, long y, const QueryColumns &query);
    void meet(Id id, const DrawingBounds &query, double reach, std::vector<Id> &found) const;

    DrawingBounds m_bounds;
    Filing m_filing;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    std::vector<Entry> m_entries; // by id
    std::vector<Id> m_live; // the stored ids, for the queries too wide for the cells
    // How many segments each level holds.
    std::array<std::size_t, kLevels> m_levelCounts {};
    std::unordered_map<std::uint64_t, std::vector<Id>> m_cells;
    // The long segments, by the cells of the coarsest level along them and by those of their
    // wide grids, with how many each wide grid holds.
    std::unordered_map<std::uint64_t, std::vector<Id>> m_longCells;
    std::unordered_map<std::uint64_t, std::vector<WideFilings>> m_wideCells;
    std::array<std::size_t, kWideGrids + 1> m_wideCounts {};
    // Per level above the coarsest: how many filings of that level each coarse cell holds,
    // kGridCells x kGridCells, made when the level is first used.
    std::array<std::vector<std::uint32_t>, kLevels> m_coarseCounts;
    mutable std::uint64_t m_queries = 0;
    mutable std::vector<std::pair<long, long>> m_coarseCells; // of the current query
    mutable std::vector<std::pair<long, long>> m_wideWalk; // of the current query, in one grid
    mutable QueryColumns m_queryColumns;
    // The long segment reshaped last, while stored, and the keys of its cells of the coarsest
    // level, in increasing order; the keys of the next shape while reshaping.
    static constexpr Id kNoId = ~Id(0);
    Id m_reshaped = kNoId;
    std::vector<std::uint64_t> m_reshapedCells;
    std::vector<std::uint64_t> m_reshapeAfter;
};

} // namespace quorvel4
