#pragma once

#include "plugin/api/ArtBase.h"
#include "plugin/api/ArtSet.h"
#include "plugin/sdk/AIRaster.h"
#include "plugin/sdk/AIRasterize.h"

#include <vector>

namespace api {

// Raster art: what rasterising makes, its channels and its pixels. Main thread.
class RasterArt : public ArtBase<kRasterArt>
{
public:
    using ArtBase::ArtBase;

    void setOverprint();
    // Its pixel bounds are what the plug-in reads.
    AIRasterRecord record() const;
    ai::ColorSpace colorSpace() const;
    // The host's converted raster takes this one's place, and its ownership.
    void convertColors(ai::ColorSpaceFamily family, bool alpha);
    // One owned raster per channel, in the host's channel order.
    std::vector<RasterArt> splitChannels() const;
    // Copies `srcSlice` of the raster into `dstSlice` of the caller's tile.
    void copyToTile(const AISlice &srcSlice, AITile &tile, const AISlice &dstSlice) const;

    // An owned raster of the channel rasters, in list order.
    static RasterArt combineFromChannels(const std::vector<RasterArt> &channels);
    // The set's art inside `bounds` (pt) as a new owned raster placed by `paintOrder`.
    static RasterArt artFromRasterization(const ArtSet &art, const AIRasterizeSettings &settings,
        const AIRealRect &bounds, short paintOrder);
};

} // namespace api
