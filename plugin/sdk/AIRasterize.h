#pragma once

#include "plugin/sdk/AIArtSet.h"

// Turns art into raster art.

enum AIRasterizeType {
    kRasterizeRGB = 0,
    kRasterizeCMYK = 1,
    kRasterizeGrayscale = 2,
    kRasterizeBitmap = 3
};

struct AIRasterizeSettings
{
    AIRasterizeType type = kRasterizeGrayscale;
    AIReal resolution = 72; // pixels per inch
    short antialiasing = 1; // 0 none, 1 art-optimised, 2 type-optimised
    std::int32_t options = 0;
    std::int32_t ccoptions = 0; // colour-conversion options
    AIBoolean preserveSpotColors = kAIFalse;
};

constexpr const char *kAIRasterizeSuite = "AI Rasterize Suite";

struct AIRasterizeSuite
{
    // The union of the bounds of the set's art; the empty rectangle (left 1, top -1, right -1,
    // bottom 1) for an empty set.
    AIErr (*ComputeArtBounds)(AIArtSet artSet, AIRealRect *bounds, AIBoolean honorStrokes);
    // New raster art of the set's art inside `bounds`, placed by `paintOrder` relative to
    // `prep` (none: the current layer). `progress` may be null.
    AIErr (*Rasterize)(AIArtSet artSet, AIRasterizeSettings *settings, AIRealRect *bounds,
        short paintOrder, AIArtHandle prep, AIArtHandle *raster, void *progress);
    // Moves the edges outward onto the pixel grid of `resolution`.
    AIErr (*SnapRasterRectToPixelGrid)(AIRealRect *bounds, AIReal resolution);
};
