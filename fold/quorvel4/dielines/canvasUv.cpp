/*
 * Scales a point by the inverse canvas extent on each axis and then flips v: a canvas from (0, 0)
 * to (200, 100) sends (50, 25) to (0.25, 0.75).
 */
#include "fold/quorvel4/dielines/canvasUv.h"

#include <cmath>
#include <limits>

namespace dielines {
namespace {

// 1 / extent, or 0 for an axis without usable extent.
float inverseExtent(float low, float high)
{
    // Taken in double because the float difference of two finite bounds can overflow to infinity.
    const double extent = static_cast<double>(high) - static_cast<double>(low);
    if (!std::isgreater(extent, 0.0)
        || std::isgreater(extent, static_cast<double>(std::numeric_limits<float>::max()))
        || !std::isnormal(static_cast<float>(extent)))
        return 0.0f;
    return 1.0f / (high - low);
}

} // namespace

glm::vec2 canvasUv(const Rect &canvas, const glm::vec2 &point)
{
    const float inverseWidth = inverseExtent(canvas.min.x, canvas.max.x);
    const float inverseHeight = inverseExtent(canvas.min.y, canvas.max.y);
    const float u = inverseWidth == 0.0f ? 0.0f : (point.x - canvas.min.x) * inverseWidth;
    const float v = inverseHeight == 0.0f ? 0.0f : (point.y - canvas.min.y) * inverseHeight;
    return { u, 1.0f - v };
}

} // namespace dielines
