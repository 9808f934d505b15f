#pragma once

#include "plugin/sdk/AITypes.h"
#include "plugin/sdk/AIUnicodeString.h"

// The art objects of a document: a tree under each layer's top group.

typedef double AIReal;
typedef struct _t_AIArt *AIArtHandle;
typedef struct _t_AILayer *AILayerHandle;

// left, top, right, bottom in document points; top is greater than bottom.
struct AIRealRect
{
    AIReal left = 0;
    AIReal top = 0;
    AIReal right = 0;
    AIReal bottom = 0;
};

struct AIRealPoint
{
    AIReal h = 0;
    AIReal v = 0;
};

// Art type numbers.
constexpr short kUnknownArt = 0;
constexpr short kGroupArt = 1;
constexpr short kPathArt = 2;
constexpr short kCompoundPathArt = 3;
constexpr short kTextArt = 4;
constexpr short kPlacedArt = 5;
constexpr short kRasterArt = 9;

// Where new art goes, relative to a reference art or layer.
constexpr short kPlaceAbove = 1;
constexpr short kPlaceBelow = 2;
constexpr short kPlaceInsideOnTop = 3;
constexpr short kPlaceAboveAll = 5;

// User attribute bits.
constexpr std::int32_t kArtLocked = 2;
constexpr std::int32_t kArtHidden = 4;

constexpr const char *kAIArtSuite = "AI Art Suite";

struct AIArtSuite
{
    // Null when the art is a layer's top group.
    AIErr (*GetArtParent)(AIArtHandle art, AIArtHandle *parent);
    // Null when the art has no children.
    AIErr (*GetArtFirstChild)(AIArtHandle art, AIArtHandle *child);
    // Null after the last child.
    AIErr (*GetArtSibling)(AIArtHandle art, AIArtHandle *sibling);
    AIErr (*GetArtType)(AIArtHandle art, short *type);
    // `isDefault` (may be null): whether the name is the host's generic name of the type.
    AIErr (*GetArtName)(AIArtHandle art, ai::UnicodeString &name, AIBoolean *isDefault);
    AIErr (*GetArtBounds)(AIArtHandle art, AIRealRect *bounds);
    // The attribute bits of `mask` that are set.
    AIErr (*GetArtUserAttr)(AIArtHandle art, std::int32_t mask, std::int32_t *attributes);
    // The layer's top group.
    AIErr (*GetFirstArtOfLayer)(AILayerHandle layer, AIArtHandle *art);
    // The layer the art is on.
    AIErr (*GetLayerOfArt)(AIArtHandle art, AILayerHandle *layer);
    // Removes the art from its document.
    AIErr (*DisposeArt)(AIArtHandle art);
    AIBoolean (*ArtHasFill)(AIArtHandle art);
    AIBoolean (*ArtHasStroke)(AIArtHandle art);
    // New art of `type` placed by `paintOrder` relative to `prep`; with no `prep`, kPlaceAboveAll
    // puts it first in the current layer.
    AIErr (*NewArt)(short type, short paintOrder, AIArtHandle prep, AIArtHandle *newArt);
    // Names the art; an empty name gives it the host's generic name again.
    AIErr (*SetArtName)(AIArtHandle art, const ai::UnicodeString &name);
    // A copy of `art` and everything in it, placed by `paintOrder` relative to `prep`. A layer's
    // top group is copied as a plain group.
    AIErr (*DuplicateArt)(AIArtHandle art, short paintOrder, AIArtHandle prep, AIArtHandle *newArt);
};
