#pragma once

#include "app/renderer/core/IBackend.h"
#include "app/renderer/core/IFramebuffer.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/materials/ShaderMaterial.h"

#include <functional>
#include <memory>

namespace app::renderer {

// Draws the highlight around the selected objects of the preview in screen space: the
// selection is drawn white on black into a mask (at a resolution relative to the target), the
// mask becomes an outline image (`render`), and the outline image is blended over the finished
// picture (`drawOutline`). What every variant shares: the mask, its material and its scale.
// Made and set up by a render pipeline, which calls it once per frame with a selection. Render
// thread.
class OutlinerBase
{
public:
    // Draws every selected object with `maskMaterial` as override material into the bound
    // framebuffer.
    using DrawSelection = std::function<void()>;

    // The mask of the selection at the resolution scale, drawn by `drawSelection` into a
    // cleared framebuffer (reused while it fits); null when the scaled target has a side under
    // one pixel. Throws std::runtime_error when the frame has no target.
    virtual FramebufferPtr renderMask(
        const RenderingParamsPtr &params, const DrawSelection &drawSelection);
    virtual ~OutlinerBase();
    // Makes what is still missing on the backend; call before the first `render`.
    virtual void setup(const BackendPtr &backend);
    // The material the selection is drawn with into the mask.
    virtual std::shared_ptr<ShaderMaterial> maskMaterial() const;
    // The outline image of the selection; null when the mask would be under one pixel.
    virtual FramebufferPtr render(
        const RenderingParamsPtr &params, const DrawSelection &drawSelection)
        = 0;
    // Blends the outline over `target`; nothing for a null outline.
    virtual void drawOutline(const RenderingParamsPtr &params, const FramebufferPtr &target,
        const FramebufferPtr &outline)
        = 0;

    // The mask's size relative to the target's, 1 at first.
    double resolutionScale() const { return m_resolutionScale; }
    void setResolutionScale(double scale) { m_resolutionScale = scale; }

protected:
    // Makes the mask format if it is missing.
    void makeMaskFormat(IBackend &backend);
    // Whether `drawOutline` has something to draw: false for a null outline (nothing was
    // selected at a size of at least one pixel); throws std::runtime_error for a null target.
    static bool hasOutlineToDraw(const FramebufferPtr &target, const FramebufferPtr &outline);

    double m_resolutionScale = 1.0;
    std::shared_ptr<ShaderMaterial> m_maskMaterial;
    FramebufferFormatPtr m_maskFormat;
    FramebufferPtr m_mask;
};

using OutlinerPtr = std::shared_ptr<OutlinerBase>;

} // namespace app::renderer
