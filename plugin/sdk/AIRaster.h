#pragma once

#include "plugin/sdk/AIArt.h"
#include "plugin/sdk/AIColorSpace.h"

// The pixels of raster art.

// A pixel rectangle: x from left to right, y from top (0) down; right and bottom exclusive.
struct AIRect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

struct AIRasterRecord
{
    AIRect bounds; // the pixels, from (0, 0)
    std::int32_t byteWidth = 0; // bytes of one row of one channel
    std::int16_t bitsPerPixel = 8; // of all channels together
    std::int16_t channels = 0;
};

// A box of pixels and channels: channels front (first) to back (exclusive).
struct AISlice
{
    std::int32_t front = 0;
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t back = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
};

constexpr int kMaxChannels = 8;

// The caller's memory that raster pixels are copied into: pixel (x, y) of `bounds`, channel c,
// is the byte at data + y * rowBytes + x * colBytes + channelInterleave[c]; planeBytes 0 means
// the channels are interleaved within each pixel.
struct AITile
{
    void *data = nullptr;
    AISlice bounds;
    std::int32_t rowBytes = 0;
    std::int32_t colBytes = 0;
    std::int32_t planeBytes = 0;
    std::int16_t channelInterleave[kMaxChannels] = {};
};

constexpr const char *kAIRasterSuite = "AI Raster Suite";

struct AIRasterSuite
{
    AIErr (*SetOverprint)(AIArtHandle raster, AIBoolean overprint);
    AIErr (*GetRasterInfo)(AIArtHandle raster, AIRasterRecord *info);
    AIErr (*GetColorSpaceInfo)(AIArtHandle raster, ai::ColorSpace &space);
    // A raster of the pixels converted to `space` takes the raster's place in the document;
    // the old handle is no longer valid.
    AIErr (*ConvertColors)(AIArtHandle raster, const ai::ColorSpace &space, AIArtHandle *converted);
    // One new raster per channel beside the raster, in channel order; the array is a block the
    // caller frees through the basic suite.
    AIErr (*SplitChannels)(AIArtHandle raster, AIArtHandle **channels, std::int32_t *count);
    // A new raster of the channels of the given single-channel rasters, in order.
    AIErr (*InterleaveChannels)(
        const AIArtHandle *channels, std::int32_t count, AIArtHandle *raster);
    // Copies the raster's pixels of `artSlice` into `workSlice` of the tile; the channels
    // copied are those both slices and the raster have.
    AIErr (*GetRasterTile)(
        AIArtHandle raster, const AISlice *artSlice, AITile *tile, const AISlice *workSlice);
};
