/*
 * Draws a list of points as lines or triangles straight from client memory, keeping nothing
 * between calls. Both public methods drop lists too short for one primitive and choose the GL
 * mode, and the shared `draw` binds the material, feeds the positions, sets the uniforms and
 * draws.
 */
#include "app/renderer/gl/GLPrimitiveDrawer.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/core/binder.h"
#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include <stdexcept>

namespace app::renderer::gl {

void GLPrimitiveDrawer::drawLines(const RenderingParamsPtr &params,
    const std::vector<glm::vec3> &points, const sDrawItem &item, bool strip)
{
    // A shorter list returns before the backend check, so it draws nothing and throws nothing.
    if (points.size() >= 2)
        draw(params, points, item, strip ? GL_LINE_STRIP : GL_LINES);
}

void GLPrimitiveDrawer::drawTriangles(
    const RenderingParamsPtr &params, const std::vector<glm::vec3> &points, const sDrawItem &item)
{
    if (points.size() >= 3)
        draw(params, points, item, GL_TRIANGLES);
}

void GLPrimitiveDrawer::draw(const RenderingParamsPtr &params, const std::vector<glm::vec3> &points,
    const sDrawItem &item, GLenum mode)
{
    Q_ASSERT_X(params && item.material, "GLPrimitiveDrawer", "draw a frame with a material");
    const ShaderProgramPtr program = item.material->effectiveProgram();
    const std::shared_ptr<QOpenGLShaderProgram> glProgram = GLBackend::toGLProgram(program);
    auto *backend = dynamic_cast<GLBackend *>(params->backend.get());
    if (!backend)
        throw std::runtime_error("GLPrimitiveDrawer got non-OpenGL backend.");
    const BindingPtr binding = makeBinding(backend, item.material);
    QOpenGLFunctions &gl = *backend->functions();
    // Buffer 0 means the attribute pointer is a client memory address, so `points` must stay alive
    // until the draw call returns.
    AttributeArrays arrays(gl, *glProgram, 0);
    arrays.enable("in_Position", 3, reinterpret_cast<const float *>(points.data()));
    setStandardMatrices(params, program, item.modelMatrix);
    if (item.setupUniforms)
        item.setupUniforms(program);
    // Line width has no effect on filled triangles, so the context's value is left alone for them.
    if (mode != GL_TRIANGLES)
        gl.glLineWidth(2.0f);
    gl.glDrawArrays(mode, 0, GLsizei(points.size()));
    checkGlErrors("GLPrimitiveDrawer::draw");
}

} // namespace app::renderer::gl
