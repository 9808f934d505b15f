#pragma once

#include "app/renderer/core/IImageProcessor.h"

#include <array>

namespace app::renderer {
class IBackend;
} // namespace app::renderer

namespace app::renderer::gl {

// The full-screen passes of the OpenGL backend, which makes one and keeps it for its lifetime.
// The three blend programs are built once, at construction. Render thread.
class ImageProcessor : public IImageProcessor
{
public:
    // Throws when a blend program can't be built. `backend` outlives the processor.
    explicit ImageProcessor(IBackend &backend);

    FramebufferPtr compatibleFramebuffer(
        const FramebufferPtr &existing, const FramebufferPtr &reference) override;
    void copy(const Sampler &source, const FramebufferPtr &destination) override;
    void processWithCamera(const FramebufferPtr &target, const RenderingParamsPtr &params,
        const ShaderProgramPtr &program, const std::function<void()> &setup) override;
    void process(const FramebufferPtr &target, const ShaderProgramPtr &program,
        const std::function<void()> &setup) override;
    void blend(const FramebufferPtr &target, const Sampler &a, const Sampler &b, int mode) override;
    void blend(const FramebufferPtr &target, const Sampler &a, const Sampler &b,
        const ShaderProgramPtr &program) override;

private:
    IBackend &m_backend;
    std::array<ShaderProgramPtr, 3> m_blendPrograms; // by blend mode
};

} // namespace app::renderer::gl
