/*
 * Runs full-screen passes through the backend: a pass binds a target framebuffer and a shader
 * program, lets a callback set the uniforms and draws one quad. Blending is such a pass with two
 * samplers, using either a program built in the constructor or one the caller brings. Copying and
 * framebuffer creation go straight to the backend.
 */
#include "app/renderer/gl/ImageProcessor.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include <stdexcept>

namespace app::renderer::gl {

namespace {

// The "blender" program's blendFunc for each mode.
const char *const kBlendHeaders[] = {
    "vec4 blendFunc(vec4 a, vec4 b) { return clamp(a + b, vec4(0.0), vec4(1.0)); }",
    "vec4 blendFunc(vec4 a, vec4 b) { return clamp(a - b, vec4(0.0), vec4(1.0)); }",
    "vec4 blendFunc(vec4 a, vec4 b) { return clamp(a * b, vec4(0.0), vec4(1.0)); }",
};

} // namespace

ImageProcessor::ImageProcessor(IBackend &backend)
    : m_backend(backend)
{
    // The mode indexes both arrays, so they must keep the same length and order: 0 adds, 1
    // subtracts, 2 multiplies, with the result clamped to 0 to 1. Mode 1 with 0.25 and 0.75 gives
    // -0.5, clamped to 0.
    for (size_t mode = 0; mode < m_blendPrograms.size(); ++mode)
        m_blendPrograms[mode] = m_backend.createShaderProgram(
            sShaderRequest { QStringLiteral("blender"), QString::fromLatin1(kBlendHeaders[mode]) });
}

FramebufferPtr ImageProcessor::compatibleFramebuffer(
    const FramebufferPtr &existing, const FramebufferPtr &reference)
{
    Q_ASSERT_X(reference, "ImageProcessor::compatibleFramebuffer", "pass a reference framebuffer");
    // The format is cloned so that setting its attachment to None leaves the reference's own
    // format as it was.
    const FramebufferFormatPtr format = cloneAs<IFramebufferFormat>(reference->format());
    format->setAttachment(eFramebufferAttachment::None);
    return m_backend.createFramebuffer(reference->size(0), existing, format);
}

void ImageProcessor::copy(const Sampler &source, const FramebufferPtr &destination)
{
    m_backend.copyFramebufferColorData(source, destination);
}

void ImageProcessor::processWithCamera(const FramebufferPtr &target,
    const RenderingParamsPtr &params, const ShaderProgramPtr &program,
    const std::function<void()> &setup)
{
    const BindingPtr targetBinding = makeBinding(&m_backend, target);
    const BindingPtr programBinding = makeBinding(&m_backend, program);
    if (params)
        setStandardMatrices(params, program, glm::mat4(1.0f));
    // Runs after the matrices are set, so it can replace them. Unlike in process, it must not be
    // empty: calling an empty std::function throws.
    setup();
    m_backend.drawScreenQuad(program);
}

void ImageProcessor::process(const FramebufferPtr &target, const ShaderProgramPtr &program,
    const std::function<void()> &setup)
{
    const BindingPtr targetBinding = makeBinding(&m_backend, target);
    const BindingPtr programBinding = makeBinding(&m_backend, program);
    if (setup)
        setup();
    m_backend.drawScreenQuad(program);
}

void ImageProcessor::blend(
    const FramebufferPtr &target, const Sampler &a, const Sampler &b, int mode)
{
    if (mode < 0 || mode >= int(m_blendPrograms.size()))
        throw std::runtime_error("Unsupported blend mode.");
    blend(target, a, b, m_blendPrograms[size_t(mode)]);
}

void ImageProcessor::blend(const FramebufferPtr &target, const Sampler &a, const Sampler &b,
    const ShaderProgramPtr &program)
{
    // Capturing by reference works because process runs the callback before it returns.
    process(target, program, [&] {
        program->setSampler("uTexA", a);
        program->setSampler("uTexB", b);
    });
}

} // namespace app::renderer::gl
