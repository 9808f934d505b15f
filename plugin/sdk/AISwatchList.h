#pragma once

#include "plugin/sdk/AIColor.h"

// The swatches of the current document.

typedef struct _t_AISwatch *AISwatchRef;
typedef struct _t_AISwatchList *AISwatchListRef;

constexpr const char *kAISwatchListSuite = "AI Swatch List Suite";

struct AISwatchListSuite
{
    // Null when the current document has no swatch of that name.
    AIErr (*GetSwatchByName)(const ai::UnicodeString &name, AISwatchRef *swatch);
    AIErr (*SetAIColor)(AISwatchRef swatch, AIColor *color);
    // The swatch list of a document; with no document, the current one's.
    AIErr (*GetSwatchList)(AIDocumentHandle document, AISwatchListRef *list);
    // A new swatch of no colour at `index` of the list, -1 for the end; null when it cannot be
    // made.
    AISwatchRef (*InsertNthSwatch)(AISwatchListRef list, std::int32_t index);
};
