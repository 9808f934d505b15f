/*
 * Turns keyframe angles into bounded radians and fills four-slot skins whose unused slots carry
 * weight 0.
 */
#include "fold/quorvel4/mesh/meshMath.h"

#include <algorithm>
#include <cmath>

namespace dielines::mesh {

namespace {

constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kHalfTurn = 3.14159274f;

} // namespace

float clampedRadians(float degrees)
{
    const float radians = degrees * kDegreesToRadians;
    // A NaN would pass through std::clamp, whose comparisons are both false for it.
    if (std::isnan(radians))
        return 0.0f;
    return std::clamp(radians, -kHalfTurn, kHalfTurn);
}

quorvel::VertexSkin singleBoneSkin(std::uint16_t bone)
{
    quorvel::VertexSkin skin;
    skin.bones = { bone, 0, 0, 0 };
    skin.weights = { 1.0f, 0.0f, 0.0f, 0.0f };
    return skin;
}

} // namespace dielines::mesh
