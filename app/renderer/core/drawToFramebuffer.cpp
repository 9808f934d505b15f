/*
 * Wraps a caller's drawing in a framebuffer binding, with an optional clear before it.
 */
#include "app/renderer/core/drawToFramebuffer.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/binder.h"

namespace app::renderer {

void drawToFramebuffer(const FramebufferPtr &framebuffer, const RenderingParamsPtr &params,
    const std::function<void()> &draw, bool clear)
{
    IBackend *backend = params->backend.get();
    // Has to be a named local: a temporary would unbind before the clear and the draw.
    const BindingPtr binding = makeBinding(backend, framebuffer);
    if (clear)
        backend->clear(
            QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth | eClearFlags::Stencil);
    draw();
}

} // namespace app::renderer
