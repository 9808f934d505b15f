#pragma once

#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/sRenderingParams.h"

#include <functional>
#include <memory>

namespace app::renderer {

class Sampler;

// Full-screen passes over images held in framebuffers, the building blocks of the image
// effects, outliners and ambient occlusion. Every pass leaves nothing bound, also when it
// fails. Render thread.
class IImageProcessor
{
public:
    // The blend functions of `blend`, each channel clamped to 0 .. 1.
    enum eBlendMode : int { Add = 0, Subtract = 1, Multiply = 2 };

    virtual ~IImageProcessor() = default;

    // A framebuffer of the reference's size and colour format without depth or stencil:
    // `existing` itself when it still fits, else a new one.
    virtual FramebufferPtr compatibleFramebuffer(
        const FramebufferPtr &existing, const FramebufferPtr &reference)
        = 0;
    virtual void copy(const Sampler &source, const FramebufferPtr &destination) = 0;
    // As `process`, with the standard matrices of the frame's camera set first when `params`
    // is given. `setup` must be callable.
    virtual void processWithCamera(const FramebufferPtr &target, const RenderingParamsPtr &params,
        const ShaderProgramPtr &program, const std::function<void()> &setup)
        = 0;
    // Runs the program over the whole target; `setup`, when given, sets its uniforms.
    virtual void process(const FramebufferPtr &target, const ShaderProgramPtr &program,
        const std::function<void()> &setup)
        = 0;
    // Writes blend(a, b) of `mode` pixel by pixel. Throws std::runtime_error "Unsupported
    // blend mode." for a mode outside 0 to 2.
    virtual void blend(const FramebufferPtr &target, const Sampler &a, const Sampler &b, int mode)
        = 0;
    // The same with any program that declares the samplers "uTexA" and "uTexB".
    virtual void blend(const FramebufferPtr &target, const Sampler &a, const Sampler &b,
        const ShaderProgramPtr &program)
        = 0;
};

using ImageProcessorPtr = std::shared_ptr<IImageProcessor>;

} // namespace app::renderer
