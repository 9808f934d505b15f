#pragma once

#include "app/renderer/post/ImageEffects.h"
#include "app/renderer/post/OutlinerBase.h"

#include <QColor>

namespace app::renderer {

// The preview's outliner: a round band of `outlineSize` pixels in the selection colour around
// the selection's silhouette, followed by a band of `borderSize` pixels that turns into the
// border colour, both edges softened over `smoothPixels`. The widths are screen pixels; with a
// reduced resolution scale they are rounded up in mask pixels and the border colour is
// corrected for the changed ratio. Needs the dilation of `ImageEffects`, so the `Hardware`
// tier. Render thread.
class OutlinerSoft : public OutlinerBase
{
public:
    explicit OutlinerSoft(ImageEffectsPtr effects);

    void setup(const BackendPtr &backend) override;
    // The outline image, the mask's size: red the band's strength, green the distance to the
    // selection over the band's width (1 outside the band), blue 0, alpha 1.
    FramebufferPtr render(
        const RenderingParamsPtr &params, const DrawSelection &drawSelection) override;
    void drawOutline(const RenderingParamsPtr &params, const FramebufferPtr &target,
        const FramebufferPtr &outline) override;

    int outlineSize() const { return m_outlineSize; }
    void setOutlineSize(int pixels) { m_outlineSize = pixels; }
    int borderSize() const { return m_borderSize; }
    void setBorderSize(int pixels) { m_borderSize = pixels; }
    float smoothPixels() const { return m_smoothPixels; }
    void setSmoothPixels(float pixels) { m_smoothPixels = pixels; }
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color) { m_selectedColor = color; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }

    const ShaderProgramPtr &subtractProgram() const { return m_subtractProgram; }
    const ShaderProgramPtr &mixerProgram() const { return m_mixerProgram; }

private:
    // The border colour sent to the mixer: moved towards the selection colour by the share the
    // rounded-up widths took from the border band.
    QColor correctedBorderColor() const;
    int scaledWidth(int pixels) const;

    ImageEffectsPtr m_effects;
    FramebufferFormatPtr m_outlineFormat;
    FramebufferPtr m_outline;
    ShaderProgramPtr m_subtractProgram;
    ShaderProgramPtr m_mixerProgram;
    int m_borderSize = 2;
    int m_outlineSize = 4;
    float m_smoothPixels = 1.0f;
    QColor m_selectedColor = QColor(Qt::yellow);
    QColor m_borderColor = QColor(Qt::black);
};

} // namespace app::renderer
