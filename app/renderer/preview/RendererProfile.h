#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace app::renderer {

class IBackend;

// A quality preset of the preview: which pipeline, multisampling, render scale, update period,
// ambient-occlusion settings, the selection outline and whether a backend can run it. Exactly
// three exist ("High", "Medium", "Low"), each made on first use and shared by every pipeline
// built from it; never changed after it is made. GUI thread makes them, then any thread reads.
class RendererProfile
{
public:
    enum eRendererKind : std::int32_t { Flat = 0, Modern = 1 };

    virtual ~RendererProfile() = default;

    // "High" (index 0): modern pipeline, 4 samples, full-size occlusion.
    static std::shared_ptr<RendererProfile> profileFidelity();
    // "Medium" (index 1): modern pipeline, no multisampling, occlusion at 0.65.
    static std::shared_ptr<RendererProfile> profileBalanced();
    // "Low" (index 2): flat pipeline, no outline; runs everywhere.
    static std::shared_ptr<RendererProfile> profileFallback();
    // The preset of a profile index. Throws std::runtime_error "PreviewManager: unknown renderer
    // profile type." for any index but 0, 1 and 2.
    static std::shared_ptr<RendererProfile> profilePreset(int index);

    std::function<bool(std::shared_ptr<IBackend>)> supported;
    std::int32_t rendererKind = Flat;
    std::int32_t msaaSamples = 0;
    double renderScale = 1.0;
    std::int64_t updatePeriod = 16; // milliseconds
    std::int32_t ssaoKernelSize = 16;
    std::int32_t ssaoNoiseSize = 4;
    float ssaoRadiusMin = 1.0f;
    float ssaoRadiusMax = 10.0f;
    float ssaoBias = 0.025f;
    double ssaoScale = 1.0;
    std::int32_t ssaoBlurRadius = 3;
    std::int32_t outline = 0; // 1 draws the selection outline
    double maskScale = 1.0; // resolution of the selection mask
};

using RendererProfilePtr = std::shared_ptr<RendererProfile>;

} // namespace app::renderer
