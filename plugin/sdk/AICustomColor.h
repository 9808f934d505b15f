#pragma once

#include "plugin/sdk/AIArt.h"

// The document's named colours: spot colours and global process colours.

typedef struct _t_AICustomColor *AICustomColorHandle;

enum AICustomColorTag { kCustomGrayColor = 0, kCustomFourColor = 1, kCustomThreeColor = 5 };

constexpr std::int32_t kCustomSpotColor = 0x0001;

struct AIFourColorStyle
{
    AIReal cyan = 0;
    AIReal magenta = 0;
    AIReal yellow = 0;
    AIReal black = 0;
};

struct AIThreeColorStyle
{
    AIReal red = 0;
    AIReal green = 0;
    AIReal blue = 0;
};

struct AICustomColor
{
    AICustomColorTag kind = kCustomFourColor;
    // The values of `kind`, each 0..1.
    union {
        AIFourColorStyle f;
        AIThreeColorStyle rgb;
        AIReal gray; // 0 is black
    } c = { AIFourColorStyle() };
    std::int32_t flag = 0; // kCustomSpotColor for a spot colour
};

constexpr const char *kAICustomColorSuite = "AI Custom Color Suite";

struct AICustomColorSuite
{
    // kNameNotFoundErr when the document has no colour of that name.
    AIErr (*GetCustomColorByName)(const ai::UnicodeString &name, AICustomColorHandle *color);
    // kNameInUseErr when the name is taken.
    AIErr (*NewCustomColor)(
        AICustomColor *color, const ai::UnicodeString &name, AICustomColorHandle *handle);
    AIErr (*DeleteCustomColor)(AICustomColorHandle color);
    AIErr (*GetCustomColor)(AICustomColorHandle handle, AICustomColor *color);
    AIErr (*GetCustomColorName)(AICustomColorHandle handle, ai::UnicodeString &name);
    AIErr (*CountCustomColors)(std::int32_t *count);
    AIErr (*GetNthCustomColor)(std::int32_t index, AICustomColorHandle *color);
};
