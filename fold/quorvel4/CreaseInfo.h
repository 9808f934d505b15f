#pragma once

#include <string>

namespace quorvel4 {

// What a crease edge of the planar graph keeps of the drawing's fold.
struct CreaseInfo
{
    double angle = 0.0; // degrees, sign as drawn
    std::string name; // UTF-8
    std::string animation; // UTF-8 fold-animation text

    bool operator==(const CreaseInfo &other) const
    {
        return angle == other.angle && name == other.name && animation == other.animation;
    }
};

} // namespace quorvel4
