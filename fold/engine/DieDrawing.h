#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// All drawing coordinates are points (1/72 inch) on the dieline's canvas.
using Point2 = glm::dvec2;

// One cubic Bezier segment; a straight line has its controls on it.
struct CubicSegment
{
    Point2 start { 0.0, 0.0 };
    Point2 control1 { 0.0, 0.0 };
    Point2 control2 { 0.0, 0.0 };
    Point2 end { 0.0, 0.0 };

    bool operator==(const CubicSegment &other) const
    {
        return start == other.start && control1 == other.control1 && control2 == other.control2
            && end == other.end;
    }
};

using Path = std::vector<CubicSegment>;

// One crease line: its fold angle in degrees (sign as drawn), name and fold-animation text
// (empty: the default animation). Creases are straight.
struct Fold
{
    double angle = 0.0;
    std::string name; // UTF-8
    std::string animation; // UTF-8
    Path segments;

    bool operator==(const Fold &other) const
    {
        return angle == other.angle && name == other.name && animation == other.animation
            && segments == other.segments;
    }
};

// A placement marker: where the pack's bottom, top, front or back is, with free parameters.
struct Anchor
{
    Point2 point { 0.0, 0.0 };
    std::string parameters; // UTF-8

    bool operator==(const Anchor &other) const
    {
        return point == other.point && parameters == other.parameters;
    }
};

// The engine's input: immutable once built, shared as std::shared_ptr<const DieDrawing>.
// The canvas spans (0, 0) to (width, height).
struct DieDrawing
{
    std::vector<Path> cuts;
    std::vector<Fold> folds;
    std::optional<Anchor> bottom;
    std::optional<Anchor> top;
    std::optional<Anchor> front;
    std::optional<Anchor> back;
    double width = 0.0;
    double height = 0.0;

    bool operator==(const DieDrawing &other) const
    {
        return cuts == other.cuts && folds == other.folds && bottom == other.bottom
            && top == other.top && front == other.front && back == other.back
            && width == other.width && height == other.height;
    }
};

} // namespace quorvel
