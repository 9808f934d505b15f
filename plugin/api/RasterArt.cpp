/*
 * Makes raster art from an art set, converts it, splits it into channels, joins channels and
 * copies pixels out. Rasters made by rasterising, splitting or joining come back in owning
 * wrappers, which release them when dropped. convertColors() instead changes the wrapper in place
 * and keeps whatever ownership it had.
 */
#include "plugin/api/RasterArt.h"

#include "plugin/api/raiseOnError.h"
#include "plugin/host/Suites.h"

namespace api {

void RasterArt::setOverprint()
{
    raiseOnError(sAIRaster->SetOverprint(handle(), kAIFalse),
        "AIRasterSuite::SetOverprint() failed in RasterArt::setOverprint()");
}

AIRasterRecord RasterArt::record() const
{
    AIRasterRecord info;
    raiseOnError(sAIRaster->GetRasterInfo(handle(), &info),
        "AIRasterSuite::GetRasterInfo() failed in RasterArt::record(...)");
    return info;
}

ai::ColorSpace RasterArt::colorSpace() const
{
    ai::ColorSpace space;
    raiseOnError(sAIRaster->GetColorSpaceInfo(handle(), space),
        "AIRasterSuite::GetColorSpaceInfo() failed in RasterArt::colorSpace()");
    return space;
}

void RasterArt::convertColors(ai::ColorSpaceFamily family, bool alpha)
{
    AIArtHandle converted = nullptr;
    raiseOnError(sAIRaster->ConvertColors(handle(), ai::ColorSpace(family, alpha), &converted),
        "AIRasterSuite::ConvertColors() failed in RasterArt::convertColors()");
    // The old raster is gone with the conversion: nothing is left to release.
    const bool wasOwned = owned();
    // detach() clears the owned flag, which is why it is read beforehand. Calling reset() alone on
    // an owning wrapper would release the old handle, which is no longer valid after the
    // conversion.
    detach();
    reset(converted, wasOwned);
}

std::vector<RasterArt> RasterArt::splitChannels() const
{
    AIArtHandle *channels = nullptr;
    std::int32_t count = 0;
    raiseOnError(sAIRaster->SplitChannels(handle(), &channels, &count),
        "AIRasterSuite::SplitChannels() failed in RasterArt::splitChannels()");
    std::vector<RasterArt> result;
    result.reserve(std::size_t(count));
    // Each channel raster gets its owner before the array is freed, so if FreeBlock() fails and
    // throws, `result` still releases them. FreeBlock() gives back only the array of handles, not
    // the art.
    for (std::int32_t i = 0; i < count; ++i)
        result.emplace_back(channels[i], true);
    raiseOnError(sSPBasic->FreeBlock(channels),
        "SPBasicSuite::FreeBlock() failed in RasterArt::splitChannels()");
    return result;
}

void RasterArt::copyToTile(const AISlice &srcSlice, AITile &tile, const AISlice &dstSlice) const
{
    raiseOnError(sAIRaster->GetRasterTile(handle(), &srcSlice, &tile, &dstSlice),
        "AIRasterSuite::GetRasterTile(art) failed in RasterArt::copyToTile()");
}

RasterArt RasterArt::combineFromChannels(const std::vector<RasterArt> &channels)
{
    std::vector<AIArtHandle> handles;
    // The handles are only borrowed: the wrappers in `channels` keep their ownership.
    for (const RasterArt &channel : channels)
        handles.push_back(channel.handle());
    AIArtHandle combined = nullptr;
    raiseOnError(
        sAIRaster->InterleaveChannels(handles.data(), std::int32_t(handles.size()), &combined),
        "AIRasterSuite::InterleaveChannels() failed in RasterArt::combineFromChannels()");
    return RasterArt(combined, true);
}

RasterArt RasterArt::artFromRasterization(const ArtSet &art, const AIRasterizeSettings &settings,
    const AIRealRect &bounds, short paintOrder)
{
    // The host call takes pointers to both structures, so it works on copies and the caller's
    // values stay as they were.
    AIRasterizeSettings hostSettings = settings;
    AIRealRect hostBounds = bounds;
    AIArtHandle raster = nullptr;
    raiseOnError(sAIRasterize->Rasterize(art.handle(), &hostSettings, &hostBounds, paintOrder,
                     nullptr, &raster, nullptr),
        "AIRasterizeSuite::Rasterize() failed in RasterArt::artFromRasterization()");
    return RasterArt(raster, true);
}

} // namespace api
