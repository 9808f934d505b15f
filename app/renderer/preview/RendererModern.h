#pragma once

#include "app/renderer/preview/RendererQuorvelBase.h"

#include <array>

namespace app::renderer {

class GradientMaterial;
class IFramebufferFormat;
class SSAO;

// The "High" and "Medium" pipeline: the colour pass with the albedo surfaces
// ("surface-modern-albedo"), copied aside, then screen-space ambient occlusion mixed into the
// target wherever the G-buffer marks a pixel as shaded. Needs real hardware with multiple
// render targets. Draws only the document scene. Render thread.
class RendererModern : public RendererQuorvelBase
{
public:
    // Mapping functions of the occlusion term; the stage always gets entry 2 (square root).
    static const std::array<const char *, 4> kSSAOMappings;

    using RendererQuorvelBase::RendererQuorvelBase;

    // Hardware tier with multiple render targets.
    static bool isBackendSupported(const std::shared_ptr<IBackend> &backend);

    bool isSupported(std::shared_ptr<IBackend> backend) override;
    // Also prepares the occlusion stage on every call.
    void setup(std::shared_ptr<IBackend> backend) override;
    // Drops the albedo buffer and the occlusion stage.
    void releaseResources() override;
    void updateFromScene(std::shared_ptr<app::model::SceneParams> sceneParams) override;

    const std::shared_ptr<SSAO> &ssao() const { return m_ssao; }
    const std::shared_ptr<IFramebuffer> &albedoBuffer() const { return m_albedo; }

protected:
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &shaderId) override;
    void renderPipeline(std::shared_ptr<sRenderingParams> params) override;
    void renderBackground(std::shared_ptr<sRenderingParams> params) override;

private:
    std::shared_ptr<GradientMaterial> m_gradient;
    std::shared_ptr<SSAO> m_ssao;
    std::shared_ptr<IShaderProgram> m_surfaceProgram;
    std::shared_ptr<IShaderProgram> m_mixerProgram;
    std::shared_ptr<IFramebufferFormat> m_albedoFormat;
    std::shared_ptr<IFramebuffer> m_albedo;
};

} // namespace app::renderer
