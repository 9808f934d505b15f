#include "fold/earlier/canvasUv.h"

#include <cmath>

namespace quorvel {

glm::vec2 canvasUv(const Point2 &point, double width, double height)
{
    // A canvas without extent along an axis maps that axis to 0 instead of dividing by it.
    const bool across = std::isfinite(width) && width > 0.0;
    const bool down = std::isfinite(height) && height > 0.0;
    return { across ? float(point.x / width) : 0.0f,
        down ? float((height - point.y) / height) : 0.0f };
}

} // namespace quorvel
