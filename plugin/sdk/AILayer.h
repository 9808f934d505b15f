#pragma once

#include "plugin/sdk/AIArt.h"

// The layers of the current document, top-level and nested.

constexpr const char *kAILayerSuite = "AI Layer Suite";

struct AILayerSuite
{
    AIErr (*GetLayerTitle)(AILayerHandle layer, ai::UnicodeString &title);
    AIErr (*SetLayerTitle)(AILayerHandle layer, const ai::UnicodeString &title);
    AIErr (*GetLayerVisible)(AILayerHandle layer, AIBoolean *visible);
    AIErr (*SetLayerVisible)(AILayerHandle layer, AIBoolean visible);
    AIErr (*GetLayerEditable)(AILayerHandle layer, AIBoolean *editable);
    AIErr (*SetLayerEditable)(AILayerHandle layer, AIBoolean editable);
    // Removes the layer, its art and sublayers from the document.
    AIErr (*DeleteLayer)(AILayerHandle layer);
    // Null for a top-level layer.
    AIErr (*GetLayerParent)(AILayerHandle layer, AILayerHandle *parent);
    // The layers beside it in its parent's list, null at either end.
    AIErr (*GetPrevLayer)(AILayerHandle layer, AILayerHandle *previous);
    AIErr (*GetNextLayer)(AILayerHandle layer, AILayerHandle *next);
    // The frontmost top-level layer; null when the document has none.
    AIErr (*GetFirstLayer)(AILayerHandle *first);
    // A new empty layer above `reference` (kPlaceAbove) or above all (kPlaceAboveAll, no
    // reference).
    AIErr (*InsertLayer)(AILayerHandle reference, short paintOrder, AILayerHandle *layer);
    // Null when it has no sublayers.
    AIErr (*GetLayerFirstChild)(AILayerHandle layer, AILayerHandle *child);
    // The layer new art goes to; null when the document has no layer.
    AIErr (*GetCurrentLayer)(AILayerHandle *layer);
    AIErr (*SetCurrentLayer)(AILayerHandle layer);
    // A new empty top-level layer placed by `paintOrder` relative to the layer of `art`; with no
    // art, kPlaceAboveAll puts it above all layers.
    AIErr (*InsertLayerAtArt)(AIArtHandle art, short paintOrder, AILayerHandle *layer);
};
