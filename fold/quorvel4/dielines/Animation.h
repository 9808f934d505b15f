#pragma once

#include <vector>

namespace dielines {

// One fold keyframe of a crease: the fold angle in degrees at a time of the fold animation.
struct Keyframe
{
    float time = 0.0f;
    float angle = 0.0f;
};

// The fold keyframes of one crease, sorted by time. Made together with its first keyframe, so
// it is never empty. Built during one generation, then only read (any thread).
struct Animation
{
    std::vector<Keyframe> keyframes; // ascending time

    // Time of the last keyframe.
    float duration() const;
    // Fold angle at time t: clamped to the first and last keyframe, linear in between.
    float angleAt(float t) const;
};

} // namespace dielines
