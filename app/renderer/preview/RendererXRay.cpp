/*
 * Draws the document through the shared colour pass with its own surface program, leaving the
 * outline and all other programs to the base.
 */
#include "app/renderer/preview/RendererXRay.h"

namespace app::renderer {

void RendererXRay::setup(std::shared_ptr<IBackend> backend)
{
    RendererQuorvelBase::setup(backend);
    loadMissing(*backend, m_surfaceProgram, "surface-xray");
}

std::shared_ptr<IShaderProgram> RendererXRay::createShaderProgram(const QString &shaderId)
{
    if (shaderId == QLatin1String("Shaders::kSurface")) {
        Q_ASSERT_X(m_surfaceProgram, "RendererXRay::createShaderProgram", "call setup() first");
        return m_surfaceProgram;
    }
    return RendererQuorvelBase::createShaderProgram(shaderId);
}

// Deliberately paints nothing, so an opaque frame keeps the black clear colour behind the
// surfaces.
void RendererXRay::renderBackground(std::shared_ptr<sRenderingParams>) { }

} // namespace app::renderer
