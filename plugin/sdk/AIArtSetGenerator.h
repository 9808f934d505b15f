#pragma once

#include "plugin/sdk/AIArtSet.h"

// Sets of art the host counts as lying somewhere (hosts 22 and later).

constexpr const char *kAIArtSetGeneratorSuite = "AI Art Set Generator Suite";

struct AIArtSetGeneratorSuite
{
    // Fills `artSet` with the art on the current document's artboard at `index`.
    AIErr (*GenerateForNthArtboard)(std::int32_t index, AIArtSet artSet, AIBoolean allLayers);
};
