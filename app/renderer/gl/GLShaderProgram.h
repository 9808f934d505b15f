#pragma once

#include "app/renderer/shaders/ShaderProgramBase.h"

#include <QOpenGLShaderProgram>

#include <memory>

namespace app::renderer::gl {

// A shader program over a linked QOpenGLShaderProgram, which clones share. Uniform locations
// are looked up by name on every call. Thread of the program's context.
class GLShaderProgram : public ShaderProgramBase
{
public:
    GLShaderProgram(std::shared_ptr<QOpenGLShaderProgram> program, const sParsedShaderData &data);
    ~GLShaderProgram() override;

    using ShaderProgramBase::setUniform;

    const std::shared_ptr<QOpenGLShaderProgram> &glProgram() const { return m_program; }

    void bind(IBackend *backend) override;
    // Unbinds the textures of this binding's units and releases the program.
    void unbind() override;
    bool hasUniform(const char *name) const override;
    void setUniform(const char *name, int value) override;
    void setUniform(const char *name, double value) override;
    void setUniform(const char *name, const glm::vec2 &value) override;
    void setUniform(const char *name, const glm::vec3 &value) override;
    void setUniform(const char *name, const glm::vec4 &value) override;
    void setUniform(const char *name, const glm::mat4 &value) override;
    // Throws std::runtime_error when the program declares the sampler but is not bound with
    // the OpenGL backend.
    void setSampler(const char *name, const Sampler &sampler) override;
    void setUniformArray(const char *name, const int *values, int count) override;
    void setUniformArray(const char *name, const unsigned int *values, int count) override;
    void setUniformArray(const char *name, const float *values, int count, int tupleSize) override;
    void setTextureSizeUniforms(const QString &name, const QSize &size) override;
    // Shares the linked program; keeps this program's override, not its uniform values.
    std::shared_ptr<IClonable> clone() const override;

private:
    std::shared_ptr<QOpenGLShaderProgram> m_program;
};

} // namespace app::renderer::gl
