#pragma once

#include "plugin/sdk/AIColor.h"

// How path art is painted.

constexpr short kMaxDashComponents = 6;

struct AIDashStyle
{
    AIReal offset = 0; // pt into the pattern where the line starts
    short length = 0; // 0: a solid line
    AIReal array[kMaxDashComponents] = {};
};

// Line ends and corners.
enum AILineCap { kAIButtCap = 0, kAIRoundCap = 1, kAIProjectingCap = 2 };
enum AILineJoin { kAIMiterJoin = 0, kAIRoundJoin = 1, kAIBevelJoin = 2 };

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
    AILineCap cap = kAIButtCap;
    AILineJoin join = kAIMiterJoin;
    AIReal miterLimit = 4;
};

struct AIPathStyle
{
    AIBoolean fillPaint = kAIFalse;
    AIBoolean strokePaint = kAIFalse;
    AIFillStyle fill;
    AIStrokeStyle stroke;
    AIBoolean clip = kAIFalse;
    AIBoolean lockClip = kAIFalse;
    AIBoolean evenodd = kAIFalse;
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
