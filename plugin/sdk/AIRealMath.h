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
    // The concatenations append a step: the result maps a point through `matrix` first and
    // then through the step, so a chain of them applies its steps in the order they were made.
    void (*AIRealMatrixConcatTranslate)(AIRealMatrix *matrix, AIReal tx, AIReal ty);
    void (*AIRealMatrixConcatScale)(AIRealMatrix *matrix, AIReal sx, AIReal sy);
};
