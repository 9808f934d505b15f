#pragma once

#include "app/renderer/preview/RendererQuorvelBase.h"

namespace app::renderer {

class GradientMaterial;

// The "Low" pipeline and the fallback of weak hardware: one colour pass with simply shaded
// surfaces ("surface-simple") over the document's background gradient. Render thread.
class RendererFlat : public RendererQuorvelBase
{
public:
    using RendererQuorvelBase::RendererQuorvelBase;

    void setup(std::shared_ptr<IBackend> backend) override;
    // The gradient from "backgroundFrom" (top) to "backgroundTo" (bottom).
    void updateFromScene(std::shared_ptr<app::model::SceneParams> sceneParams) override;

protected:
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &shaderId) override;
    void renderBackground(std::shared_ptr<sRenderingParams> params) override;

private:
    std::shared_ptr<IShaderProgram> m_surfaceProgram;
    std::shared_ptr<GradientMaterial> m_gradient;
};

} // namespace app::renderer
