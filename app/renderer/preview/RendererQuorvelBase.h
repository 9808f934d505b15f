#pragma once

#include "app/renderer/preview/RendererBase.h"

#include <memory>

namespace app::model {
class SceneParams;
} // namespace app::model

namespace app::renderer {

class GradientMaterial;
class IFramebuffer;
class ImageEffects;
class OutlinerSoft;
class RendererProfile;
class VisualProfile;

// What the document pipelines share: the colour pass (clear, background, scene pass 0), the
// programs every pipeline serves, the selection outline over the finished frame and the values
// taken from the document's scene parameters. Built from a quality preset and a visual profile;
// `setup` must run before the pipeline is asked for a program or handed to a scene. Render
// thread.
class RendererQuorvelBase : public RendererBase
{
public:
    RendererQuorvelBase(
        std::shared_ptr<RendererProfile> rendererProfile, std::shared_ptr<VisualProfile> visual);

    std::shared_ptr<RendererProfile> rendererProfile() const { return m_rendererProfile; }
    std::shared_ptr<VisualProfile> visualProfile() const { return m_visualProfile; }

    // Every backend.
    bool isSupported(std::shared_ptr<IBackend> backend) override;
    // Makes the missing shared programs and image effects, and the outliner when the preset
    // draws one (dropping it otherwise).
    void setup(std::shared_ptr<IBackend> backend) override;

    // An outliner in the visual profile's colours and widths at the preset's mask scale.
    virtual std::shared_ptr<OutlinerSoft> createOutliner();
    // Clears (to transparent for a transparent-background frame, else to black with the
    // background painted) and draws scene pass 0 into `target`.
    virtual void renderColorPass(
        std::shared_ptr<IFramebuffer> target, std::shared_ptr<sRenderingParams> params);
    // The outline of the selection over the frame's target; nothing without a selection.
    virtual void renderSelection(std::shared_ptr<sRenderingParams> params);
    // Drops what a pipeline not in use need not keep; the next `setup` makes it again.
    virtual void releaseResources();
    // Takes the per-frame values from the document's scene parameters.
    virtual void updateFromScene(std::shared_ptr<app::model::SceneParams> sceneParams);

    const std::shared_ptr<OutlinerSoft> &outliner() const { return m_outliner; }

protected:
    // Into the bound framebuffer.
    virtual void renderBackground(std::shared_ptr<sRenderingParams> params) = 0;
    // The shared programs; throws std::runtime_error "<id> - unknow material type requested."
    // for any other id.
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &shaderId) override;
    void renderPipeline(std::shared_ptr<sRenderingParams> params) override;
    void renderOverlays(std::shared_ptr<sRenderingParams> params) override;

    const std::shared_ptr<ImageEffects> &imageEffects() const { return m_imageEffects; }
    // The background of the flat and modern pipelines, white to black until the scene's
    // colours arrive.
    std::shared_ptr<GradientMaterial> makeGradient();
    // The gradient over the whole bound framebuffer; nothing without one.
    static void drawGradient(
        const std::shared_ptr<GradientMaterial> &gradient, const sRenderingParams &params);
    // The gradient from "backgroundFrom" (top) to "backgroundTo" (bottom).
    static void setGradientColors(
        GradientMaterial &gradient, const app::model::SceneParams &sceneParams);
    // The program named `name` when `program` is still empty.
    static void loadMissing(
        IBackend &backend, std::shared_ptr<IShaderProgram> &program, const char *name);

private:
    std::shared_ptr<ImageEffects> m_imageEffects;
    std::shared_ptr<RendererProfile> m_rendererProfile;
    std::shared_ptr<VisualProfile> m_visualProfile;
    std::shared_ptr<IShaderProgram> m_depthOnlyProgram;
    std::shared_ptr<IShaderProgram> m_solidColorProgram;
    std::shared_ptr<IShaderProgram> m_alphaColorProgram;
    std::shared_ptr<IShaderProgram> m_line3DProgram;
    std::shared_ptr<IShaderProgram> m_textureProgram;
    std::shared_ptr<IShaderProgram> m_gradientProgram;
    std::shared_ptr<OutlinerSoft> m_outliner;
};

} // namespace app::renderer
