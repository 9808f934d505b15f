#pragma once

#include "plugin/sdk/AIArt.h"

// Colour conversion between the host's colour spaces, one sample at a time.

enum AIColorConversionSpaceValue {
    kAIMonoColorSpace = 0,
    kAIRGBColorSpace = 1,
    kAICMYKColorSpace = 2
};

constexpr const char *kAIColorConversionSuite = "AI Color Conversion Suite";

struct AIColorConversionSuite
{
    // `purpose` 2: for display. `inGamut` (may be null): whether the colour fits the target.
    AIErr (*ConvertSampleColor)(AIColorConversionSpaceValue srcSpace, const AIReal *srcColor,
        AIColorConversionSpaceValue dstSpace, AIReal *dstColor, std::int32_t purpose,
        AIBoolean *inGamut);
};
