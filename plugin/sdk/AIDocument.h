#pragma once

#include "plugin/sdk/AITypes.h"

// The documents open in the host.

constexpr const char *kAIDocumentSuite = "AI Document Suite";

struct AIDocumentSuite
{
    // The current document; kNoDocumentErr when none is open.
    AIErr (*GetDocument)(AIDocumentHandle *document);
};
