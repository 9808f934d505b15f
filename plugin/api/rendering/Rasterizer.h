#pragma once

#include "plugin/api/ArtSet.h"
#include "plugin/api/RasterArt.h"
#include "plugin/api/rendering/Bitmap.h"
#include "plugin/api/rendering/clampResolution.h"
#include "plugin/sdk/AIRaster.h"
#include "plugin/sdk/AIRasterize.h"
#include "protocol/messages.pb.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace api::rendering {

// One output of a render: its bitmap and the tile record through which the host copies
// pixels straight into it.
struct sRenderTarget
{
    std::shared_ptr<sBitmap> bitmap; // an sMask for a spot colour
    AITile tile;
    ai::UnicodeString name; // the spot colour's; empty for RGB
    AICustomColorHandle customColor = nullptr;
};

struct sRasterizerState
{
    sRenderPlan plan;
    std::shared_ptr<sRenderTarget> rgb;
    std::map<std::string, std::shared_ptr<sRenderTarget>> masks;
};

struct sRenderResult
{
    std::shared_ptr<sBitmap> rgb; // empty when nothing was rendered
    std::map<std::string, std::shared_ptr<sMask>> masks;
};

// A pixel rectangle of the plan; x1 and y1 exclusive.
struct sTile
{
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// The rasters of one tile, owned: removed from the document when released.
struct sTileRasters
{
    RasterArt rgb;
    std::map<std::string, RasterArt> channels; // by mask key
};

// Renders art into an RGB bitmap and one coverage mask per spot colour asked for, tile by
// tile on a temporary layer that is removed again, leaving no undo step. Main thread.
class Rasterizer
{
public:
    // `masks`: key to spot colour name; a name the document has no colour of gives no mask.
    // `rect` in pt; a negative width or height gives an empty result.
    sRenderResult render(const ArtSet &art, const quorvelProtocol::RenderParams &params,
        const std::map<std::string, ai::UnicodeString> &masks, const AIRealRect &rect) const;
};

void rasterizeTile(sRasterizerState &state, const ArtSet &art, const sTile &tile);
// The part of the plan's rectangle that a tile covers (pt).
AIRealRect tileArtRect(const sRenderPlan &plan, const sTile &tile);
// The channel rasters of the mask targets' spot colours, and the raster itself as RGB.
sTileRasters separateChannels(const sRasterizerState &state, RasterArt raster);
sRenderResult assembleTiles(const sRasterizerState &state);

} // namespace api::rendering
