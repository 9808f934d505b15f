#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel4 {

// One turn of the folded model about a model axis (right-hand rule).
struct AnchorRotation
{
    std::int32_t axis = 0; // 0 x, 1 y, 2 z; anything else acts as x
    double angle = 0.0; // radians
};

// Applied in list order: the first rotation acts first on the model.
using AnchorRotations = std::vector<AnchorRotation>;

// Appends the rotations written in an anchor's parameters text: pairs of an axis token ("rx",
// "ry", "rz", any case) and an angle in degrees, separated by any white space. Tokens outside a
// pair are ignored; an angle of 0, or one that is not a finite number, adds nothing. Never
// throws: the text is free user input. Any thread.
void parseAnchorRotations(AnchorRotations &rotations, const std::string &text);

} // namespace quorvel4
