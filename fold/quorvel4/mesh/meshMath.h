#pragma once

#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Rect.h"

#include <glm/vec2.hpp>

namespace dielines::mesh {

// Shared arithmetic of the animated mesh builders. Pure functions, any thread.

// A keyframe angle in degrees as radians, single precision, clamped to a half turn either way.
float clampedRadians(float degrees);

// Texture coordinates of a sheet point: u across the canvas, v growing opposite to y. An axis
// along which the canvas has no usable extent maps to 0, so the result is always finite.
glm::vec2 canvasUv(const Rect &canvas, const glm::vec2 &point);

// The skin bound wholly to one bone.
quorvel::VertexSkin singleBoneSkin(std::uint16_t bone);

} // namespace dielines::mesh
