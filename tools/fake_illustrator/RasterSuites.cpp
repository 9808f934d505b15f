/*
 * Renders chosen art into pixels and serves those pixels through C function tables. Each call
 * first reports to the host by name, and the host can make it fail there. Rasterising paints the
 * art of a set, places a new raster in the tree and stores the pixels under the raster's id; the
 * raster calls then find them by that id to describe, convert, split, join or copy them out.
 * Pixels are one byte per channel, one plane per channel, with a colorant name at the same index
 * as its plane.
 */
#include "tools/fake_illustrator/RasterSuites.h"

#include "plugin/sdk/AIRaster.h"
#include "plugin/sdk/AIRasterize.h"
#include "tools/fake_illustrator/ArtTree.h"
#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The C faces of the rasterize and raster suites. Raster art the host made keeps its pixels
// with the host (Host::pixels); raster art of a fixture has none, and the raster suite refuses
// it as it refuses any handle that is not raster art with pixels.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }

// Runs `body` on the set's handles once the host has let the call through. The set is checked
// before the document, so a bad set gives kBadParameterErr even when no document is open.
template <typename Body> AIErr withSet(const char *function, AIArtSet set, Body body)
{
    if (AIErr error = host().enter(function))
        return error;
    std::vector<AIArtHandle> *items = host().artSet(set);
    if (!items)
        return kBadParameterErr;
    sDocument *document = host().currentDocument();
    return document ? body(*items, *document) : kNoDocumentErr;
}

// AI Rasterize Suite

AIErr computeArtBounds(AIArtSet set, AIRealRect *bounds, AIBoolean)
{
    return withSet("AIRasterizeSuite::ComputeArtBounds", set,
        [&](std::vector<AIArtHandle> &items, sDocument &document) {
            ArtTree &tree = host().artTree(document);
            // An inside-out rectangle, left 1 beyond right -1 and top -1 below bottom 1, stands
            // for no area yet; an empty set returns it unchanged.
            AIRealRect result { 1, -1, -1, 1 };
            for (AIArtHandle art : items) {
                const auto node = tree.node(art);
                if (!node)
                    return kBadParameterErr;
                result = unite(result, tree.bounds(*node));
            }
            *bounds = result;
            return kNoErr;
        });
}

// RGB only, with the spot colours kept when asked; settings other than the type and the
// resolution make no difference here.
AIErr rasterize(AIArtSet set, AIRasterizeSettings *settings, AIRealRect *bounds, short paintOrder,
    AIArtHandle prep, AIArtHandle *raster, void *)
{
    return withSet("AIRasterizeSuite::Rasterize", set,
        [&](std::vector<AIArtHandle> &items, sDocument &document) {
            // The negated test also refuses a NaN resolution. Top may not be below bottom, as y
            // grows upwards; a rectangle without width or height passes this check.
            if (settings->type != kRasterizeRGB || !(settings->resolution > 0)
                || bounds->right < bounds->left || bounds->top < bounds->bottom)
                return kBadParameterErr;
            std::set<std::uint64_t> chosen;
            for (AIArtHandle art : items) {
                if (!host().artTree(document).node(art))
                    return kBadParameterErr;
                chosen.insert(ArtTree::id(art));
            }
            sPixels pixels = paint(document.content, chosen, *bounds, settings->resolution,
                settings->preserveSpotColors != kAIFalse);
            // Over the limit the picture is painted again with nothing chosen, which gives a white
            // RGB raster of the same size without spot planes, not an error. The longer side
            // counts: with a limit of 1000, 1200 × 300 is over and 1000 × 1000 is not. A limit of
            // 0 or less turns this off.
            const int limit = host().largestRaster();
            if (limit > 0 && std::max(pixels.width, pixels.height) > limit)
                pixels = paint(document.content, {}, *bounds, settings->resolution, false);
            host().rasterSizes().emplace_back(pixels.width, pixels.height);
            sArt made;
            made.type = sArt::Raster;
            made.id = host().newId();
            made.name = "";
            made.bounds = { bounds->left, bounds->top, bounds->right, bounds->bottom };
            // An id of 0 means the raster was not placed; the pixels are stored only after that
            // check, so none are kept for art outside the tree.
            const std::uint64_t id = host().artTree(document).place(made, paintOrder, prep);
            if (!id)
                return kBadParameterErr;
            host().setPixels(id, std::move(pixels));
            *raster = ArtTree::artHandle(id);
            return kNoErr;
        });
}

// Grows the rectangle outwards to whole pixels, counted from the document origin. At a resolution
// of 144, k is 2 pixels per point: a left edge of 10.3 is 20.6 pixels, floored to 20, or 10
// points; a right edge of 20.3 is 40.6, raised to 41, or 20.5 points. Top is raised and bottom
// floored because y grows upwards.
AIErr snapRasterRectToPixelGrid(AIRealRect *bounds, AIReal resolution)
{
    if (AIErr error = host().enter("AIRasterizeSuite::SnapRasterRectToPixelGrid"))
        return error;
    if (!(resolution > 0))
        return kBadParameterErr;
    const double k = resolution / 72;
    *bounds = { std::floor(bounds->left * k) / k, std::ceil(bounds->top * k) / k,
        std::ceil(bounds->right * k) / k, std::floor(bounds->bottom * k) / k };
    return kNoErr;
}

const AIRasterizeSuite kRasterize { computeArtBounds, rasterize, snapRasterRectToPixelGrid };

// AI Raster Suite

// Calls `body` with the raster's node and pixels.
template <typename Body> AIErr withRaster(const char *function, AIArtHandle art, Body body)
{
    if (AIErr error = host().enter(function))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    auto node = host().artTree(*document).node(art);
    const sPixels *pixels = host().pixels(ArtTree::id(art));
    if (!node || !node->art || node->art->type != sArt::Raster || !pixels)
        return kBadParameterErr;
    // `body` gets the host's stored pixels by reference, so it must not read them after taking
    // them out of the host.
    return body(*node, *pixels, *document);
}

// New raster art above `beside` holding `pixels`.
AIArtHandle addRaster(sDocument &document, AIArtHandle beside, sPixels pixels)
{
    // `beside` must be art in the document, as its bounds are read without a check; the new raster
    // shares them, whatever the size of `pixels`.
    ArtTree &tree = host().artTree(document);
    sArt made;
    made.type = sArt::Raster;
    made.id = host().newId();
    made.bounds = tree.node(beside)->art->bounds;
    const std::uint64_t id = tree.place(made, kPlaceAbove, beside);
    host().setPixels(id, std::move(pixels));
    return ArtTree::artHandle(id);
}

AIErr setOverprint(AIArtHandle raster, AIBoolean)
{
    return withRaster("AIRasterSuite::SetOverprint", raster,
        [](ArtTree::sNode &, const sPixels &, sDocument &) { return kNoErr; });
}

AIErr getRasterInfo(AIArtHandle raster, AIRasterRecord *info)
{
    return withRaster("AIRasterSuite::GetRasterInfo", raster,
        [&](ArtTree::sNode &, const sPixels &pixels, sDocument &) {
            *info = AIRasterRecord();
            info->bounds = { 0, 0, pixels.width, pixels.height };
            // One plane's row takes a byte per pixel, so byteWidth ignores the number of channels
            // while bitsPerPixel counts them all: a raster 200 pixels wide with red, green, blue
            // and two spots gives 200, 5 channels and 40 bits.
            info->byteWidth = pixels.width;
            info->channels = std::int16_t(pixels.planes.size());
            info->bitsPerPixel = std::int16_t(8 * pixels.planes.size());
            return kNoErr;
        });
}

AIErr getColorSpaceInfo(AIArtHandle raster, ai::ColorSpace &space)
{
    return withRaster("AIRasterSuite::GetColorSpaceInfo", raster,
        [&](ArtTree::sNode &, const sPixels &pixels, sDocument &) {
            space = ai::ColorSpace(ai::ColorSpaceFamily(pixels.family), false);
            // The spot colourants: all of a separation's, those after red, green and blue of
            // a DeviceN raster.
            const std::size_t first = pixels.family == ai::kDeviceNFamily ? 3 : 0;
            // Stays empty for the RGB and gray families. Red, Green, Blue and one spot in a
            // DeviceN raster give just the spot's name.
            std::vector<ai::UnicodeString> names;
            if (pixels.family == ai::kDeviceNFamily || pixels.family == ai::kSeparationFamily) {
                for (std::size_t i = first; i < pixels.colorants.size(); ++i)
                    names.push_back(ai::UnicodeString::FromUTF8(pixels.colorants[i]));
            }
            space.SetColorantNames(std::move(names));
            return kNoErr;
        });
}

// To RGB without alpha only, from rasters that have red, green and blue planes.
AIErr convertColors(AIArtHandle raster, const ai::ColorSpace &space, AIArtHandle *converted)
{
    return withRaster("AIRasterSuite::ConvertColors", raster,
        [&](ArtTree::sNode &node, const sPixels &pixels, sDocument &) {
            const bool hasRgb
                = pixels.family == ai::kRGBFamily || pixels.family == ai::kDeviceNFamily;
            if (space.GetFamily() != ai::kRGBFamily || space.HasAlpha() || !hasRgb)
                return kBadParameterErr;
            // The converted raster takes the old one's place under a new id.
            const std::uint64_t old = node.art->id;
            sPixels rgb = host().takePixels(old);
            rgb.family = ai::kRGBFamily;
            // Cuts names and planes alike, so that their indexes keep matching: five of each
            // become the first three.
            rgb.colorants.resize(3);
            rgb.planes.resize(3);
            // Handles are made from ids, so the one passed in no longer names this art and the
            // caller must go on with `converted`. The art keeps its bounds and its place in the
            // tree.
            node.art->id = host().newId();
            host().setPixels(node.art->id, std::move(rgb));
            *converted = ArtTree::artHandle(node.art->id);
            return kNoErr;
        });
}

AIErr splitChannels(AIArtHandle raster, AIArtHandle **channels, std::int32_t *count)
{
    return withRaster("AIRasterSuite::SplitChannels", raster,
        [&](ArtTree::sNode &, const sPixels &pixels, sDocument &document) {
            // The raster's pixels stay where they are while channel rasters join the host.
            const sPixels &source = pixels;
            std::vector<AIArtHandle> made;
            for (std::size_t i = 0; i < source.planes.size(); ++i) {
                sPixels channel;
                channel.width = source.width;
                channel.height = source.height;
                // The first three planes of an RGB or DeviceN raster become gray channels, others
                // separations: four DeviceN planes give three gray and one separation.
                const bool process = i < 3
                    && (source.family == ai::kRGBFamily || source.family == ai::kDeviceNFamily);
                channel.family = process ? ai::kGrayFamily : ai::kSeparationFamily;
                // The name travels with the channel; interleaveChannels recognises red, green and
                // blue by it.
                channel.colorants = { source.colorants[i] };
                channel.planes.push_back(source.planes[i]);
                made.push_back(addRaster(document, raster, std::move(channel)));
            }
            *count = std::int32_t(made.size());
            *channels
                = static_cast<AIArtHandle *>(host().newBlock(made.size() * sizeof(AIArtHandle)));
            std::copy(made.begin(), made.end(), *channels);
            return kNoErr;
        });
}

AIErr interleaveChannels(const AIArtHandle *channels, std::int32_t count, AIArtHandle *raster)
{
    if (AIErr error = host().enter("AIRasterSuite::InterleaveChannels"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    if (count < 1)
        return kBadParameterErr;
    sPixels combined;
    for (std::int32_t i = 0; i < count; ++i) {
        const sPixels *channel = host().pixels(ArtTree::id(channels[i]));
        // Each channel needs exactly one plane. The first sets the size and the rest must match
        // it; nothing joins the document until all have passed.
        if (!channel || channel->planes.size() != 1
            || (i > 0 && (channel->width != combined.width || channel->height != combined.height)))
            return kBadParameterErr;
        combined.width = channel->width;
        combined.height = channel->height;
        combined.colorants.push_back(channel->colorants[0]);
        combined.planes.push_back(channel->planes[0]);
    }
    const bool rgb = count >= 3 && combined.colorants[0] == "Red"
        && combined.colorants[1] == "Green" && combined.colorants[2] == "Blue";
    // Red, green and blue alone make RGB, and with a fourth channel DeviceN; otherwise a single
    // channel makes a separation and two make DeviceN.
    combined.family = rgb ? (count == 3 ? ai::kRGBFamily : ai::kDeviceNFamily)
                          : (count == 1 ? ai::kSeparationFamily : ai::kDeviceNFamily);
    *raster = addRaster(*document, channels[0], std::move(combined));
    return kNoErr;
}

// Right and bottom are exclusive, so an empty slice passes, even at the edge. Depth is checked
// only for order, since getRasterTile cuts the channel count to the planes there are.
bool within(const AISlice &s, std::int32_t width, std::int32_t height)
{
    return s.left >= 0 && s.top >= 0 && s.left <= s.right && s.top <= s.bottom && s.right <= width
        && s.bottom <= height && s.front >= 0 && s.front <= s.back;
}

AIErr getRasterTile(
    AIArtHandle raster, const AISlice *artSlice, AITile *tile, const AISlice *workSlice)
{
    return withRaster("AIRasterSuite::GetRasterTile", raster,
        [&](ArtTree::sNode &, const sPixels &pixels, sDocument &) {
            const AISlice &a = *artSlice;
            const AISlice &w = *workSlice;
            const AISlice &t = tile->bounds;
            // The work slice is moved to the tile's own origin: with a tile from 100 to 164
            // across, a slice from 110 to 120 becomes 10 to 20 within a width of 64. Both slices
            // must have the same size, as nothing is scaled.
            if (!within(a, pixels.width, pixels.height)
                || !within({ w.front, w.top - t.top, w.left - t.left, w.back, w.bottom - t.top,
                               w.right - t.left },
                    t.right - t.left, t.bottom - t.top)
                || a.right - a.left != w.right - w.left || a.bottom - a.top != w.bottom - w.top)
                return kBadParameterErr;
            // Takes the smallest count: slices five deep on a raster of four planes copy four. A
            // start past the last plane gives zero or less, so the loop copies nothing and the
            // call succeeds.
            const std::int32_t channels = std::min({ a.back - a.front, w.back - w.front,
                std::int32_t(pixels.planes.size()) - a.front, std::int32_t(kMaxChannels) });
            auto *data = static_cast<std::uint8_t *>(tile->data);
            for (std::int32_t c = 0; c < channels; ++c) {
                const auto &plane = pixels.planes[std::size_t(a.front + c)];
                // Fits both separate planes and interleaved pixels. For interleaved RGB with
                // planeBytes 0, colBytes 3 and channelInterleave 0, 1, 2, the second channel has
                // offset 1, so pixel x of a row lands 3x + 1 bytes from the slice's left edge.
                const std::ptrdiff_t offset = std::ptrdiff_t(w.front + c) * tile->planeBytes
                    + tile->channelInterleave[w.front + c];
                for (std::int32_t y = 0; y < a.bottom - a.top; ++y) {
                    const std::uint8_t *from = plane.data()
                        + std::size_t(a.top + y) * std::size_t(pixels.width) + std::size_t(a.left);
                    std::uint8_t *to = data + std::ptrdiff_t(w.top - t.top + y) * tile->rowBytes
                        + std::ptrdiff_t(w.left - t.left) * tile->colBytes + offset;
                    const std::int32_t n = a.right - a.left;
                    // Adjacent bytes can be copied as one run; otherwise each pixel is stepped by
                    // colBytes, leaving the bytes between untouched.
                    if (tile->colBytes == 1) {
                        std::memcpy(to, from, std::size_t(n));
                    } else {
                        for (std::int32_t x = 0; x < n; ++x)
                            to[std::ptrdiff_t(x) * tile->colBytes] = from[x];
                    }
                }
            }
            return kNoErr;
        });
}

const AIRasterSuite kRaster { setOverprint, getRasterInfo, getColorSpaceInfo, convertColors,
    splitChannels, interleaveChannels, getRasterTile };

} // namespace

const void *rasterizeSuite() { return &kRasterize; }
const void *rasterSuite() { return &kRaster; }

} // namespace fake_illustrator
