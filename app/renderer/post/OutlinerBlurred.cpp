/*
 * Turns the selection mask into a soft glow and mixes it into the target. render draws the mask,
 * blurs it, and blends the two into an outline image; drawOutline later feeds that image and the
 * colour to the mixer program. setup must come before both, since it makes the two programs.
 */
#include "app/renderer/post/OutlinerBlurred.h"

#include "app/renderer/core/Sampler.h"

namespace app::renderer {

namespace {

// a = the blurred mask, b = the mask: what spills outside the selection, boosted.
const char *const kBlendFunction
    = "vec4 blendFunc(vec4 a, vec4 b) {"
      " float outline = clamp(a.x - b.x, 0.0, 1.0);"
      " outline = min(1.0, 2.0 * (1.0 - (1.0 - outline) * (1.0 - outline)));"
      " return vec4(outline); }";

const QColor kOutlineColor(0x83, 0xAC, 0x3E);

} // namespace

OutlinerBlurred::OutlinerBlurred(ImageEffectsPtr effects)
    : m_effects(std::move(effects))
{ }

void OutlinerBlurred::setup(const BackendPtr &backend)
{
    OutlinerBase::setup(backend);
    if (!m_mixerProgram)
        m_mixerProgram = backend->loadUnifiedShader(QStringLiteral("border-mixer-blurred"));
    if (!m_blendProgram)
        m_blendProgram = backend->createShaderProgram(
            sShaderRequest { QStringLiteral("blender"), QString::fromLatin1(kBlendFunction) });
}

FramebufferPtr OutlinerBlurred::render(
    const RenderingParamsPtr &params, const DrawSelection &drawSelection)
{
    Q_ASSERT_X(m_blendProgram, "OutlinerBlurred::render", "call setup() first");
    const FramebufferPtr mask = renderMask(params, drawSelection);
    if (!mask)
        return nullptr;
    // The previous result goes back in as the destination so that its framebuffer can be reused.
    m_blurred = m_effects->boxBlur(m_blurred, mask);
    // No framebuffer is offered for reuse, so each call asks for a new outline image.
    m_outline = params->backend->createFramebuffer(mask->size(0), nullptr, nullptr);
    // The order matters: the blurred mask is `a` and the sharp one `b`, and swapping them would
    // move the glow inside the selection. Outside, a blurred value of 0.2 gives 2 * (1 - 0.64) =
    // 0.72; inside, where the mask is 1, the difference clamps to 0.
    params->backend->imageProcessor()->blend(
        m_outline, Sampler(m_blurred, 0), Sampler(mask, 0), m_blendProgram);
    return m_outline;
}

void OutlinerBlurred::drawOutline(
    const RenderingParamsPtr &params, const FramebufferPtr &target, const FramebufferPtr &outline)
{
    Q_ASSERT_X(m_mixerProgram, "OutlinerBlurred::drawOutline", "call setup() first");
    if (!hasOutlineToDraw(target, outline))
        return;
    params->backend->imageProcessor()->process(target, m_mixerProgram, [&] {
        m_mixerProgram->setSampler("uTextureOutline", Sampler(outline, 0));
        m_mixerProgram->setUniform("uSelectedColor", kOutlineColor, false);
    });
}

} // namespace app::renderer
