#pragma once

#include "plugin/sdk/AIRasterize.h"

#include <cstdint>

namespace api::rendering {

struct sRenderPlan
{
    double resolution = 0; // pixels per inch
    std::int32_t width = 0; // pixels
    std::int32_t height = 0;
    AIRealRect rect; // pt
    std::int32_t tileWidth = 0;
    std::int32_t tileHeight = 0;
    bool antialiasing = false;
    AIRasterizeSettings settings;
};

// The resolution and pixel size for `rect` (pt) within the request's resolution `dpi` (pixels
// per inch) and largest edge `maxSize` (pixels), and the rectangle to use; the form depends on
// the host the build is for.
sRenderPlan clampResolution(const AIRealRect &rect, double dpi, double maxSize);

} // namespace api::rendering
