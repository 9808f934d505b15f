#pragma once

#include "plugin/sdk/AICustomColor.h"

// A paint: none, gray, process, RGB or a custom colour at a tint.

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
