#pragma once

#include "plugin/sdk/AIArt.h"

// Affine matrices: x' = a x + c y + tx, y' = b x + d y + ty.

struct AIRealMatrix
{
    AIReal a = 1;
    AIReal b = 0;
    AIReal c = 0;
    AIReal d = 1;
    AIReal tx = 0;
    AIReal ty = 0;
};

constexpr const char *kAIRealMathSuite = "AI Real Math Suite";

struct AIRealMathSuite
{
    // The translation by (tx, ty).
    void (*AIRealMatrixSetTranslate)(AIRealMatrix *matrix, AIReal tx, AIReal ty);
};
