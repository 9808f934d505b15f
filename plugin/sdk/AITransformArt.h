#pragma once

#include "plugin/sdk/AIRealMath.h"

// Moves, scales and turns art.

// What TransformArt changes: the objects, and the art inside groups.
constexpr std::int32_t kTransformObjects = 1;
constexpr std::int32_t kTransformChildren = 64;

constexpr const char *kAITransformArtSuite = "AI Transform Art Suite";

struct AITransformArtSuite
{
    AIErr (*TransformArt)(
        AIArtHandle art, AIRealMatrix *matrix, AIReal lineScale, std::int32_t flags);
};
