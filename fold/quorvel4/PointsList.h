#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/quorvel4/DrawingBounds.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quorvel4 {

using PointIndex = std::uint64_t;

// The points of one generation's planar graph, with a 2-d bucket tree that snaps a position to
// the stored point closer than 0.01 pt. A point's index is its identity for the whole
// generation; points are only ever appended. Owned by the LoopFinder; generation thread only.
class PointsList
{
public:
    struct Point
    {
        quorvel::Point2 position { 0.0, 0.0 };
        // In the order the edges were made.
        std::vector<PointIndex> neighbours;
        // Corners of the point already consumed by peeling and loop walks.
        std::uint64_t visits = 0;
    };

    struct Node
    {
        std::uint8_t axis = 0; // 0: split on x, 1: split on y
        double split = 0.0;
        DrawingBounds bounds;
        std::vector<PointIndex> bucket; // leaves only
        std::shared_ptr<Node> low;
        std::shared_ptr<Node> high;

        bool isLeaf() const { return !low && !high; }
    };

    // Positions closer than 0.01 pt are one point.
    static constexpr double kSnapDistanceSquared = 0.0001;
    // A leaf holding this many points splits.
    static constexpr std::size_t kBucketLimit = 32;
    // Points this close to a split line are stored on both sides of it, so a position within
    // snapping distance of a stored point finds it whichever side the descent takes.
    static constexpr double kSplitOverlap = 0.01;

    explicit PointsList(const DrawingBounds &bounds);

    // The index of the stored point nearest to `position` when one lies closer than 0.01 pt
    // (the earlier one in its bucket on equal distances); otherwise the index of a new point.
    // A position asked for before gets the point it got then: where points lie closer together
    // than 0.01 pt, a point added since can be the nearer one, and the end of one cut would
    // then no longer be the start of the next, breaking an outline into pieces.
    PointIndex findOrAdd(const quorvel::Point2 &position);
    // A point added later lies 0.01 pt or more from the one a position snapped to, so it can be
    // nearer to the position only when that one lay more than half the snapping distance away:
    // only positions that snapped farther than a quarter of it (a margin for rounding) are
    // remembered, and a drawing whose points keep apart remembers none.
    static constexpr double kFarSnapSquared = kSnapDistanceSquared / 16;

    std::size_t size() const { return m_points.size(); }
    const std::vector<Point> &points() const { return m_points; }
    const Point &point(PointIndex index) const { return m_points[index]; }
    Point &point(PointIndex index) { return m_points[index]; }
    const quorvel::Point2 &position(PointIndex index) const { return m_points[index].position; }
    const std::shared_ptr<Node> &root() const { return m_root; }

private:
    void store(Node &node, PointIndex index);
    void splitLeaf(Node &leaf);

    struct PositionHash
    {
        std::size_t operator()(const quorvel::Point2 &position) const;
    };

    std::shared_ptr<Node> m_root;
    std::vector<Point> m_points;
    // The positions that snapped to a point farther than kFarSnapSquared, with that point.
    std::unordered_map<quorvel::Point2, PointIndex, PositionHash> m_farSnapped;
};

} // namespace quorvel4
