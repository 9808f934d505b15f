#pragma once

#include "plugin/sdk/AIArt.h"
#include "tools/fake_illustrator/Model.h"

#include <cstdint>
#include <set>

namespace fake_illustrator {

// The stand-in host's rasteriser: paints the chosen art of a document into pixels, back to
// front. What it draws, being no real renderer:
// - the fill of paths and compound paths (the compound's first path gives the paint), Béziers
//   flattened into 16 lines each, by the non-zero winding rule, a pixel taken when its centre
//   is inside, without antialiasing;
// - raster and placed art as a box of 50% gray over its bounds (the model keeps no image);
// - no strokes, no text; nothing hidden or on a hidden layer.
// Art is chosen by id; choosing a group or compound path chooses everything in it. The pixels
// are an RGB plane each for red, green and blue (white where nothing is painted) and, when spot
// colours are kept, one plane per spot colour painted, in order of first use: 255 × (1 − tint)
// where the spot colour covers, 0 elsewhere. A paint covers the spot planes beneath it.
// `rect` is in document points; the size in pixels is its size × resolution / 72, rounded.
sPixels paint(const sContent &content, const std::set<std::uint64_t> &chosen,
    const AIRealRect &rect, double resolution, bool keepSpots);

} // namespace fake_illustrator
