/*
 * Keeps two colours and sends them to the gradient program at each bind; creation and renderer
 * change look the program up by the same id, so both fail with the same message.
 */
#include "app/renderer/materials/GradientMaterial.h"

namespace app::renderer {

namespace {

constexpr const char *kShaderId = "Shaders::kGradient";
constexpr const char *kFailure = "Renderer can't construct 'kGradient' shader.";

} // namespace

std::shared_ptr<GradientMaterial> GradientMaterial::create(
    const std::shared_ptr<IRenderer> &renderer, const QColor &top, const QColor &bottom)
{
    Q_ASSERT_X(renderer, "GradientMaterial::create", "make materials for a pipeline");
    auto material = std::make_shared<GradientMaterial>(programFor(*renderer, kShaderId, kFailure));
    material->setColors(top, bottom);
    return material;
}

void GradientMaterial::setColors(const QColor &top, const QColor &bottom)
{
    m_top = top;
    m_bottom = bottom;
}

void GradientMaterial::bind(IBackend *backend)
{
    ShaderMaterial::bind(backend);
    // An override program, when set, receives the colours in place of the material's own; with no
    // program at all the colours are not sent.
    if (const ShaderProgramPtr program = effectiveProgram()) {
        program->setUniform("uColorTop", m_top, false);
        program->setUniform("uColorBottom", m_bottom, false);
    }
}

void GradientMaterial::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    switchProgram(*renderer, kShaderId, kFailure);
}

std::shared_ptr<IClonable> GradientMaterial::clone() const
{
    // The constructor takes only a program, so colours and override are copied over separately; a
    // new field must be added here too.
    auto copy = std::make_shared<GradientMaterial>(cloneProgram());
    copy->setColors(m_top, m_bottom);
    shareOverrideWith(*copy);
    return copy;
}

} // namespace app::renderer
