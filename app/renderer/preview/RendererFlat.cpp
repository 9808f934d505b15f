/*
 * Adds its own surface program and a background gradient to the shared document pipeline, whose
 * single colour pass it uses as it stands. `setup` makes both, `updateFromScene` recolours the
 * gradient, and `renderBackground` paints it before the scene is drawn.
 */
#include "app/renderer/preview/RendererFlat.h"

#include "app/model/SceneParams.h"
#include "app/renderer/materials/GradientMaterial.h"

namespace app::renderer {

void RendererFlat::setup(std::shared_ptr<IBackend> backend)
{
    RendererQuorvelBase::setup(backend);
    loadMissing(*backend, m_surfaceProgram, "surface-simple");
    if (!m_gradient)
        m_gradient = makeGradient();
}

void RendererFlat::updateFromScene(std::shared_ptr<app::model::SceneParams> sceneParams)
{
    if (m_gradient)
        setGradientColors(*m_gradient, *sceneParams);
}

std::shared_ptr<IShaderProgram> RendererFlat::createShaderProgram(const QString &shaderId)
{
    // Handled here because the base throws for this id.
    if (shaderId == QLatin1String("Shaders::kSurface")) {
        Q_ASSERT_X(m_surfaceProgram, "RendererFlat::createShaderProgram", "call setup() first");
        return m_surfaceProgram;
    }
    return RendererQuorvelBase::createShaderProgram(shaderId);
}

void RendererFlat::renderBackground(std::shared_ptr<sRenderingParams> params)
{
    drawGradient(m_gradient, *params);
}

} // namespace app::renderer
