#pragma once

namespace plugin::logic {

// A rectangle in document points with y growing upward: a valid one has left <= right and
// bottom <= top. The empty rectangle is {left 1, right -1, top -1, bottom 1}.
struct Bounds
{
    double left = 1;
    double right = -1;
    double top = -1;
    double bottom = 1;

    Bounds() = default;
    Bounds(double leftEdge, double topEdge, double rightEdge, double bottomEdge)
        : left(leftEdge)
        , right(rightEdge)
        , top(topEdge)
        , bottom(bottomEdge)
    { }

    bool isEmpty() const { return left > right || bottom > top; }
    double width() const { return right - left; }
    double height() const { return top - bottom; }
    // The centre; (0, 0) for an empty rectangle.
    double centreX() const { return isEmpty() ? 0 : (left + right) / 2; }
    double centreY() const { return isEmpty() ? 0 : (top + bottom) / 2; }

    // Both non-empty and overlapping or touching.
    bool intersects(const Bounds &other) const
    {
        return !isEmpty() && !other.isEmpty() && left <= other.right && right >= other.left
            && top >= other.bottom && bottom <= other.top;
    }
    // Both non-empty with the same edges: two empty rectangles are not equal.
    bool operator==(const Bounds &other) const
    {
        return !isEmpty() && !other.isEmpty() && left == other.left && right == other.right
            && top == other.top && bottom == other.bottom;
    }
    bool operator!=(const Bounds &other) const { return !(*this == other); }

    void inflate(double dx, double dy)
    {
        left -= dx;
        right += dx;
        top += dy;
        bottom -= dy;
    }
    void translate(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Keeps the size and moves the centre to (x, y).
    void centreAt(double x, double y) { translate(x - (left + right) / 2, y - (top + bottom) / 2); }
    // Widens to `w` and heightens to `h` where smaller, keeping the bottom-left corner.
    void growTo(double w, double h)
    {
        if (width() < w)
            right = left + w;
        if (height() < h)
            top = bottom + h;
    }
};

} // namespace plugin::logic
