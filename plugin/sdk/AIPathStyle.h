#pragma once

#include "plugin/sdk/AIArt.h"

// How path art is painted.

constexpr short kMaxDashComponents = 6;

struct AIDashStyle
{
    short length = 0; // 0: a solid line
    AIReal array[kMaxDashComponents] = {};
};

struct AIStrokeStyle
{
    AIReal width = 1;
    AIDashStyle dash;
};

struct AIPathStyle
{
    AIBoolean fillPaint = kAIFalse;
    AIBoolean strokePaint = kAIFalse;
    AIStrokeStyle stroke;
};

constexpr const char *kAIPathStyleSuite = "AI Path Style Suite";

struct AIPathStyleSuite
{
    AIErr (*GetPathStyle)(AIArtHandle path, AIPathStyle *style, AIBoolean *hasAdvancedFill);
};
