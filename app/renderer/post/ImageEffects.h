#pragma once

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/IImageProcessor.h"
#include "app/renderer/core/IShaderProgram.h"

#include <functional>
#include <memory>
#include <vector>

namespace app::renderer {

// Full-screen filters from one framebuffer into another: a 15 x 15 box blur of the red
// channel, a separable Gaussian blur and a square dilation of a mask. Each filter runs along x
// into a temporary framebuffer kept from call to call, then along y into the destination. Pass
// the framebuffer a filter returned as the next call's destination so that it is reused, and
// always take the result from the return value. One object per render pipeline, shared by its
// post-processing stages, which call it one after another. Render thread.
class ImageEffects
{
public:
    // The Gaussian blur's weights live in a uniform array of 32.
    static constexpr int kMaxGaussianRadius = 31;

    // Loads the box-blur programs, and on the `Hardware` tier the Gaussian and dilation
    // programs; a load failure propagates.
    explicit ImageEffects(const BackendPtr &backend);

    // The 15 x 15 box mean of the source's red channel in every channel, texels beyond the
    // border repeating the edge; the destination gets the source's size and format.
    FramebufferPtr boxBlur(const FramebufferPtr &destination, const FramebufferPtr &source);
    // The Gaussian blur of `radius` texels (sigma = radius / 3) of all four channels, with the
    // source's size and format. Below the `Hardware` tier it is the box blur, whatever the
    // radius. A radius of 0 or less copies the source; one above kMaxGaussianRadius is taken
    // as kMaxGaussianRadius.
    FramebufferPtr gaussianBlur(
        const FramebufferPtr &destination, const FramebufferPtr &source, int radius);
    // Red 1 wherever the source's red exceeds 0.001 somewhere in the (2 * distance + 1) square
    // of texels around the point, else 0; other channels 0. The destination must exist: it
    // sets the size and format, and the source should have its size. `Hardware` tier only.
    FramebufferPtr morphologicalDilation(
        const FramebufferPtr &destination, const FramebufferPtr &source, int distance);

    // The intermediate image of the last filter; null before the first.
    const FramebufferPtr &temporary() const { return m_temporary; }

private:
    // One full-screen pass of `program` over `target`, sampling `source` as "uTexture";
    // `setup` sets the pass's other uniforms.
    void pass(const FramebufferPtr &target, const ShaderProgramPtr &program,
        const FramebufferPtr &source, const std::function<void()> &setup = nullptr);

    ImageProcessorPtr m_processor;
    ShaderProgramPtr m_boxBlurX;
    ShaderProgramPtr m_boxBlurY;
    ShaderProgramPtr m_gaussian; // null below the Hardware tier
    ShaderProgramPtr m_dilation; // null below the Hardware tier
    FramebufferPtr m_temporary;
};

using ImageEffectsPtr = std::shared_ptr<ImageEffects>;

// Half of a symmetric Gaussian kernel of `radius` (sigma = radius / 3), weights for the
// offsets 0 .. radius whose full kernel sums to 1. A radius of 0 or less gives the one weight
// 1 (no blur).
std::vector<float> makeGaussianKernel(int radius);

} // namespace app::renderer
