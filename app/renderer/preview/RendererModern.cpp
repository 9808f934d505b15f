/*
 * Renders the document scene in colour, then darkens it with ambient occlusion. `setup` loads the
 * programs and builds the occlusion stage from the quality preset. Each frame, `renderPipeline`
 * draws into the target, copies the result aside, computes occlusion and a G-buffer, and mixes
 * everything back into the target. `releaseResources` drops the albedo buffer and the occlusion
 * stage, so `setup` has to run again before the next frame.
 */
#include "app/renderer/preview/RendererModern.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/materials/GradientMaterial.h"
#include "app/renderer/post/SSAO.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/scene/IScene.h"

#include <stdexcept>

namespace app::renderer {

// GLSL snippets. For an occlusion value of 0.25, entry 1 gives about 0.004, entry 2 gives 0.5 and
// entry 3 gives 0.625, so the square root lightens mid values while keeping 0 and 1 fixed.
const std::array<const char *, 4> RendererModern::kSSAOMappings {
    "",
    "float mapSSAO(float v) { return pow(v, 4.0); }",
    "float mapSSAO(float v) { return sqrt(v); }",
    "float mapSSAO(float v) { return v * 0.5 + 0.5; }",
};

bool RendererModern::isBackendSupported(const std::shared_ptr<IBackend> &backend)
{
    return backend->hardwareTier() == eHardwareTier::Hardware
        && backend->hasFeature(eBackendFeature::MultipleRenderTargets);
}

bool RendererModern::isSupported(std::shared_ptr<IBackend> backend)
{
    return isBackendSupported(backend);
}

void RendererModern::setup(std::shared_ptr<IBackend> backend)
{
    RendererQuorvelBase::setup(backend);
    loadMissing(*backend, m_surfaceProgram, "surface-modern-albedo");
    loadMissing(*backend, m_mixerProgram, "ssao-mixer");
    if (!m_gradient)
        m_gradient = makeGradient();
    if (!m_albedoFormat) {
        m_albedoFormat = backend->createFramebufferFormat();
        m_albedoFormat->setPixelFormat(ePixelFormat::RGBA);
        m_albedoFormat->setAttachment(eFramebufferAttachment::Depth);
        // Single-sampled, because the mixer reads this buffer as an ordinary texture.
        m_albedoFormat->setSamples(0);
    }
    // Preset values are read only when the stage is created; later `setup` calls keep the existing
    // one. The base `setup` must already have run, since it makes the image effects passed in
    // here.
    if (!m_ssao) {
        const RendererProfile &profile = *rendererProfile();
        m_ssao = std::make_shared<SSAO>(imageEffects(), profile.ssaoKernelSize,
            profile.ssaoNoiseSize, QString::fromLatin1(kSSAOMappings[2]));
        m_ssao->setRadius(profile.ssaoRadiusMin, profile.ssaoRadiusMax);
        m_ssao->setBias(profile.ssaoBias);
        m_ssao->setDownsampling(float(profile.ssaoScale));
        m_ssao->setBlurRadius(profile.ssaoBlurRadius);
    }
    m_ssao->prepare(backend);
}

// Programs, gradient and buffer format stay, so the next `setup` rebuilds only the occlusion
// stage; the albedo buffer returns with the next frame.
void RendererModern::releaseResources()
{
    m_albedo.reset();
    m_ssao.reset();
}

void RendererModern::updateFromScene(std::shared_ptr<app::model::SceneParams> sceneParams)
{
    RendererQuorvelBase::updateFromScene(sceneParams);
    if (m_gradient)
        setGradientColors(*m_gradient, *sceneParams);
}

std::shared_ptr<IShaderProgram> RendererModern::createShaderProgram(const QString &shaderId)
{
    if (shaderId == QLatin1String("Shaders::kSurface")) {
        Q_ASSERT_X(m_surfaceProgram, "RendererModern::createShaderProgram", "call setup() first");
        return m_surfaceProgram;
    }
    return RendererQuorvelBase::createShaderProgram(shaderId);
}

void RendererModern::renderPipeline(std::shared_ptr<sRenderingParams> params)
{
    if (!std::dynamic_pointer_cast<QuorvelScene>(params->scene))
        throw std::runtime_error("RendererModern got scene to render that isn't QuorvelScene.");
    const FramebufferPtr &target = params->target;
    renderColorPass(target, params);
    IBackend &backend = *params->backend;
    // The mixer writes into the target, so it cannot sample the target's colour at the same time
    // and reads this copy instead.
    m_albedo = backend.createFramebuffer(target->size(0), m_albedo, m_albedoFormat);
    // A multisampled ("High") target is resolved into the albedo buffer by the copy's blit.
    backend.imageProcessor()->copy(Sampler(target, 0), m_albedo);
    // Plain references, not a structured binding: C++17 lambdas may not capture those.
    const auto ssao = m_ssao->render(params);
    const FramebufferPtr &occlusion = ssao.first, &gbuffer = ssao.second;
    backend.imageProcessor()->processWithCamera(target, params, m_mixerProgram, [&] {
        m_mixerProgram->setSampler("uTexAlbedo", Sampler(m_albedo, 0));
        m_mixerProgram->setSampler("uTexNormals", Sampler(gbuffer, 0));
        m_mixerProgram->setSampler("uTexSSAO", Sampler(occlusion, 0));
        // The G-buffer's texture 0 serves two sampler names: normals and occlusion parameters.
        m_mixerProgram->setSampler("uTexSSAOParams", Sampler(gbuffer, 0));
    });
}

void RendererModern::renderBackground(std::shared_ptr<sRenderingParams> params)
{
    drawGradient(m_gradient, *params);
}

} // namespace app::renderer
