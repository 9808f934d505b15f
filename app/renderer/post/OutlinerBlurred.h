#pragma once

#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/post/OutlinerBase.h"

namespace app::renderer {

// A glow outside the selection: the box-blurred mask minus the mask, boosted, in the fixed
// colour #83AC3E. Works on every tier. Render thread.
class OutlinerBlurred : public OutlinerBase
{
public:
    explicit OutlinerBlurred(ImageEffectsPtr effects);

    void setup(const BackendPtr &backend) override;
    // A new image of the mask's size: in every channel min(1, 2 * (1 - (1 - o)^2)) with o the
    // blurred mask minus the mask, clamped to 0 .. 1.
    FramebufferPtr render(
        const RenderingParamsPtr &params, const DrawSelection &drawSelection) override;
    void drawOutline(const RenderingParamsPtr &params, const FramebufferPtr &target,
        const FramebufferPtr &outline) override;

private:
    ImageEffectsPtr m_effects;
    FramebufferPtr m_blurred;
    FramebufferPtr m_outline;
    ShaderProgramPtr m_blendProgram;
    ShaderProgramPtr m_mixerProgram;
};

} // namespace app::renderer
