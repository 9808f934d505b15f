/*
 * Runs two-pass image filters through the backend's image processor. Each blur or dilation writes
 * its x pass into m_temporary and reads that back for the y pass into the destination. All filters
 * share this one intermediate image, so its content lasts only until the next filter that uses it.
 * The optional programs double as capability flags: without the Gaussian program the blur falls
 * back to the box blur, and without the dilation program that filter throws.
 */
#include "app/renderer/post/ImageEffects.h"

#include "app/renderer/core/Sampler.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app::renderer {

namespace {

// `operation` is the calling method's name, which the message puts after the class name.
void requireSource(const FramebufferPtr &source, const char *operation)
{
    if (!source)
        throw std::runtime_error(std::string("ImageEffects::") + operation
            + "() needs a source image: an empty framebuffer was given.");
}

} // namespace

ImageEffects::ImageEffects(const BackendPtr &backend)
    : m_processor(backend->imageProcessor())
    , m_boxBlurX(backend->loadUnifiedShader(QStringLiteral("box-blur-x")))
    , m_boxBlurY(backend->loadUnifiedShader(QStringLiteral("box-blur-y")))
{
    if (backend->hardwareTier() == eHardwareTier::Hardware)
        m_gaussian = backend->loadUnifiedShader(QStringLiteral("gaussian-blur"));
    if (backend->hardwareTier() == eHardwareTier::Hardware)
        m_dilation = backend->loadUnifiedShader(QStringLiteral("morphological-dilation-linear"));
}

FramebufferPtr ImageEffects::boxBlur(
    const FramebufferPtr &destination, const FramebufferPtr &source)
{
    requireSource(source, "boxBlur");
    m_temporary = m_processor->compatibleFramebuffer(m_temporary, source);
    pass(m_temporary, m_boxBlurX, source);
    // The result may be a different framebuffer from `destination`, which is why callers must go
    // on with the returned one.
    const FramebufferPtr result = m_processor->compatibleFramebuffer(destination, source);
    pass(result, m_boxBlurY, m_temporary);
    return result;
}

FramebufferPtr ImageEffects::gaussianBlur(
    const FramebufferPtr &destination, const FramebufferPtr &source, int radius)
{
    requireSource(source, "gaussianBlur");
    // This comes before the radius check, so without the Gaussian program even a radius of 0
    // blurs.
    if (!m_gaussian)
        return boxBlur(destination, source);
    const FramebufferPtr result = m_processor->compatibleFramebuffer(destination, source);
    if (radius <= 0) {
        m_processor->copy(Sampler(source, 0), result);
        return result;
    }
    // A radius of 40 becomes 31, which makes 32 weights and exactly fills the shader's uniform
    // array.
    radius = std::min(radius, kMaxGaussianRadius);
    const std::vector<float> kernel = makeGaussianKernel(radius);
    const auto along = [&](const glm::vec2 &direction) {
        // The direction is captured by copy because the parameter ends when `along` returns,
        // before the pass runs the setup. The radius and the kernel are captured by reference and
        // outlive both passes.
        return [&, direction] {
            m_gaussian->setUniform("uRadius", radius);
            m_gaussian->setUniform("uBlurDirection", direction);
            m_gaussian->setUniform("uKernel", kernel);
        };
    };
    m_temporary = m_processor->compatibleFramebuffer(m_temporary, source);
    pass(m_temporary, m_gaussian, source, along(glm::vec2(1.0f, 0.0f)));
    pass(result, m_gaussian, m_temporary, along(glm::vec2(0.0f, 1.0f)));
    return result;
}

FramebufferPtr ImageEffects::morphologicalDilation(
    const FramebufferPtr &destination, const FramebufferPtr &source, int distance)
{
    if (!m_dilation)
        throw std::runtime_error(
            "ImageEffects::morphologicalDilation() called on unsupported hardware.");
    if (!destination)
        throw std::runtime_error("ImageEffects::morphologicalDilation() needs an existing "
                                 "destination framebuffer of the wanted size.");
    requireSource(source, "morphologicalDilation");
    const auto along = [&](const glm::vec2 &direction) {
        return [&, direction] {
            m_dilation->setUniform("uDirection", direction);
            m_dilation->setUniform("uDistance", distance);
        };
    };
    // The destination, not the source, sets the size of the intermediate image.
    m_temporary = m_processor->compatibleFramebuffer(m_temporary, destination);
    // Widening along x and then widening that result along y yields a full square: with distance
    // 2, a single texel becomes a row of 5 and then a 5 x 5 block.
    pass(m_temporary, m_dilation, source, along(glm::vec2(1.0f, 0.0f)));
    pass(destination, m_dilation, m_temporary, along(glm::vec2(0.0f, 1.0f)));
    return destination;
}

void ImageEffects::pass(const FramebufferPtr &target, const ShaderProgramPtr &program,
    const FramebufferPtr &source, const std::function<void()> &setup)
{
    // The sampler and uniforms are set inside the callback given to the processor, and both passes
    // of a filter may use the same program, so each pass sets its own direction.
    m_processor->process(target, program, [&] {
        program->setSampler("uTexture", Sampler(source, 0));
        if (setup)
            setup();
    });
}

// The early return keeps sigma from being 0, which the exponent divides by. Radius 3 gives sigma 1
// and weights of about 0.399, 0.242, 0.054 and 0.004.
std::vector<float> makeGaussianKernel(int radius)
{
    if (radius <= 0)
        return { 1.0f };
    const float sigma = float(radius) / 3.0f;
    const float twoPi = 6.2831855f;
    std::vector<float> weights(size_t(radius) + 1);
    float sides = 0.0f;
    for (int i = 0; i <= radius; ++i) {
        weights[size_t(i)]
            = std::exp(-float(i * i) / (2.0f * sigma * sigma)) / std::sqrt(twoPi * sigma * sigma);
        if (i > 0)
            sides += weights[size_t(i)];
    }
    // The centre weight occurs once in the full kernel and each other weight twice, once per side.
    // Dividing by this sum makes up for the tails cut off at three sigma, so the blur keeps the
    // image's brightness.
    const float sum = weights[0] + 2.0f * sides;
    for (float &weight : weights)
        weight /= sum;
    return weights;
}

} // namespace app::renderer
