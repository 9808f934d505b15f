#pragma once

#include "app/renderer/core/IShaderProgram.h"

#include <QMap>
#include <QSize>
#include <QString>

namespace app::renderer {

// What every shader program shares whatever the graphics API: the file's declarations, the
// effective render state (file state with the override laid over it), uniform setting from a
// QVariant, and the texture units handed to samplers since the last `bind`. Render thread.
class ShaderProgramBase : public IShaderProgram
{
public:
    explicit ShaderProgramBase(const sParsedShaderData &data);
    ~ShaderProgramBase() override;

    using IShaderProgram::setUniform;

    // Remembers the backend, starts unit numbering again and applies the effective render
    // state through the backend.
    void bind(IBackend *backend) override;
    const sParsedShaderData &parsedData() const override;
    SamplerParamsPtr samplerParams(const char *name) const override;
    void setUniform(const char *name, const QColor &color, bool toLinear) override;
    void setUniform(const QString &name, const QVariant &value) override;
    sShaderRenderStateOverride renderStateOverride() const override;
    void setRenderStateOverride(const sShaderRenderStateOverride &overrides) override;
    // The effective state itself, shared; null when neither the file nor the override sets
    // one.
    RenderStatePtr renderState() const override;

    // Sets "<name>Size" to the texture size and "<name>Step" to the size of one texel, where
    // the program has them.
    virtual void setTextureSizeUniforms(const QString &name, const QSize &size) = 0;

protected:
    // The unit of a sampler uniform in this binding: the one it already has, else the next
    // free one; -1 when the program has no such uniform.
    int textureUnitFor(const char *name);
    // Frees the units of this binding and forgets the backend.
    void releaseBinding();
    IBackend *boundBackend() const { return m_backend; }
    const QMap<QString, int> &textureUnits() const { return m_textureUnits; }

private:
    sParsedShaderData m_data;
    RenderStatePtr m_renderState;
    sShaderRenderStateOverride m_override;
    QMap<QString, int> m_textureUnits;
    IBackend *m_backend = nullptr;
};

} // namespace app::renderer
