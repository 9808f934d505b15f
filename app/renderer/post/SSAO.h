#pragma once

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/materials/ShaderMaterial.h"
#include "app/renderer/post/ImageEffects.h"

#include <QString>

#include <glm/glm.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace app::renderer {

// Screen-space ambient occlusion for the modern pipeline. Each frame the scene's shaded
// objects are drawn into a G-buffer (attachment 0: view-space normal and the object's SSAO
// factor; attachment 1: view-space position and window depth), a full-screen pass estimates
// on every other pixel of a checkerboard how much of a hemisphere of kernel samples around the
// surface lies behind other geometry (1 = open, smaller = darker), at a reduced resolution,
// and a Gaussian blur smooths the result. Kernel and noise come from a fixed random stream, so
// they are the same in every run. Needs multiple render targets (`isSupported`). Made and
// prepared by the pipeline, rendered once per frame. Render thread.
class SSAO
{
public:
    // `mapFunction` defines "float mapSSAO(float v)" in GLSL, applied to each occlusion value;
    // empty for the identity. Sizes are fixed for the object's life and must be positive.
    SSAO(ImageEffectsPtr effects, int kernelSize, int noiseSize, const QString &mapFunction);

    // View-space sampling radius, from `min` for SSAO factor 0 to `max` for factor 1.
    void setRadius(float min, float max);
    void setBias(float bias) { m_bias = bias; }
    float bias() const { return m_bias; }
    // The occlusion buffer's size relative to the target.
    void setDownsampling(float downsampling) { m_downsampling = downsampling; }
    // In full-resolution pixels.
    void setBlurRadius(int radius) { m_blurRadius = radius; }
    int blurRadius() const { return m_blurRadius; }

    static bool isSupported(const IBackend &backend);
    // Makes the programs, material, formats, kernel and noise texture that are still missing.
    void prepare(const BackendPtr &backend);
    // Draws the frame's scene (pass 1) into the G-buffer and computes the occlusion. Returns
    // the occlusion buffer, blurred when this call blurred it, else the raw one, and the
    // G-buffer. Throws std::runtime_error when the frame has no target or scene, or when the
    // occlusion buffer would be under one pixel.
    std::pair<FramebufferPtr, FramebufferPtr> render(const RenderingParamsPtr &params);

    const ShaderProgramPtr &normalsProgram() const { return m_normalsProgram; }
    const std::shared_ptr<ShaderMaterial> &normalsMaterial() const { return m_normalsMaterial; }
    const ShaderProgramPtr &ssaoProgram() const { return m_ssaoProgram; }
    // kernelSize sample offsets in the unit hemisphere z >= 0, crowding towards the centre.
    const std::vector<glm::vec3> &kernel() const { return m_kernel; }

private:
    void makeKernelAndNoise(IBackend &backend);

    int m_kernelSize;
    int m_noiseWidth;
    int m_noiseHeight;
    QString m_mapFunction;
    ImageEffectsPtr m_effects;
    float m_minRadius = 0.5f;
    float m_maxRadius = 10.0f;
    float m_bias = 0.025f;
    float m_downsampling = 0.5f;
    int m_blurRadius = 3;
    ShaderProgramPtr m_normalsProgram;
    std::shared_ptr<ShaderMaterial> m_normalsMaterial;
    ShaderProgramPtr m_ssaoProgram;
    FramebufferFormatPtr m_gbufferFormat;
    FramebufferPtr m_gbuffer;
    FramebufferFormatPtr m_ssaoFormat;
    FramebufferPtr m_ssaoBuffer;
    FramebufferPtr m_blurred;
    TexturePtr m_noiseTexture;
    std::vector<glm::vec3> m_kernel;
};

} // namespace app::renderer
