#pragma once

#include "plugin/sdk/AIArt.h"

#include <cstddef>

// Ordered sets of art handles, kept by the host until disposed.

typedef struct _t_AIArtSet *AIArtSet;

constexpr const char *kAIArtSetSuite = "AI Art Set Suite";

struct AIArtSetSuite
{
    AIErr (*NewArtSet)(AIArtSet *artSet);
    // Clears `artSet`.
    AIErr (*DisposeArtSet)(AIArtSet *artSet);
    AIErr (*CountArtSet)(AIArtSet artSet, std::size_t *count);
    AIErr (*IndexArtSet)(AIArtSet artSet, std::size_t index, AIArtHandle *art);
    // All art on the layer, its sublayers' included, in pre-order.
    AIErr (*LayerArtSet)(AILayerHandle layer, AIArtSet artSet);
    // Art already in the set is not added again.
    AIErr (*AddArtToArtSet)(AIArtSet artSet, AIArtHandle art);
    AIErr (*RemoveArtFromArtSet)(AIArtSet artSet, AIArtHandle art);
    // `dst`: the items of `src0`, then those of `src1` not in `src0`.
    AIErr (*UnionArtSet)(AIArtSet src0, AIArtSet src1, AIArtSet dst);
};
