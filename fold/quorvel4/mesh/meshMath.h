#pragma once

#include "fold/engine/Snapshot.h"

namespace dielines::mesh {

// Shared arithmetic of the animated mesh builders. Pure functions, any thread.

// A keyframe angle in degrees as radians, single precision, clamped to a half turn either way.
float clampedRadians(float degrees);

// The skin bound wholly to one bone.
quorvel::VertexSkin singleBoneSkin(std::uint16_t bone);

} // namespace dielines::mesh
