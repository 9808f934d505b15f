#pragma once

#include "plugin/sdk/AIColor.h"

// How path art is painted.

constexpr short kMaxDashComponents = 6;

struct AIDashStyle
{
    short length = 0; // 0: a solid line
    AIReal array[kMaxDashComponents] = {};
};

struct AIFillStyle
{
    AIColor color;
    AIBoolean overprint = kAIFalse;
};

struct AIStrokeStyle
{
    AIColor color;
    AIBoolean overprint = kAIFalse;
    AIReal width = 1;
    AIDashStyle dash;
};

struct AIPathStyle
{
    AIBoolean fillPaint = kAIFalse;
    AIBoolean strokePaint = kAIFalse;
    AIFillStyle fill;
    AIStrokeStyle stroke;
    // Curve flattening resolution when printing; kept, not used by this host.
    AIReal resolution = 800;
};

constexpr const char *kAIPathStyleSuite = "AI Path Style Suite";

struct AIPathStyleSuite
{
    AIErr (*GetPathStyle)(AIArtHandle path, AIPathStyle *style, AIBoolean *hasAdvancedFill);
    // A paint of kind none, or fillPaint/strokePaint false, leaves that part unpainted.
    AIErr (*SetPathStyle)(AIArtHandle path, const AIPathStyle *style);
};
