#include "fold/quorvel4/mesh/meshMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dielines::mesh {

namespace {

constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kHalfTurn = 3.14159274f;

// 1 / extent, or 0 for a flat, empty, inverted or unbounded canvas axis.
float inverseExtent(float low, float high)
{
    const double extent = static_cast<double>(high) - static_cast<double>(low);
    if (!std::isgreater(extent, 0.0)
        || std::isgreater(extent, static_cast<double>(std::numeric_limits<float>::max()))
        || !std::isnormal(static_cast<float>(extent)))
        return 0.0f;
    return 1.0f / (high - low);
}

} // namespace

float clampedRadians(float degrees)
{
    const float radians = degrees * kDegreesToRadians;
    if (std::isnan(radians))
        return 0.0f;
    return std::clamp(radians, -kHalfTurn, kHalfTurn);
}

glm::vec2 canvasUv(const Rect &canvas, const glm::vec2 &point)
{
    const float inverseWidth = inverseExtent(canvas.min.x, canvas.max.x);
    const float inverseHeight = inverseExtent(canvas.min.y, canvas.max.y);
    const float u = inverseWidth == 0.0f ? 0.0f : (point.x - canvas.min.x) * inverseWidth;
    const float v = inverseHeight == 0.0f ? 0.0f : (point.y - canvas.min.y) * inverseHeight;
    return {u, 1.0f - v};
}

quorvel::VertexSkin singleBoneSkin(std::uint16_t bone)
{
    quorvel::VertexSkin skin;
    skin.bones = {bone, 0, 0, 0};
    skin.weights = {1.0f, 0.0f, 0.0f, 0.0f};
    return skin;
}

} // namespace dielines::mesh
