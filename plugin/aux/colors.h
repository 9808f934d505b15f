#pragma once

#include "plugin/sdk/AICustomColor.h"

namespace aux {

// The current document's custom colour of that name, or null when it has none. Without
// `ignoreCase` the host's own exact look-up.
AICustomColorHandle spotColorByName(const ai::UnicodeString &name, bool ignoreCase);

// The colour as red, green and blue in 0..1; white when it cannot be read or has no RGB form.
// Four-colour values go through the host's colour conversion, or become (1 - cyan,
// 1 - magenta, 1 - yellow) where that fails; the build for host 16 always takes that form,
// in single precision.
AIThreeColorStyle customColorToRgb(AICustomColorHandle customColor);

} // namespace aux
