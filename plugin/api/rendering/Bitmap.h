#pragma once

#include "plugin/sdk/AICustomColor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace api::rendering {

// 8-bit pixels, rows from top to bottom, the channel bytes of a pixel side by side. Plain
// memory: may be handed to another thread once rendered.
struct sBitmap
{
    virtual ~sBitmap() = default;

    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint64_t channels = 0; // bytes per pixel
    std::vector<std::uint8_t> pixels;

    std::uint64_t bytesPerRow() const { return width * channels; }
    // New bytes are 0.
    void resize(std::uint64_t newWidth, std::uint64_t newHeight)
    {
        width = newWidth;
        height = newHeight;
        pixels.resize(width * height * channels);
    }
    void resizeAndClear(std::uint64_t newWidth, std::uint64_t newHeight)
    {
        width = newWidth;
        height = newHeight;
        pixels.assign(width * height * channels, 0);
    }
    void fill(std::uint8_t value) { std::fill(pixels.begin(), pixels.end(), value); }
};

// The coverage of one spot colour, with the colour's RGB.
struct sMask : sBitmap
{
    sMask() { channels = 1; }

    std::shared_ptr<AIThreeColorStyle> tint;

    void reset()
    {
        width = 0;
        height = 0;
        pixels = {};
        tint.reset();
    }
};

} // namespace api::rendering
