/*
 * Computes ambient occlusion from the scene's geometry in up to three passes. prepare() must run
 * first: it compiles the occlusion program with the kernel size and map function built in, and
 * makes the formats, the kernel and the noise. render() then fills the full-size G-buffer, reads
 * it in the occlusion pass at reduced size, and blurs the result when the radius is large enough.
 * The buffers are members, so each frame offers the previous ones for reuse, and the returned
 * framebuffers are written again by the next call.
 */
#include "app/renderer/post/SSAO.h"

#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/scene/IScene.h"

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace app::renderer {

namespace {

// Park and Miller's minimal standard generator (multiplier 48271, modulus 2^31 - 1), seeded
// with 1, as uniform numbers in [0, 1) of single precision.
class UniformStream
{
public:
    // The engine's smallest output is 1, so subtracting 1 makes the range start at 0. The first
    // output is 48271, which gives 48270 / 2^31, about 0.0000225.
    float next() { return float(m_engine() - 1) * 0x1p-31f; }
    // 2u - 1 in double precision, stored as float.
    float nextSigned() { return float(2.0 * double(next()) - 1.0); }

private:
    std::minstd_rand m_engine { 1 };
};

} // namespace

SSAO::SSAO(ImageEffectsPtr effects, int kernelSize, int noiseSize, const QString &mapFunction)
    : m_kernelSize(kernelSize)
    , m_noiseWidth(noiseSize)
    , m_noiseHeight(noiseSize)
    , m_mapFunction(mapFunction.isEmpty() ? QStringLiteral("float mapSSAO(float v) { return v; }")
                                          : mapFunction)
    , m_effects(std::move(effects))
{
    Q_ASSERT_X(kernelSize > 0 && noiseSize > 0, "SSAO::SSAO", "give positive sizes");
}

void SSAO::setRadius(float min, float max)
{
    m_minRadius = min;
    m_maxRadius = max;
}

// The G-buffer pass writes two colour attachments in one draw.
bool SSAO::isSupported(const IBackend &backend)
{
    return backend.hasFeature(eBackendFeature::MultipleRenderTargets);
}

void SSAO::prepare(const BackendPtr &backend)
{
    if (!m_normalsProgram) {
        m_normalsProgram = backend->loadUnifiedShader(QStringLiteral("surface-modern-np"));
        m_normalsMaterial = std::make_shared<ShaderMaterial>(m_normalsProgram);
    }
    // Kernel size and map function become source text here, so they cannot change once the program
    // exists. The function is inserted last, which keeps a percent sign followed by a digit inside
    // it from being taken for a placeholder.
    if (!m_ssaoProgram)
        m_ssaoProgram = backend->createShaderProgram(sShaderRequest { QStringLiteral("ssao"),
            QStringLiteral("const int cKernelSize = %1;\n%2\n")
                .arg(m_kernelSize)
                .arg(m_mapFunction) });
    if (!m_gbufferFormat) {
        m_gbufferFormat = backend->createFramebufferFormat();
        // Float pixels, because normals and view-space positions are signed and positions go
        // beyond 1.
        m_gbufferFormat->setPixelFormat(ePixelFormat::RGBAFloat);
        m_gbufferFormat->setAttachment(eFramebufferAttachment::Depth);
        m_gbufferFormat->setSamples(0);
    }
    if (!m_ssaoFormat) {
        m_ssaoFormat = backend->createFramebufferFormat();
        m_ssaoFormat->setPixelFormat(backend->compatiblePixelFormat(ePixelFormat::R8));
        m_ssaoFormat->setAttachment(eFramebufferAttachment::None);
        m_ssaoFormat->setSamples(0);
    }
    // The texture stands for the kernel too, as both are made in the same call.
    if (!m_noiseTexture)
        makeKernelAndNoise(*backend);
}

// Kernel and noise draw from one stream, kernel first, so a different kernel size also changes the
// noise. Each number is drawn in its own statement because C++ leaves the evaluation order of
// function arguments open, and another order would give other vectors.
void SSAO::makeKernelAndNoise(IBackend &backend)
{
    UniformStream random;
    m_kernel.clear();
    for (int i = 0; i < m_kernelSize; ++i) {
        const float x = random.nextSigned();
        const float y = random.nextSigned();
        const float z = random.next();
        glm::vec3 sample = glm::normalize(glm::vec3(x, y, z));
        sample *= random.next();
        // The scale grows with the square of the index, which puts more samples near the surface
        // point. For 64 samples it is 0.1 at i = 0, 0.325 at i = 32 and about 0.972 at i = 63.
        const float share = float(i) / float(m_kernelSize);
        sample *= 0.1f + 0.9f * share * share;
        m_kernel.push_back(sample);
    }
    std::vector<glm::vec3> noise;
    for (int i = 0; i < m_noiseWidth * m_noiseHeight; ++i) {
        const float x = random.nextSigned();
        const float y = random.nextSigned();
        noise.emplace_back(x, y, 0.0f);
    }
    m_noiseTexture = backend.createTexture();
    // The upload reads the vectors as tightly packed float triples, row after row.
    m_noiseTexture->setPixelData(m_noiseWidth, m_noiseHeight, ePixelFormat::RGBFloat, noise.data());
}

std::pair<FramebufferPtr, FramebufferPtr> SSAO::render(const RenderingParamsPtr &params)
{
    Q_ASSERT_X(m_ssaoProgram, "SSAO::render", "call prepare() first");
    if (!params->target)
        throw std::runtime_error("SSAO::render() needs the frame's target framebuffer.");
    if (!params->scene)
        throw std::runtime_error("SSAO::render() needs the frame's scene.");
    IBackend &backend = *params->backend;

    const QSize full = params->target->size(0);
    QSize reduced = full;
    // Adding 0.5 rounds to the nearest pixel: a width of 1921 at 0.5 becomes 961. A side of 1 at
    // 0.4 becomes 0, the case the check below reports.
    if (!qFuzzyCompare(m_downsampling, 1.0f))
        reduced = QSize(int(float(full.width()) * m_downsampling + 0.5f),
            int(float(full.height()) * m_downsampling + 0.5f));
    m_ssaoBuffer = backend.createFramebuffer(reduced, m_ssaoBuffer, m_ssaoFormat);
    if (!m_ssaoBuffer)
        throw std::runtime_error("SSAO::render() has no occlusion buffer: the target or the "
                                 "downsampling leaves it under one pixel.");
    const FramebufferPtr previous = m_gbuffer;
    m_gbuffer = backend.createFramebuffer(full, m_gbuffer, m_gbufferFormat);
    // A newly made buffer has only the format's first colour attachment; a reused one already
    // carries the second, so adding it each frame would be wrong.
    if (m_gbuffer != previous)
        m_gbuffer->addColorAttachment(full, ePixelFormat::RGBAFloat);

    drawToFramebuffer(
        m_gbuffer, params,
        [&] {
            // Pixels that no object covers keep this huge value, so they read as infinitely far
            // rather than as a point at the origin.
            const float far = std::numeric_limits<float>::max();
            backend.clear(glm::vec4(far), eClearFlags::Color | eClearFlags::Depth);
            params->scene->render(1, params, m_normalsMaterial);
        },
        false);

    backend.imageProcessor()->processWithCamera(m_ssaoBuffer, params, m_ssaoProgram, [&] {
        // White means open, so pixels the checkerboard pass skips count as unoccluded.
        backend.clear(QColor(Qt::white), eClearFlags::Color);
        m_ssaoProgram->setSampler("uTexNormals", Sampler(m_gbuffer, 0));
        m_ssaoProgram->setSampler("uTexPosDepth", Sampler(m_gbuffer, 1));
        m_ssaoProgram->setSampler("uTexNoise", Sampler(m_noiseTexture));
        m_ssaoProgram->setUniform("uDownsampling", double(m_downsampling));
        m_ssaoProgram->setUniform("uMinRadius", double(m_minRadius));
        m_ssaoProgram->setUniform("uMaxRadius", double(m_maxRadius));
        m_ssaoProgram->setUniform("uBias", double(m_bias));
        m_ssaoProgram->setUniform("uSSAOKernel", m_kernel);
    });

    // The buffer returned is the one this call wrote last, never an earlier frame's blur.
    if (float(m_blurRadius) * m_downsampling > 1.0f) {
        m_blurred = m_effects->gaussianBlur(
            m_blurred, m_ssaoBuffer, int(std::ceil(float(m_blurRadius) * m_downsampling)));
        return { m_blurred, m_gbuffer };
    }
    return { m_ssaoBuffer, m_gbuffer };
}

} // namespace app::renderer
