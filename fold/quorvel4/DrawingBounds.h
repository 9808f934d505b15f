#pragma once

#include "fold/engine/DieDrawing.h"

namespace quorvel4 {

// An axis-aligned box in dieline points: the extent of a drawing's control points, of a loop or
// of a tree node. The empty box is inverted (largest double as minimum, its negative as maximum)
// so that extending it by a first point gives that point.
struct DrawingBounds
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;

    static DrawingBounds empty();

    void extend(const quorvel::Point2 &point);
    // Inclusive on every side.
    bool contains(const quorvel::Point2 &point) const;
    bool overlaps(const DrawingBounds &other) const;
    bool isValid() const;

    bool operator==(const DrawingBounds &other) const
    {
        return minX == other.minX && minY == other.minY && maxX == other.maxX && maxY == other.maxY;
    }
};

// The box of every point and control point of all cuts, then all folds, of the drawing; the
// empty box when the drawing has no segments.
DrawingBounds drawingBounds(const quorvel::DieDrawing &drawing);

} // namespace quorvel4
