#pragma once

#include "plugin/sdk/AIColor.h"

// The swatches of the current document.

typedef struct _t_AISwatch *AISwatchRef;

constexpr const char *kAISwatchListSuite = "AI Swatch List Suite";

struct AISwatchListSuite
{
    // Null when the current document has no swatch of that name.
    AIErr (*GetSwatchByName)(const ai::UnicodeString &name, AISwatchRef *swatch);
    AIErr (*SetAIColor)(AISwatchRef swatch, AIColor *color);
};
