/*
 * Draws a list of points as lines rasterised by the driver, passing them from client memory at
 * draw time, so there is no buffer to build or free. The topology and width are plain stored
 * values, and a change simply takes effect at the next draw. A draw binds the item's material,
 * feeds the points to its effective program, sets the matrices and the item's own uniforms, and
 * then issues one call.
 */
#include "app/renderer/gl/GLLines3DNative.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/core/binder.h"
#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/materials/IMaterial.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include <stdexcept>

namespace app::renderer::gl {

GLLines3DNative::GLLines3DNative(const std::vector<glm::vec3> &points, eLineTopology topology)
    : m_points(points)
    , m_topology(topology)
{ }

eLineTopology GLLines3DNative::topology() const { return m_topology; }

void GLLines3DNative::setTopology(eLineTopology topology) { m_topology = topology; }

float GLLines3DNative::width() const { return m_width; }

void GLLines3DNative::setWidth(float width) { m_width = width; }

void GLLines3DNative::setDash(float, float) { }

float GLLines3DNative::antialiasing() const { return 0.0f; }

void GLLines3DNative::setAntialiasing(float) { }

void GLLines3DNative::draw(const RenderingParamsPtr &params, const sDrawItem &item)
{
    Q_ASSERT_X(params && item.material, "GLLines3DNative::draw", "draw a frame with a material");
    auto *backend = dynamic_cast<GLBackend *>(params->backend.get());
    if (!backend)
        throw std::runtime_error("GL line drawing utility got non-OpenGL backend.");
    const BindingPtr binding = makeBinding(backend, item.material);
    const ShaderProgramPtr program = item.material->effectiveProgram();
    const std::shared_ptr<QOpenGLShaderProgram> glProgram = GLBackend::toGLProgram(program);
    QOpenGLFunctions &gl = *backend->functions();
    // Buffer 0 makes the pointer passed below an address in client memory, which GL reads during
    // the draw call.
    AttributeArrays arrays(gl, *glProgram, 0);
    arrays.enable("in_Position", 3, reinterpret_cast<const float *>(m_points.data()));
    setStandardMatrices(params, program, item.modelMatrix);
    if (item.setupUniforms)
        item.setupUniforms(program);
    gl.glLineWidth(m_width);
    // Four points give three joined lines as a strip but two separate ones as `GL_LINES`, where an
    // odd last point is dropped.
    gl.glDrawArrays(m_topology != eLineTopology::Segments ? GL_LINE_STRIP : GL_LINES, 0,
        GLsizei(m_points.size()));
    checkGlErrors("GLLines3DNative::draw");
}

} // namespace app::renderer::gl
