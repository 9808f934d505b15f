/*
 * Resolves the override before the material's own program, so the render state follows the program
 * that draws, with the default state as last resort.
 */
#include "app/renderer/materials/IMaterial.h"

namespace app::renderer {

RenderStatePtr IMaterial::renderState() const
{
    const ShaderProgramPtr program = effectiveProgram();
    RenderStatePtr state = program ? program->renderState() : nullptr;
    return state ? state : sShaderRenderState::defaultState();
}

ShaderProgramPtr IMaterial::effectiveProgram() const
{
    ShaderProgramPtr override = programOverride();
    return override ? override : shaderProgram();
}

} // namespace app::renderer
