#pragma once

#include "plugin/sdk/AICustomColor.h"

namespace aux {

// The current document's custom colour of that name, or null when it has none. Without
// `ignoreCase` the host's own exact look-up.
AICustomColorHandle spotColorByName(const ai::UnicodeString &name, bool ignoreCase);

// The current document's custom colour of that name, unchanged, when it has one; else a new
// spot colour of that name with those process values (0..1), shown by a new swatch at the end
// of the document's swatch list. The colour stays in the document.
AICustomColorHandle findOrCreateSpotColor(
    const ai::UnicodeString &name, double cyan, double magenta, double yellow, double black);

// The colour as red, green and blue in 0..1; white when it cannot be read or has no RGB form.
// Four-colour values go through the host's colour conversion, or become (1 - cyan,
// 1 - magenta, 1 - yellow) where that fails; the build for host 16 always takes that form,
// in single precision.
AIThreeColorStyle customColorToRgb(AICustomColorHandle customColor);

} // namespace aux
