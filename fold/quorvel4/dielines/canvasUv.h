#pragma once

#include "fold/quorvel4/dielines/Rect.h"

#include <glm/vec2.hpp>

namespace dielines {

// Texture coordinates of a sheet point: u across the canvas, v growing opposite to y. An axis
// along which the canvas has no usable extent (flat, empty, inverted or unbounded) maps to 0, so
// the result is always finite.
glm::vec2 canvasUv(const Rect &canvas, const glm::vec2 &point);

} // namespace dielines
