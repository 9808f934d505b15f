#pragma once

#include "plugin/sdk/AIArt.h"

// Opening and closing documents.

// Ruler units of a document.
enum AIDocumentRulerUnitValue {
    kUnknownUnits = 0,
    kInchesUnits = 1,
    kCentimetersUnits = 2,
    kPointsUnits = 3,
    kPicasUnits = 4,
    kMillimetersUnits = 5,
    kPixelsUnits = 6
};

// Colour models of a document.
enum AIDocumentColorModelValue {
    kAIGrayColorModel = 0,
    kAIRGBColorModel = 1,
    kAICMYKColorModel = 2
};

// How a new document is set up. Sizes in points.
struct AINewDocumentPreset
{
    ai::UnicodeString title;
    AIReal width = 612;
    AIReal height = 792;
    std::int32_t numArtboards = 1;
    std::int32_t artboardLayout = 0; // 0: a grid by rows
    AIReal artboardSpacing = 20;
    std::int32_t artboardRowsOrCols = 1;
    std::int32_t colorMode = kAIRGBColorModel;
    std::int32_t units = kPointsUnits; // 0: the host's own choice
    AIReal rasterResolution = 0; // 0: the host's default
    std::int32_t transparencyGrid = 0;
    std::int32_t previewMode = 0;
    AIReal bleedTop = 0;
    AIReal bleedLeft = 0;
    AIReal bleedBottom = 0;
    AIReal bleedRight = 0;
};

// Dialog status: open the document without asking the user.
constexpr short kDialogOff = 3;

constexpr const char *kAIDocumentListSuite = "AI Document List Suite";

struct AIDocumentListSuite
{
    // A new document, which becomes the current one: from the named preset of the host (the
    // host's default for an empty name) with the fields of `preset` over it.
    AIErr (*New)(const ai::UnicodeString &presetName, AINewDocumentPreset *preset,
        short dialogStatus, AIDocumentHandle *document);
    // Closes without saving; the document opened before it becomes current.
    AIErr (*Close)(AIDocumentHandle document);
};
