#pragma once

#include "app/renderer/core/IBindable.h"
#include "app/renderer/core/IClonable.h"
#include "app/renderer/core/IRenderStateOwner.h"
#include "app/renderer/core/IRendererDependable.h"
#include "app/renderer/core/IShaderProgram.h"

#include <memory>

namespace app::renderer {

// What a drawable hands the backend before it draws: a shader program with the uniform values
// of one object. Bound between `bind` and `unbind` (through `makeBinding`); an override program
// temporarily stands in for the material's own, e.g. in a depth-only or G-buffer pass. Render
// thread.
class IMaterial : public virtual IBindable,
                  public virtual IClonable,
                  public virtual IRendererDependable,
                  public virtual IRenderStateOwner
{
public:
    ~IMaterial() override = default;

    // The effective program's render state, or the default state when it has none.
    RenderStatePtr renderState() const override;
    // The override program when one is set, else the own program.
    virtual ShaderProgramPtr effectiveProgram() const;
    virtual ShaderProgramPtr shaderProgram() const = 0;
    virtual ShaderProgramPtr programOverride() const = 0;
    // Null clears the override.
    virtual void setProgramOverride(const ShaderProgramPtr &program) = 0;
    // Drops the GPU textures the material holds.
    virtual void releaseTextures() = 0;
};

using MaterialPtr = std::shared_ptr<IMaterial>;

} // namespace app::renderer
