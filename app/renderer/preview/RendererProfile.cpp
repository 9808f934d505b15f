/*
 * Builds the three quality presets and maps a profile index to one of them. Each factory fills its
 * preset on the first call and returns the same shared object afterwards, so a change made through
 * one pointer would reach every holder. The creation check takes no lock of its own, so first
 * calls must not overlap.
 */
#include "app/renderer/preview/RendererProfile.h"

#include "app/renderer/core/IBackend.h"
#include "app/renderer/preview/RendererModern.h"

#include <stdexcept>

namespace app::renderer {

namespace {

// Holds what both modern presets share. Callers still have to set the sample count, occlusion
// scale, mask scale and support test, which are what tell the two apart.
void setModern(RendererProfile &profile)
{
    profile.rendererKind = RendererProfile::Modern;
    profile.renderScale = 1.0;
    profile.updatePeriod = 16;
    profile.ssaoKernelSize = 16;
    profile.ssaoNoiseSize = 4;
    profile.ssaoRadiusMin = 1.0f;
    profile.ssaoRadiusMax = 10.0f;
    profile.ssaoBias = 0.025f;
    profile.ssaoBlurRadius = 3;
    profile.outline = 1;
}

} // namespace

std::shared_ptr<RendererProfile> RendererProfile::profileFidelity()
{
    static std::shared_ptr<RendererProfile> profile;
    if (!profile) {
        profile = std::make_shared<RendererProfile>();
        setModern(*profile);
        profile->msaaSamples = 4;
        profile->ssaoScale = 1.0;
        profile->maskScale = 1.0;
        // Blitting is required on top of the modern pipeline's needs, because the 4-sample target
        // is resolved by a blit before occlusion is mixed in.
        profile->supported = [](std::shared_ptr<IBackend> backend) {
            return RendererModern::isBackendSupported(backend)
                && backend->hasFeature(eBackendFeature::FramebufferBlit);
        };
    }
    return profile;
}

std::shared_ptr<RendererProfile> RendererProfile::profileBalanced()
{
    static std::shared_ptr<RendererProfile> profile;
    if (!profile) {
        profile = std::make_shared<RendererProfile>();
        setModern(*profile);
        profile->msaaSamples = 0;
        profile->ssaoScale = 0.65;
        profile->maskScale = 0.75;
        profile->supported = [](std::shared_ptr<IBackend> backend) {
            return RendererModern::isBackendSupported(std::move(backend));
        };
    }
    return profile;
}

std::shared_ptr<RendererProfile> RendererProfile::profileFallback()
{
    static std::shared_ptr<RendererProfile> profile;
    if (!profile) {
        profile = std::make_shared<RendererProfile>();
        profile->rendererKind = Flat;
        profile->msaaSamples = 0;
        profile->renderScale = 1.0;
        // 22 ms allows about 45 updates a second, against about 62 at the modern presets' 16 ms.
        profile->updatePeriod = 22;
        profile->outline = 0;
        profile->maskScale = 0.5;
        profile->supported = [](std::shared_ptr<IBackend>) { return true; };
    }
    return profile;
}

std::shared_ptr<RendererProfile> RendererProfile::profilePreset(int index)
{
    switch (index) {
    case 0:
        return profileFidelity();
    case 1:
        return profileBalanced();
    case 2:
        return profileFallback();
    default:
        throw std::runtime_error("PreviewManager: unknown renderer profile type.");
    }
}

} // namespace app::renderer
