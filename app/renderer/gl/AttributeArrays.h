#pragma once

#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <vector>

namespace app::renderer::gl {

// The vertex attribute arrays of one draw call: binds the array buffer (0 for arrays in client
// memory), enables the attributes the program has, and on leaving, also by an exception,
// disables them and unbinds the array and element buffers. Render thread.
class AttributeArrays
{
public:
    AttributeArrays(QOpenGLFunctions &gl, QOpenGLShaderProgram &program, GLuint arrayBuffer);
    ~AttributeArrays();
    AttributeArrays(const AttributeArrays &) = delete;
    AttributeArrays &operator=(const AttributeArrays &) = delete;

    // Floats of the attribute at `offset` bytes into the buffer, or at `data` in client
    // memory; `stride` 0 means tightly packed. False when the program lacks the attribute.
    bool enable(const char *name, int components, int offset, int stride);
    bool enable(const char *name, int components, const float *data);

private:
    QOpenGLFunctions &m_gl;
    QOpenGLShaderProgram &m_program;
    std::vector<int> m_enabled;
};

} // namespace app::renderer::gl
