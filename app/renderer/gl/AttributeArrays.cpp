/*
 * Sets up vertex attributes for a draw and undoes them in the destructor. The buffer bound on
 * construction is the one the offsets refer to, so it must stay bound until the attributes are
 * enabled.
 */
#include "app/renderer/gl/AttributeArrays.h"
#include "app/renderer/gl/glErrors.h"

namespace app::renderer::gl {

AttributeArrays::AttributeArrays(
    QOpenGLFunctions &gl, QOpenGLShaderProgram &program, GLuint arrayBuffer)
    : m_gl(gl)
    , m_program(program)
{
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer);
    checkGlErrors("AttributeArrays: bind the vertex buffer");
}

AttributeArrays::~AttributeArrays()
{
    // Disables just what enable recorded, so attributes the program lacks need no undoing.
    for (const int location : m_enabled)
        m_program.disableAttributeArray(location);
    m_gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    checkGlErrors("AttributeArrays: release the attribute arrays");
}

bool AttributeArrays::enable(const char *name, int components, int offset, int stride)
{
    const int location = m_program.attributeLocation(name);
    // Qt reports a missing attribute as -1, also one the shader compiler dropped as unused.
    if (location < 0)
        return false;
    m_program.setAttributeBuffer(location, GL_FLOAT, offset, components, stride);
    m_program.enableAttributeArray(location);
    m_enabled.push_back(location);
    return true;
}

bool AttributeArrays::enable(const char *name, int components, const float *data)
{
    const int location = m_program.attributeLocation(name);
    if (location < 0)
        return false;
    // The pointer is stored, not the floats: the data must outlive the draw call.
    m_program.setAttributeArray(location, GL_FLOAT, data, components);
    m_program.enableAttributeArray(location);
    m_enabled.push_back(location);
    return true;
}

} // namespace app::renderer::gl
