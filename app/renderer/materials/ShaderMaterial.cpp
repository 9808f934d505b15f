/*
 * Keeps a material's own program and an optional override, and turns the effective one into a
 * backend binding that stays held until a later bind replaces it or unbind drops it. The derived
 * materials run this bind first and then set their samplers and uniforms on the same effective
 * program. They follow a new renderer through switchProgram and build their copies from
 * cloneProgram and shareOverrideWith.
 */
#include "app/renderer/materials/ShaderMaterial.h"

#include "app/renderer/core/IRenderer.h"

#include <stdexcept>

namespace app::renderer {

ShaderMaterial::ShaderMaterial(ShaderProgramPtr program)
    : m_program(std::move(program))
{ }

ShaderMaterial::~ShaderMaterial() = default;

void ShaderMaterial::bind(IBackend *backend)
{
    const ShaderProgramPtr program = effectiveProgram();
    if (!program)
        return;
    // The new binding is made before the one it replaces is released.
    BindingPtr binding = makeBinding(backend, program);
    m_binding = std::move(binding);
}

void ShaderMaterial::unbind() { m_binding.reset(); }

ShaderProgramPtr ShaderMaterial::shaderProgram() const { return m_program; }

ShaderProgramPtr ShaderMaterial::programOverride() const { return m_override; }

void ShaderMaterial::setProgramOverride(const ShaderProgramPtr &program) { m_override = program; }

void ShaderMaterial::releaseTextures() { }

void ShaderMaterial::onRendererChanged(const std::shared_ptr<IRenderer> &) { }

std::shared_ptr<IClonable> ShaderMaterial::clone() const
{
    // The copy starts without a binding, so it has to be bound itself before use.
    auto copy = std::make_shared<ShaderMaterial>(cloneProgram());
    shareOverrideWith(*copy);
    return copy;
}

// An existing binding is not remade here; the new program comes into play at the next bind.
void ShaderMaterial::setShaderProgram(ShaderProgramPtr program) { m_program = std::move(program); }

ShaderProgramPtr ShaderMaterial::programFor(
    IRenderer &renderer, const char *shaderId, const char *failure)
{
    ShaderProgramPtr program = renderer.shaderProgram(shaderId);
    if (!program)
        throw std::runtime_error(failure);
    return program;
}

void ShaderMaterial::switchProgram(IRenderer &renderer, const char *shaderId, const char *failure)
{
    // This throws before anything is changed, so a failed switch leaves the material with its old
    // program.
    ShaderProgramPtr program = programFor(renderer, shaderId, failure);
    // Per-material state changes, such as a gizmo handle's, survive the switch.
    if (m_program)
        program->setRenderStateOverride(m_program->renderStateOverride());
    // The old program is replaced last because its render-state override is read just above.
    setShaderProgram(std::move(program));
}

ShaderProgramPtr ShaderMaterial::cloneProgram() const { return cloneAs<IShaderProgram>(m_program); }

void ShaderMaterial::shareOverrideWith(ShaderMaterial &clone) const
{
    clone.m_override = m_override;
}

} // namespace app::renderer
