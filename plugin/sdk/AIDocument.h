#pragma once

#include "plugin/sdk/AIArt.h"
#include "plugin/sdk/IAIFilePath.h"

// The documents open in the host.

// Bleeds around the artboards, in points.
struct AIDocumentBleeds
{
    AIReal top = 0;
    AIReal left = 0;
    AIReal bottom = 0;
    AIReal right = 0;
};

constexpr const char *kAIDocumentSuite = "AI Document Suite";

struct AIDocumentSuite
{
    // The current document; kNoDocumentErr when none is open.
    AIErr (*GetDocument)(AIDocumentHandle *document);
    // Where the current document is saved; a document never saved gives its name alone. Fails
    // for a cloud document, which has no file.
    AIErr (*GetDocumentFileSpecification)(ai::FilePath &file);
    // Whether the current document has changes not saved.
    AIErr (*GetDocumentModified)(AIBoolean *modified);
    AIErr (*SetDocumentModified)(AIBoolean modified);
    // The factor by which a large canvas scales what the rulers show (hosts 25 and later).
    AIErr (*GetDocumentScale)(AIReal *scale);
    AIErr (*IsCloudDocument)(AIBoolean *isCloud);
    AIErr (*GetCloudDocumentName)(ai::UnicodeString &name);
    AIErr (*GetDocumentBleeds)(AIDocumentBleeds *bleeds);
    // The largest area artboards may take.
    AIErr (*GetDocumentMaxArtboardBounds)(AIRealRect *bounds);
};
