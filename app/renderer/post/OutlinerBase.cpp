/*
 * Provides the mask stage that outline variants build on. setup makes the mask's material and
 * format, renderMask then sizes the mask from the frame's target and has the caller's function
 * draw the selection into it, and hasOutlineToDraw guards the blending step. The mask framebuffer
 * is kept between frames and offered to the backend for reuse.
 */
#include "app/renderer/post/OutlinerBase.h"

#include "app/renderer/core/drawToFramebuffer.h"

#include <cmath>
#include <stdexcept>

namespace app::renderer {

OutlinerBase::~OutlinerBase() = default;

FramebufferPtr OutlinerBase::renderMask(
    const RenderingParamsPtr &params, const DrawSelection &drawSelection)
{
    Q_ASSERT_X(m_maskFormat, "OutlinerBase::renderMask", "call setup() first");
    if (!params->target)
        throw std::runtime_error(
            "OutlinerBase::renderMask() needs the frame's target framebuffer.");
    QSize size = params->target->size(0);
    if (!qFuzzyCompare(m_resolutionScale, 1.0))
        size = QSize(int(std::lround(size.width() * m_resolutionScale)),
            int(std::lround(size.height() * m_resolutionScale)));
    // The backend makes no framebuffer under one pixel: then there is nothing to outline.
    m_mask = params->backend->createFramebuffer(size, m_mask, m_maskFormat);
    if (m_mask)
        drawToFramebuffer(m_mask, params, drawSelection, true);
    return m_mask;
}

void OutlinerBase::setup(const BackendPtr &backend)
{
    // Existing objects are kept, so calling setup again is harmless to them.
    if (!m_maskMaterial)
        m_maskMaterial
            = std::make_shared<ShaderMaterial>(backend->loadUnifiedShader(QStringLiteral("mask")));
    makeMaskFormat(*backend);
}

std::shared_ptr<ShaderMaterial> OutlinerBase::maskMaterial() const { return m_maskMaterial; }

bool OutlinerBase::hasOutlineToDraw(const FramebufferPtr &target, const FramebufferPtr &outline)
{
    // The outline is checked first, so a null outline returns false even when the target is null
    // too.
    if (!outline)
        return false;
    if (!target)
        throw std::runtime_error("OutlinerBase::drawOutline() needs a target framebuffer.");
    return true;
}

void OutlinerBase::makeMaskFormat(IBackend &backend)
{
    if (m_maskFormat)
        return;
    m_maskFormat = backend.createFramebufferFormat();
    m_maskFormat->setAttachment(eFramebufferAttachment::Depth);
    m_maskFormat->setPixelFormat(backend.compatiblePixelFormat(ePixelFormat::R8));
}

} // namespace app::renderer
