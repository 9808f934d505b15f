#pragma once

#include "plugin/sdk/AIArt.h"

// Opening and closing documents.

// How a new document is set up.
struct AINewDocumentPreset
{
    AIReal width = 612; // pt
    AIReal height = 792;
    std::int32_t numArtboards = 1;
    ai::UnicodeString units = ai::UnicodeString::FromUTF8("pt");
};

// Dialog status: open the document without asking the user.
constexpr short kDialogOff = 3;

constexpr const char *kAIDocumentListSuite = "AI Document List Suite";

struct AIDocumentListSuite
{
    // A new document, which becomes the current one.
    AIErr (*New)(const ai::UnicodeString &title, const AINewDocumentPreset *preset,
        short dialogStatus, AIDocumentHandle *document);
    // Closes without saving; the document opened before it becomes current.
    AIErr (*Close)(AIDocumentHandle document);
};
