#pragma once

#include "app/renderer/core/sShaderRenderState.h"

namespace app::renderer {

// The override every gizmo material carries: no depth test and no face culling, so gizmos are
// drawn over the model and from both sides; every other field stays the program's own.
sShaderRenderStateOverride makeRenderStateOverride();

} // namespace app::renderer
