#pragma once

#include "plugin/sdk/AIArtSet.h"

// Turns art into raster art.

constexpr const char *kAIRasterizeSuite = "AI Rasterize Suite";

struct AIRasterizeSuite
{
    // The union of the bounds of the set's art; the empty rectangle (left 1, top -1, right -1,
    // bottom 1) for an empty set.
    AIErr (*ComputeArtBounds)(AIArtSet artSet, AIRealRect *bounds, AIBoolean honorStrokes);
};
