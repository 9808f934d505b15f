/*
 * Grows axis-aligned boxes point by point and tests them against points and other boxes.
 * drawingBounds starts from the inverted box and passes it the four points of each segment. The
 * containment and overlap tests compare quietly, so a NaN on either side makes them answer false.
 */
#include "fold/quorvel4/DrawingBounds.h"

#include <cmath>
#include <limits>

namespace quorvel4 {

namespace {

// A cubic stays within the hull of its four points, so the box encloses the curve without
// flattening it, though it may be larger.
void extendBySegment(DrawingBounds &bounds, const quorvel::CubicSegment &segment)
{
    bounds.extend(segment.start);
    bounds.extend(segment.control1);
    bounds.extend(segment.control2);
    bounds.extend(segment.end);
}

} // namespace

DrawingBounds DrawingBounds::empty()
{
    constexpr double kLargest = std::numeric_limits<double>::max();
    return DrawingBounds { kLargest, kLargest, -kLargest, -kLargest };
}

void DrawingBounds::extend(const quorvel::Point2 &point)
{
    // isless/isgreater: a NaN coordinate changes nothing and raises no floating-point fault.
    if (std::isless(point.x, minX))
        minX = point.x;
    if (std::isless(point.y, minY))
        minY = point.y;
    // Not an alternative to the minimum tests: the first point put into the inverted box has to
    // set both sides.
    if (std::isgreater(point.x, maxX))
        maxX = point.x;
    if (std::isgreater(point.y, maxY))
        maxY = point.y;
}

bool DrawingBounds::contains(const quorvel::Point2 &point) const
{
    return std::islessequal(minX, point.x) && std::islessequal(point.x, maxX)
        && std::islessequal(minY, point.y) && std::islessequal(point.y, maxY);
}

bool DrawingBounds::overlaps(const DrawingBounds &other) const
{
    return std::islessequal(other.minX, maxX) && std::islessequal(minX, other.maxX)
        && std::islessequal(other.minY, maxY) && std::islessequal(minY, other.maxY);
}

bool DrawingBounds::isValid() const
{
    // The inverted box has finite sides, so it is the order test that rejects it; a box of one
    // point passes.
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY)
        && minX <= maxX && minY <= maxY;
}

DrawingBounds drawingBounds(const quorvel::DieDrawing &drawing)
{
    DrawingBounds bounds = DrawingBounds::empty();
    for (const quorvel::Path &cut : drawing.cuts)
        for (const quorvel::CubicSegment &segment : cut)
            extendBySegment(bounds, segment);
    for (const quorvel::Fold &fold : drawing.folds)
        for (const quorvel::CubicSegment &segment : fold.segments)
            extendBySegment(bounds, segment);
    return bounds;
}

} // namespace quorvel4
