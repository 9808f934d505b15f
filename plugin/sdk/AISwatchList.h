#pragma once

#include "plugin/sdk/AICustomColor.h"

// The swatches of the current document.

typedef struct _t_AISwatch *AISwatchRef;

enum AIColorTag {
    kGrayColor = 0,
    kFourColor = 1,
    kPattern = 2,
    kCustomColor = 3,
    kGradient = 4,
    kThreeColor = 5,
    kNoneColor = 6
};

struct AICustomColorStyle
{
    AICustomColorHandle color = nullptr;
    AIReal tint = 0; // 0 is the full colour
};

struct AIColor
{
    AIColorTag kind = kNoneColor;
    union {
        AIFourColorStyle f;
        AIThreeColorStyle rgb;
        AICustomColorStyle c;
        AIReal gray;
    } c = { AIFourColorStyle() };
};

constexpr const char *kAISwatchListSuite = "AI Swatch List Suite";

struct AISwatchListSuite
{
    // Null when the current document has no swatch of that name.
    AIErr (*GetSwatchByName)(const ai::UnicodeString &name, AISwatchRef *swatch);
    AIErr (*SetAIColor)(AISwatchRef swatch, AIColor *color);
};
