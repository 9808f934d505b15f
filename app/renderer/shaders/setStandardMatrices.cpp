/*
 * Fills in the matrix uniforms a program has, all derived from one camera and one model matrix;
 * the program must be ready to take uniforms when this is called.
 */
#include "app/renderer/shaders/setStandardMatrices.h"

#include "app/renderer/core/ICamera3D.h"

namespace app::renderer {

void setStandardMatrices(
    const RenderingParamsPtr &params, const ShaderProgramPtr &program, const glm::mat4 &model)
{
    Q_ASSERT_X(params && params->camera, "setStandardMatrices", "give the frame a camera");
    const ICamera3D &camera = *params->camera;
    const auto set = [&program](const char *name, const auto &matrix) {
        // Programs declare only the matrices they use, so absent names are skipped. The cast gives
        // every matrix the type of one setter overload.
        if (program->hasUniform(name))
            program->setUniform(name, glm::mat4(matrix));
    };
    set("uMatrixModel", model);
    set("uMatrixView", camera.viewMatrix());
    set("uMatrixCamera", camera.worldMatrix());
    set("uMatrixProjection", camera.projectionMatrix());
    set("uMatrixInvModel", glm::inverse(model));
    set("uMatrixViewProj", camera.viewProjectionMatrix());
    set("uMatrixModelView", camera.viewMatrix() * model);
    set("uMatrixNormal", glm::inverse(camera.viewMatrix() * model));
    set("uMatrixMVP", camera.viewProjectionMatrix() * model);
}

} // namespace app::renderer
