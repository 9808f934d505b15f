#include "fold/quorvel4/dielines/Animation.h"

#include <cmath>

namespace dielines {

float Animation::duration() const { return keyframes.empty() ? 0.0f : keyframes.back().time; }

float Animation::angleAt(float t) const
{
    if (keyframes.empty())
        return 0.0f;
    const Keyframe &first = keyframes.front();
    const Keyframe &last = keyframes.back();
    // A NaN time has no place on the time line; hold the start pose rather than poison the pose.
    if (std::isnan(t) || t <= first.time)
        return first.angle;
    if (t >= last.time)
        return last.angle;

    std::size_t k = 1;
    while (k < keyframes.size() && keyframes[k].time < t)
        ++k;
    const Keyframe &before = keyframes[k - 1];
    const Keyframe &after = keyframes[k];
    // before.time < t <= after.time, so the span is never zero here.
    const float w = (t - before.time) / (after.time - before.time);
    return (1.0f - w) * before.angle + w * after.angle;
}

} // namespace dielines
