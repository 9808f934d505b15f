/*
 * Draws the selection's outline in two stages. render() draws the selection mask, dilates it into
 * a region of interest and runs the subtract program to fill the outline image; drawOutline() then
 * mixes that image onto the target in the selection and border colours. setup() has to run before
 * both, since it loads their programs. Both stages convert screen widths to mask pixels with
 * m_resolutionScale, so the scale and the widths must stay the same between the two calls of a
 * frame.
 */
#include "app/renderer/post/OutlinerSoft.h"

#include "app/renderer/core/Sampler.h"
#include "app/renderer/math/mixColors.h"

#include <cmath>

namespace app::renderer {

OutlinerSoft::OutlinerSoft(ImageEffectsPtr effects)
    : m_effects(std::move(effects))
{ }

void OutlinerSoft::setup(const BackendPtr &backend)
{
    // The guards let setup() be called again without reloading either program.
    if (!m_subtractProgram)
        m_subtractProgram = backend->loadUnifiedShader(QStringLiteral("soft-border-subtract"));
    if (!m_mixerProgram)
        m_mixerProgram = backend->loadUnifiedShader(QStringLiteral("border-mixer"));
    makeMaskFormat(*backend);
    if (!m_outlineFormat) {
        m_outlineFormat = backend->createFramebufferFormat();
        m_outlineFormat->setPixelFormat(backend->compatiblePixelFormat(ePixelFormat::RGBA));
    }
    OutlinerBase::setup(backend);
}

FramebufferPtr OutlinerSoft::render(
    const RenderingParamsPtr &params, const DrawSelection &drawSelection)
{
    Q_ASSERT_X(m_subtractProgram, "OutlinerSoft::render", "call setup() first");
    const FramebufferPtr mask = renderMask(params, drawSelection);
    if (!mask)
        return nullptr;
    IBackend &backend = *params->backend;
    const QSize size = mask->size(0);
    // With the default widths 4 and 2 at scale 0.5 this is ceil(0.5 * 6) = 3 mask pixels.
    const int reach = int(std::ceil(m_resolutionScale * (m_borderSize + m_outlineSize)));
    // Red 1 within the reach of the selection: the subtract pass searches only there.
    const FramebufferPtr roi = m_effects->morphologicalDilation(
        backend.createFramebuffer(size, nullptr, nullptr), mask, reach);
    // Last frame's buffer is handed in so that it can be reused.
    m_outline = backend.createFramebuffer(size, m_outline, m_outlineFormat);
    backend.imageProcessor()->process(m_outline, m_subtractProgram, [&] {
        m_subtractProgram->setSampler("uROI", Sampler(roi, 0));
        m_subtractProgram->setSampler("uMask", Sampler(mask, 0));
        m_subtractProgram->setUniform("uDistance", reach);
        m_subtractProgram->setUniform("uSmoothPixels", double(m_smoothPixels / m_resolutionScale));
    });
    return m_outline;
}

void OutlinerSoft::drawOutline(
    const RenderingParamsPtr &params, const FramebufferPtr &target, const FramebufferPtr &outline)
{
    Q_ASSERT_X(m_mixerProgram, "OutlinerSoft::drawOutline", "call setup() first");
    if (!hasOutlineToDraw(target, outline))
        return;
    const QColor border = correctedBorderColor();
    params->backend->imageProcessor()->process(target, m_mixerProgram, [&] {
        m_mixerProgram->setSampler("uTextureOutline", Sampler(outline, 0));
        m_mixerProgram->setUniform("uOutlineSize", scaledWidth(m_outlineSize));
        m_mixerProgram->setUniform("uBorderSize", scaledWidth(m_borderSize));
        m_mixerProgram->setUniform("uBorderGradient", 1);
        m_mixerProgram->setUniform("uSelectedColor", m_selectedColor, false);
        m_mixerProgram->setUniform("uBorderColor", border, false);
    });
}

// With widths 4 and 2 at scale 0.25 both bands become 1 mask pixel: wanted is 0.5, rounded is 1,
// so f is 0.5 and the colour is mixed half way. At scale 0.5 they become 2 and 1, the ratio holds
// and f is 0.
QColor OutlinerSoft::correctedBorderColor() const
{
    const int outline = scaledWidth(m_outlineSize);
    const int border = scaledWidth(m_borderSize);
    // Without an outline band, or with a band rounded away, there is no ratio to keep.
    if (m_outlineSize == 0 || outline == 0 || border == 0)
        return m_borderColor;
    const double wanted = double(m_borderSize) / double(m_outlineSize);
    const double rounded = double(border) / double(outline);
    const double f = 1.0 - wanted / rounded;
    if (f == 0.0)
        return m_borderColor;
    return math::mixColors(m_borderColor, m_selectedColor, float(f));
}

// Rounding up keeps a positive width at one mask pixel or more, while 0 stays 0.
int OutlinerSoft::scaledWidth(int pixels) const
{
    return int(std::ceil(pixels * m_resolutionScale));
}

} // namespace app::renderer
