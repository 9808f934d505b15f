/*
 * Puts the renderer's shader program interface on top of a linked Qt program. Between `bind` and
 * `unbind`, uniforms go to the program by name, and samplers also get a texture unit from the base
 * class and have their texture bound there by the backend. Uniform values must be set while the
 * program is bound, because GL writes them into the current program.
 */
#include "app/renderer/gl/GLShaderProgram.h"
#include "app/renderer/gl/glErrors.h"

#include "app/renderer/gl/GLBackend.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <stdexcept>

namespace app::renderer::gl {

GLShaderProgram::GLShaderProgram(
    std::shared_ptr<QOpenGLShaderProgram> program, const sParsedShaderData &data)
    : ShaderProgramBase(data)
    , m_program(std::move(program))
{ }

GLShaderProgram::~GLShaderProgram() = default;

void GLShaderProgram::bind(IBackend *backend)
{
    // The base class takes the backend first; `setSampler` later asks it for that backend through
    // `boundBackend`.
    ShaderProgramBase::bind(backend);
    m_program->bind();
    checkGlErrors("GLShaderProgram::bind");
}

void GLShaderProgram::unbind()
{
    QOpenGLFunctions *functions = QOpenGLContext::currentContext()->functions();
    // Clears just the units this binding handed out. The list is read before `releaseBinding` ends
    // the binding.
    for (const int unit : textureUnits()) {
        functions->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        functions->glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_program->release();
    checkGlErrors("GLShaderProgram::unbind");
    releaseBinding();
}

// GL reports location -1 for a name that is not declared and also for one the linker removed
// because the shader does not use it.
bool GLShaderProgram::hasUniform(const char *name) const
{
    return m_program->uniformLocation(name) >= 0;
}

void GLShaderProgram::setUniform(const char *name, int value)
{
    m_program->setUniformValue(name, GLint(value));
}

void GLShaderProgram::setUniform(const char *name, double value)
{
    // Narrowed to a float, since the shader side is a `float` uniform.
    m_program->setUniformValue(name, GLfloat(value));
}

void GLShaderProgram::setUniform(const char *name, const glm::vec2 &value)
{
    m_program->setUniformValue(name, value.x, value.y);
}

void GLShaderProgram::setUniform(const char *name, const glm::vec3 &value)
{
    m_program->setUniformValue(name, value.x, value.y, value.z);
}

void GLShaderProgram::setUniform(const char *name, const glm::vec4 &value)
{
    m_program->setUniformValue(name, value.x, value.y, value.z, value.w);
}

void GLShaderProgram::setUniform(const char *name, const glm::mat4 &value)
{
    const int location = m_program->uniformLocation(name);
    // glm stores matrices column by column as GL expects, so the sixteen floats go up untransposed
    // from the first element.
    if (location >= 0)
        QOpenGLContext::currentContext()->functions()->glUniformMatrix4fv(
            location, 1, GL_FALSE, &value[0][0]);
}

void GLShaderProgram::setSampler(const char *name, const Sampler &sampler)
{
    const int location = m_program->uniformLocation(name);
    if (location < 0)
        return;
    // Checked before any uniform is set, so an unbound program never writes into whichever
    // program happens to be current.
    auto *backend = dynamic_cast<GLBackend *>(boundBackend());
    if (!backend)
        throw std::runtime_error(
            "GLShaderProgram expected to be binded to a GL context when setting uniforms.");
    // The sampler uniform holds the unit number, not a texture name, so the same unit must go to
    // both the uniform and `bindSampler`.
    const int unit = textureUnitFor(name);
    m_program->setUniformValue(location, GLint(unit));
    const QSize size = backend->bindSampler(sampler, unit, samplerParams(name));
    setTextureSizeUniforms(QString::fromUtf8(name), size);
}

void GLShaderProgram::setUniformArray(const char *name, const int *values, int count)
{
    const int location = m_program->uniformLocation(name);
    if (location >= 0)
        m_program->setUniformValueArray(location, values, count);
}

void GLShaderProgram::setUniformArray(const char *name, const unsigned int *values, int count)
{
    const int location = m_program->uniformLocation(name);
    if (location >= 0)
        m_program->setUniformValueArray(location, values, count);
}

// `count` is the number of tuples, so `values` must hold `count * tupleSize` floats: four vectors
// of three need twelve.
void GLShaderProgram::setUniformArray(
    const char *name, const float *values, int count, int tupleSize)
{
    const int location = m_program->uniformLocation(name);
    if (location >= 0)
        m_program->setUniformValueArray(location, values, count, tupleSize);
}

// Fills the optional companions of a sampler: for one named `map`, `mapSize` gets the size in
// pixels and `mapStep` the size of one texel in texture coordinates. A 512 by 256 texture gives
// steps of 1/512 and 1/256.
void GLShaderProgram::setTextureSizeUniforms(const QString &name, const QSize &size)
{
    const QByteArray sizeName = (name + QStringLiteral("Size")).toUtf8();
    if (hasUniform(sizeName.constData()))
        m_program->setUniformValue(
            sizeName.constData(), GLfloat(size.width()), GLfloat(size.height()));
    const QByteArray stepName = (name + QStringLiteral("Step")).toUtf8();
    if (hasUniform(stepName.constData()))
        m_program->setUniformValue(
            stepName.constData(), 1.f / float(size.width()), 1.f / float(size.height()));
}

std::shared_ptr<IClonable> GLShaderProgram::clone() const
{
    // The linked program is handed on, so cloning compiles nothing. The render-state override is
    // not part of the parsed data and has to be copied separately.
    auto copy = std::make_shared<GLShaderProgram>(m_program, parsedData());
    copy->setRenderStateOverride(renderStateOverride());
    return copy;
}

} // namespace app::renderer::gl
