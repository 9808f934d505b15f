/*
 * Leaves the outline work to the final pass: render hands out the plain mask, and drawOutline
 * gives it to a border program together with the selected colour.
 */
#include "app/renderer/post/OutlinerHard.h"

#include "app/renderer/core/Sampler.h"

namespace app::renderer {

OutlinerHard::OutlinerHard(ImageEffectsPtr effects, int borderWidth)
    : m_effects(std::move(effects))
    , m_borderWidth(borderWidth)
{ }

void OutlinerHard::setup(const BackendPtr &backend)
{
    OutlinerBase::setup(backend);
    // The width is compiled into the shader as a constant, so 3 becomes "const int BORDER_WIDTH =
    // 3;". A program already made keeps its width.
    if (!m_program)
        m_program
            = backend->createShaderProgram(sShaderRequest { QStringLiteral("border-mixer-hard"),
                QStringLiteral("const int BORDER_WIDTH = %1;").arg(m_borderWidth) });
}

FramebufferPtr OutlinerHard::render(
    const RenderingParamsPtr &params, const DrawSelection &drawSelection)
{
    // This is the base's own mask framebuffer, not a copy, so draw the outline before rendering
    // the next mask.
    return renderMask(params, drawSelection);
}

void OutlinerHard::drawOutline(
    const RenderingParamsPtr &params, const FramebufferPtr &target, const FramebufferPtr &outline)
{
    Q_ASSERT_X(m_program, "OutlinerHard::drawOutline", "call setup() first");
    if (!hasOutlineToDraw(target, outline))
        return;
    params->backend->imageProcessor()->process(target, m_program, [&] {
        m_program->setSampler("uTextureMask", Sampler(outline, 0));
        m_program->setUniform("uSelectedColor", m_selectedColor, false);
    });
}

} // namespace app::renderer
