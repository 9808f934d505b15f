#pragma once

#include "app/renderer/core/IBindable.h"
#include "app/renderer/core/IClonable.h"
#include "app/renderer/core/IRenderStateOwner.h"
#include "app/renderer/core/sSamplerParams.h"
#include "app/renderer/core/sShaderRenderState.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace app::renderer {

class Sampler;

// A linked shader program with uniforms set by name, the render state it draws with and the
// declarations of its ".shader" file. Names the linked program lacks are ignored by every
// setter. Clones share the compiled program but keep their own uniform values and override.
// Render thread.
class IShaderProgram : public virtual IBindable,
                       public virtual IClonable,
                       public virtual IRenderStateOwner
{
public:
    // One "@shader_hint" of a sampler uniform.
    struct sUniformHint
    {
        static constexpr int kSamplerParams = 1;

        int type = kSamplerParams;
        QVariant value; // a SamplerParamsPtr
    };

    // What a ".shader" file declares besides GLSL. Copies clone the render state.
    struct sParsedShaderData
    {
        QMap<QString, QString> globals; // "@global" uniforms: name -> GLSL type
        QMap<QString, sUniformHint> hints; // sampler uniform name -> hint
        RenderStatePtr renderState; // null when the file has no "@renderState" block

        sParsedShaderData() = default;
        sParsedShaderData(const sParsedShaderData &other);
        sParsedShaderData &operator=(const sParsedShaderData &other);

        void clear();
        // Takes in the declarations of another stage; throws std::runtime_error on a global
        // declared with two types, a hint declared twice, or two render states. A failed merge
        // leaves this record partly merged.
        void merge(const sParsedShaderData &other);
    };

    ~IShaderProgram() override = default;

    virtual const sParsedShaderData &parsedData() const = 0;
    virtual bool hasUniform(const char *name) const = 0;
    virtual void setUniform(const char *name, int value) = 0;
    virtual void setUniform(const char *name, double value) = 0; // sent as a 32-bit float
    virtual void setUniform(const char *name, const glm::vec2 &value) = 0;
    virtual void setUniform(const char *name, const glm::vec3 &value) = 0;
    virtual void setUniform(const char *name, const glm::vec4 &value) = 0;
    virtual void setUniform(const char *name, const glm::mat4 &value) = 0;
    // Gives the sampler the next free texture unit of this binding; also sets the uniforms
    // named like it with "Size" and "Step" appended when the program has them.
    virtual void setSampler(const char *name, const Sampler &sampler) = 0;
    virtual void setUniformArray(const char *name, const int *values, int count) = 0;
    virtual void setUniformArray(const char *name, const unsigned int *values, int count) = 0;
    virtual void setUniformArray(const char *name, const float *values, int count, int tupleSize)
        = 0;
    virtual void setUniform(const char *name, const std::vector<float> &values);
    virtual void setUniform(const char *name, const std::vector<glm::vec3> &values);
    // The sampling parameters the file declared for a sampler uniform; null when none.
    virtual SamplerParamsPtr samplerParams(const char *name) const = 0;
    // Sent as four floats; `toLinear` first converts red, green and blue from sRGB to linear.
    virtual void setUniform(const char *name, const QColor &color, bool toLinear) = 0;
    // By the value's exact type: int, double, float, QColor, glm::vec2/vec3/vec4/mat4x4 or
    // Sampler; any other type throws std::runtime_error.
    virtual void setUniform(const QString &name, const QVariant &value) = 0;
    virtual sShaderRenderStateOverride renderStateOverride() const = 0;
    // Replaces the override and rebuilds the effective state from the file's state.
    virtual void setRenderStateOverride(const sShaderRenderStateOverride &overrides) = 0;
};

using ShaderProgramPtr = std::shared_ptr<IShaderProgram>;

} // namespace app::renderer
