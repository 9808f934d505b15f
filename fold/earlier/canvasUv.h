#pragma once

#include "fold/engine/DieDrawing.h"

#include <glm/vec2.hpp>

namespace quorvel {

// Texture coordinates of a flat point on a canvas of `width` by `height` (same unit): u across,
// v from the top; 0 along an axis without extent, never a NaN.
glm::vec2 canvasUv(const Point2 &point, double width, double height);

} // namespace quorvel
