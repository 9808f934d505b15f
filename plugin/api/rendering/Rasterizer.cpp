/*
 * Renders an art set into one RGB bitmap and a mask for each requested spot colour that is found.
 * render() fixes the plan, allocates the targets at full size and walks the area in square tiles.
 * For each tile, rasterizeTile() has the host rasterise the art there, separateChannels() picks
 * out the spot channels and converts the raster to RGB, and the pixels are copied to the tile's
 * offset. assembleTiles() then hands over the same bitmaps without copying. sRasterizerState
 * carries the plan and targets through these steps.
 */
#include "plugin/api/rendering/Rasterizer.h"

#include "plugin/Log.h"
#include "plugin/api/makeModificationScope.h"
#include "plugin/api/raiseOnError.h"
#include "plugin/aux/colors.h"
#include "plugin/aux/text.h"
#include "plugin/host/Suites.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace api::rendering {

namespace {

// The raster type, antialiasing and option bits every tile is rasterised with.
constexpr std::int16_t kAntialiasOn = 2;
constexpr std::int32_t kRasterizeOptions = 0x201;

std::shared_ptr<sRenderTarget> makeTarget(
    std::shared_ptr<sBitmap> bitmap, std::int32_t width, std::int32_t height, std::uint8_t initial)
{
    auto target = std::make_shared<sRenderTarget>();
    // Allocated once at its final size: tiles are copied straight into it.
    bitmap->width = std::uint64_t(width);
    bitmap->height = std::uint64_t(height);
    bitmap->pixels.assign(bitmap->width * bitmap->height * bitmap->channels, initial);
    target->bitmap = std::move(bitmap);
    AITile &tile = target->tile;
    const auto channels = std::int32_t(target->bitmap->channels);
    // The tile keeps a raw pointer into `pixels`, so the vector must not be resized while tiles
    // are being written. At 10 pixels wide with 3 channels a row takes 30 bytes, and pixel (2, 1)
    // starts at byte 36.
    tile.data = target->bitmap->pixels.data();
    tile.bounds = { 0, 0, 0, channels, height, width };
    tile.rowBytes = width * channels;
    tile.colBytes = channels;
    tile.planeBytes = 0;
    for (std::int16_t c = 0; c < channels; ++c)
        tile.channelInterleave[c] = c;
    return target;
}

bool sameNameIgnoringCase(const ai::UnicodeString &a, const ai::UnicodeString &b)
{
    // Equal length turns the containment test into a whole-name match: "Dark Red" contains "Red",
    // but 8 and 3 characters differ.
    return a.length() == b.length() && aux::containsIgnoreCase(a, b);
}

// The layer the tiles are rasterised on; removed again however the render ends.
class TemporaryLayer
{
public:
    TemporaryLayer()
    {
        raiseOnError(sAILayer->InsertLayerAtArt(nullptr, kPlaceAboveAll, &m_layer),
            "AILayerSuite::InsertLayerAtArt() failed in Rasterizer::render(...)");
    }
    ~TemporaryLayer()
    {
        if (const AIErr error = sAILayer->DeleteLayer(m_layer)) {
            plugin::log::error() << PluginException(
                error, "AILayerSuite::DeleteLayer() failed in Rasterizer::render(...)")
                                        .message();
        }
    }
    TemporaryLayer(const TemporaryLayer &) = delete;
    TemporaryLayer &operator=(const TemporaryLayer &) = delete;

private:
    AILayerHandle m_layer = nullptr;
};

// Returning `b` itself at 1 keeps rounding out of the far edge, so the last tile ends exactly on
// the rectangle.
double lerp(double a, double b, double t) { return t == 1 ? b : a + t * (b - a); }

} // namespace

sRenderResult Rasterizer::render(const ArtSet &art, const quorvelProtocol::RenderParams &params,
    const std::map<std::string, ai::UnicodeString> &masks, const AIRealRect &rect) const
{
    // Declared before the temporary layer and so destroyed after it: the layer is both inserted
    // and deleted within this scope.
    const auto scope = makeModificationScope(false);
    if (rect.right - rect.left < 0 || rect.top - rect.bottom < 0)
        return {};
    // A slice of 0 pixels would never end the tiling.
    if (params.slicesize() == 0)
        throw std::runtime_error("Rasterizer::render(): the slice size is 0");

    sRasterizerState state;
    state.plan = clampResolution(rect, params.dpi(), params.maxsize());
    sRenderPlan &plan = state.plan;
    plan.tileWidth = plan.tileHeight = std::int32_t(std::min<std::uint32_t>(
        params.slicesize(), std::uint32_t(std::numeric_limits<std::int32_t>::max())));
    plan.antialiasing = params.antialiasing();
    plan.settings.type = kRasterizeRGB;
    plan.settings.resolution = plan.resolution;
    plan.settings.antialiasing = params.antialiasing() ? kAntialiasOn : 0;
    plan.settings.options = kRasterizeOptions;
    plan.settings.ccoptions = 0;
    plan.settings.preserveSpotColors = kAITrue;

    auto rgb = std::make_shared<sBitmap>();
    rgb->channels = 3;
    // Tiles without art are skipped and keep their initial bytes: 255, white, here and 0, no
    // coverage, in the masks.
    state.rgb = makeTarget(rgb, plan.width, plan.height, 255);
    for (const auto &[key, name] : masks) {
        AICustomColorHandle color = aux::spotColorByName(name, true);
        // A name without a colour gets no target, so its key is missing from the result.
        if (!color)
            continue;
        auto mask = std::make_shared<sMask>();
        mask->tint = std::make_shared<AIThreeColorStyle>(aux::customColorToRgb(color));
        auto target = makeTarget(mask, plan.width, plan.height, 0);
        target->name = name;
        target->customColor = color;
        state.masks[key] = std::move(target);
    }

    AILayerHandle current = nullptr;
    raiseOnError(sAILayer->GetCurrentLayer(&current),
        "AILayerSuite::GetCurrentLayer() failed in Rasterizer::render(...)");
    const TemporaryLayer layer;
    // In 64 bits because x0 + slice can pass the 32-bit limit when the slice size is huge. A width
    // of 1000 with slices of 400 gives columns 0-400, 400-800 and 800-1000.
    const std::int64_t slice = plan.tileWidth;
    const std::int64_t width = plan.width;
    const std::int64_t height = plan.height;
    for (std::int64_t y0 = 0; y0 < height; y0 += slice) {
        for (std::int64_t x0 = 0; x0 < width; x0 += slice) {
            rasterizeTile(state, art,
                { std::int32_t(x0), std::int32_t(y0), std::int32_t(std::min(x0 + slice, width)),
                    std::int32_t(std::min(y0 + slice, height)) });
        }
    }
    if (current) {
        raiseOnError(sAILayer->SetCurrentLayer(current),
            "AILayerSuite::SetCurrentLayer() failed in Rasterizer::render(...)");
    }
    return assembleTiles(state);
}

// Maps pixel edges to art coordinates, where y grows upwards while pixel rows run down. With left
// 100, right 300, top 50, bottom -50 and a plan of 400 x 200 pixels, the tile x 200-400, y 0-100
// gives left 200, top 50, right 300, bottom 0. Neighbouring tiles compute their shared edge from
// the same fraction, so they meet exactly.
AIRealRect tileArtRect(const sRenderPlan &plan, const sTile &tile)
{
    const AIRealRect &r = plan.rect;
    const double w = plan.width;
    const double h = plan.height;
    return { lerp(r.left, r.right, tile.x0 / w), lerp(r.top, r.bottom, tile.y0 / h),
        lerp(r.left, r.right, tile.x1 / w), lerp(r.top, r.bottom, tile.y1 / h) };
}

void rasterizeTile(sRasterizerState &state, const ArtSet &art, const sTile &tile)
{
    const AIRealRect rect = tileArtRect(state.plan, tile);
    const ArtSet subset
        = art.subsetForBounds(plugin::logic::Bounds(rect.left, rect.top, rect.right, rect.bottom));
    if (subset.count() == 0)
        return;
    RasterArt raster
        = RasterArt::artFromRasterization(subset, state.plan.settings, rect, kPlaceAboveAll);
    raster.setOverprint();
    const sTileRasters rasters = separateChannels(state, std::move(raster));

    const AIRect pixels = rasters.rgb.record().bounds;
    // The host's raster may differ from the tile in size, so the smaller extent is copied. For a
    // tile 400 wide, a raster of 401 loses its last column, and one of 399 leaves the tile's last
    // column at its initial value.
    const std::int32_t cw = std::min(pixels.right - pixels.left, tile.x1 - tile.x0);
    const std::int32_t ch = std::min(pixels.bottom - pixels.top, tile.y1 - tile.y0);
    const AISlice source { 0, pixels.top, pixels.left, 3, pixels.top + ch, pixels.left + cw };
    const AISlice destination { 0, tile.y0, tile.x0, 3, tile.y0 + ch, tile.x0 + cw };
    rasters.rgb.copyToTile(source, state.rgb->tile, destination);
    for (const auto &[key, channel] : rasters.channels)
        channel.copyToTile(source, state.masks.at(key)->tile, destination);
}

sTileRasters separateChannels(const sRasterizerState &state, RasterArt raster)
{
    sTileRasters result;
    if (!state.masks.empty()) {
        std::vector<RasterArt> channels = raster.splitChannels();
        std::size_t kept = 0;
        // Channels not kept are removed from the document with the vector.
        for (RasterArt &channel : channels) {
            if (kept >= state.masks.size())
                break;
            const ai::ColorSpace space = channel.colorSpace();
            // Only a separation with exactly one spot component can match a mask; other channels
            // are passed over.
            if (space.GetFamily() != ai::kSeparationFamily || space.GetNumSpotComponents() != 1)
                continue;
            for (const auto &[key, target] : state.masks) {
                if (sameNameIgnoringCase(space.GetColorantNames().front(), target->name)) {
                    result.channels[key] = std::move(channel);
                    ++kept;
                    break;
                }
            }
        }
    }
    // Comes after the split, because an RGB raster no longer has spot channels to pick out.
    raster.convertColors(ai::kRGBFamily, false);
    result.rgb = std::move(raster);
    return result;
}

sRenderResult assembleTiles(const sRasterizerState &state)
{
    sRenderResult result;
    result.rgb = state.rgb->bitmap;
    // The downcast holds because render() puts only sMask bitmaps into state.masks. The shared
    // pointers keep the pixels alive after the state is gone.
    for (const auto &[key, target] : state.masks)
        result.masks[key] = std::static_pointer_cast<sMask>(target->bitmap);
    return result;
}

} // namespace api::rendering
