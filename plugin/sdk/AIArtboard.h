#pragma once

#include "plugin/sdk/AIArt.h"

// The artboards of the current document, through a list handle and property records, and the
// helper classes over them.

typedef struct _t_AIArtboardList *AIArtboardListRef;
typedef struct _t_AIArtboardProperties *AIArtboardPropertiesRef;
typedef std::int32_t ai_ArtboardID;

// The host refuses an artboard position outside the canvas.
constexpr AIErr kAIArtboardOutOfCanvasErr = SPFourCharCode("AOoC");

constexpr const char *kAIArtboardSuite = "AI Artboard Suite";

struct AIArtboardSuite
{
    AIErr (*GetArtboardList)(AIArtboardListRef *list);
    AIErr (*ReleaseArtboardList)(AIArtboardListRef list);
    AIErr (*GetCount)(AIArtboardListRef list, ai_ArtboardID *count);
    // A new record with default properties.
    AIErr (*Init)(AIArtboardPropertiesRef *properties);
    AIErr (*Dispose)(AIArtboardPropertiesRef properties);
    // kBadParameterErr for an index the list does not have.
    AIErr (*GetArtboardProperties)(
        AIArtboardListRef list, ai_ArtboardID index, AIArtboardPropertiesRef properties);
    AIErr (*GetPosition)(AIArtboardPropertiesRef properties, AIRealRect *position);
    AIErr (*SetPosition)(AIArtboardPropertiesRef properties, const AIRealRect *position);
    AIErr (*GetName)(AIArtboardPropertiesRef properties, ai::UnicodeString &name);
    AIErr (*SetName)(AIArtboardPropertiesRef properties, const ai::UnicodeString &name);
    AIErr (*AddNew)(
        AIArtboardListRef list, AIArtboardPropertiesRef properties, ai_ArtboardID *index);
    AIErr (*Update)(
        AIArtboardListRef list, ai_ArtboardID index, AIArtboardPropertiesRef properties);
    AIErr (*SetActive)(AIArtboardListRef list, ai_ArtboardID index);
};
