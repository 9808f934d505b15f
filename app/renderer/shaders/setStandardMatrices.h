#pragma once

#include "app/renderer/core/IShaderProgram.h"
#include "app/renderer/core/sRenderingParams.h"

#include <glm/glm.hpp>

namespace app::renderer {

// Sets the standard matrix uniforms the program declares from the frame's camera and the
// model matrix: uMatrixModel, uMatrixView, uMatrixCamera (the camera's world matrix, which
// brings world directions into view space in the shaders' transposed form), uMatrixProjection,
// uMatrixInvModel, uMatrixViewProj, uMatrixModelView, uMatrixNormal (inverse model-view; the
// shaders apply it transposed) and uMatrixMVP. Render thread.
void setStandardMatrices(
    const RenderingParamsPtr &params, const ShaderProgramPtr &program, const glm::mat4 &model);

} // namespace app::renderer
