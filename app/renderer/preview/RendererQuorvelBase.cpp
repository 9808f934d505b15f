/*
 * Supplies the shared parts of the document pipelines. `setup` loads programs, then image effects,
 * then the outliner, each relying on what came before or on the preset. During a frame,
 * `renderPipeline` runs the colour pass, which calls the derived class's `renderBackground`, and
 * `renderOverlays` later adds the selection outline. Program requests arrive through
 * `createShaderProgram`, which serves only what `setup` has loaded.
 */
#include "app/renderer/preview/RendererQuorvelBase.h"

#include "app/model/SceneParams.h"
#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/materials/GradientMaterial.h"
#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/post/OutlinerSoft.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/IEnvironment.h"
#include "app/renderer/scene/IScene.h"

#include <stdexcept>

namespace app::renderer {

RendererQuorvelBase::RendererQuorvelBase(
    std::shared_ptr<RendererProfile> rendererProfile, std::shared_ptr<VisualProfile> visual)
    : m_rendererProfile(std::move(rendererProfile))
    , m_visualProfile(std::move(visual))
{ }

bool RendererQuorvelBase::isSupported(std::shared_ptr<IBackend>) { return true; }

// Takes the pointer by reference and fills it only when empty, so repeated `setup` calls keep
// programs already loaded, even if another backend is passed.
void RendererQuorvelBase::loadMissing(
    IBackend &backend, std::shared_ptr<IShaderProgram> &program, const char *name)
{
    if (!program)
        program = backend.loadUnifiedShader(QString::fromLatin1(name));
}

void RendererQuorvelBase::setup(std::shared_ptr<IBackend> backend)
{
    loadMissing(*backend, m_textureProgram, "texture");
    loadMissing(*backend, m_depthOnlyProgram, "depth-only");
    loadMissing(*backend, m_solidColorProgram, "solid-color");
    loadMissing(*backend, m_alphaColorProgram, "alpha-color");
    loadMissing(*backend, m_gradientProgram, "background-screen");
    loadMissing(*backend, m_line3DProgram, "line3d");
    // Must precede the outliner, which is constructed with these effects.
    if (!m_imageEffects)
        m_imageEffects = std::make_shared<ImageEffects>(backend);
    if (m_rendererProfile->outline == 1) {
        if (!m_outliner)
            m_outliner = createOutliner();
        // Runs on every call, also for an outliner kept from an earlier `setup`.
        m_outliner->setup(backend);
    } else {
        m_outliner.reset();
    }
    RendererBase::setup(std::move(backend));
}

// Colours, widths and mask scale are read once, here. Edge smoothing is not among them;
// `updateFromScene` sets it.
std::shared_ptr<OutlinerSoft> RendererQuorvelBase::createOutliner()
{
    auto outliner = std::make_shared<OutlinerSoft>(m_imageEffects);
    outliner->setBorderColor(m_visualProfile->borderColor);
    outliner->setSelectedColor(m_visualProfile->selectionColor);
    outliner->setBorderSize(m_visualProfile->borderWidth());
    outliner->setOutlineSize(m_visualProfile->outlineWidth());
    outliner->setResolutionScale(m_rendererProfile->maskScale);
    return outliner;
}

std::shared_ptr<IShaderProgram> RendererQuorvelBase::createShaderProgram(const QString &shaderId)
{
    // The table points at the member slots, so looking up an id copies only the pointer that is
    // returned.
    const std::pair<const char *, const std::shared_ptr<IShaderProgram> *> programs[] = {
        { "Shaders::kDepthOnly", &m_depthOnlyProgram },
        { "Shaders::kSolidColor", &m_solidColorProgram },
        { "Shaders::kAlphaColor", &m_alphaColorProgram },
        { "Shaders::kGradient", &m_gradientProgram },
        { "Shaders::kTexture", &m_textureProgram },
        { "Shaders::kLine3D", &m_line3DProgram },
    };
    for (const auto &[id, program] : programs) {
        if (shaderId == QLatin1String(id)) {
            Q_ASSERT_X(*program, "RendererQuorvelBase::createShaderProgram", "call setup() first");
            return *program;
        }
    }
    // Surface ids also end here unless a derived class answers them before calling this method.
    throw std::runtime_error(
        QStringLiteral("%1 - unknow material type requested.").arg(shaderId).toStdString());
}

void RendererQuorvelBase::renderPipeline(std::shared_ptr<sRenderingParams> params)
{
    renderColorPass(params->target, params);
}

void RendererQuorvelBase::renderColorPass(
    std::shared_ptr<IFramebuffer> target, std::shared_ptr<sRenderingParams> params)
{
    // Clearing happens inside the callback, when the target is bound, so it affects that
    // framebuffer.
    drawToFramebuffer(
        target, params,
        [&] {
            IBackend &backend = *params->backend;
            // The background is skipped here because painting it would cover the transparent
            // pixels.
            if (params->environment->isTransparentBackground()) {
                backend.clear(QColor(Qt::transparent), eClearFlags::Color | eClearFlags::Depth);
            } else {
                // Depth is cleared along with colour; otherwise the previous frame's depth could
                // hide parts of the new one.
                backend.clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
                renderBackground(params);
            }
            params->scene->render(0, params, nullptr);
        },
        false);
}

void RendererQuorvelBase::renderOverlays(std::shared_ptr<sRenderingParams> params)
{
    if (m_rendererProfile->outline == 1)
        renderSelection(std::move(params));
}

void RendererQuorvelBase::renderSelection(std::shared_ptr<sRenderingParams> params)
{
    // The outliner is absent after `releaseResources` until the next `setup`, even when the preset
    // asks for an outline.
    if (!m_outliner || params->scene->selection().empty())
        return;
    // Scene pass 3 is drawn with this material in place of null, producing the mask from which the
    // outline is made.
    const std::shared_ptr<IMaterial> mask = m_outliner->maskMaterial();
    const FramebufferPtr outline
        = m_outliner->render(params, [&] { params->scene->render(3, params, mask); });
    m_outliner->drawOutline(params, params->target, outline);
}

// Needs the pipeline to be owned by a shared pointer already, so it can't be called from a
// constructor.
std::shared_ptr<GradientMaterial> RendererQuorvelBase::makeGradient()
{
    return GradientMaterial::create(shared_from_this(), Qt::white, Qt::black);
}

void RendererQuorvelBase::drawGradient(
    const std::shared_ptr<GradientMaterial> &gradient, const sRenderingParams &params)
{
    if (!gradient)
        return;
    // The binding is held in a local so that it lasts through the draw below.
    const BindingPtr binding = makeBinding(params.backend.get(), gradient);
    params.backend->drawScreenQuad(gradient->effectiveProgram());
}

void RendererQuorvelBase::setGradientColors(
    GradientMaterial &gradient, const app::model::SceneParams &sceneParams)
{
    gradient.setColors(sceneParams.backgroundFrom(), sceneParams.backgroundTo());
}

// Shared programs and image effects stay loaded; only the outliner is rebuilt by `setup`.
void RendererQuorvelBase::releaseResources() { m_outliner.reset(); }

void RendererQuorvelBase::updateFromScene(std::shared_ptr<app::model::SceneParams>)
{
    if (m_outliner)
        m_outliner->setSmoothPixels(m_visualProfile->outlineSmoothing());
}

} // namespace app::renderer
