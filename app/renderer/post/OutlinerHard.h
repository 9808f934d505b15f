#pragma once

#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/post/OutlinerBase.h"

#include <QColor>

namespace app::renderer {

// A square outline: the selection colour on every pixel outside the mask within a fixed
// number of mask pixels of it, the width compiled into the mixer program. Render thread.
class OutlinerHard : public OutlinerBase
{
public:
    // `borderWidth` in mask pixels.
    OutlinerHard(ImageEffectsPtr effects, int borderWidth);

    void setup(const BackendPtr &backend) override;
    // The mask itself.
    FramebufferPtr render(
        const RenderingParamsPtr &params, const DrawSelection &drawSelection) override;
    void drawOutline(const RenderingParamsPtr &params, const FramebufferPtr &target,
        const FramebufferPtr &outline) override;

    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color) { m_selectedColor = color; }

private:
    ImageEffectsPtr m_effects; // kept for the pipeline's sake; this variant filters nothing
    ShaderProgramPtr m_program;
    int m_borderWidth;
    QColor m_selectedColor = QColor(0x83, 0xAC, 0x3E);
};

} // namespace app::renderer
