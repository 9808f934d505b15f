#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/sRenderingParams.h"

#include <functional>

namespace app::renderer {

// Binds `framebuffer` (and its viewport) with the frame's backend for the time of `draw`; with
// `clear`, first clears colour to opaque black, depth and stencil. The framebuffer is unbound
// again also when `draw` throws. Render thread.
void drawToFramebuffer(const FramebufferPtr &framebuffer, const RenderingParamsPtr &params,
    const std::function<void()> &draw, bool clear);

} // namespace app::renderer
