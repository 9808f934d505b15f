#pragma once

#include "app/renderer/core/binder.h"
#include "app/renderer/materials/IMaterial.h"

namespace app::renderer {

class IRenderer;

// A material over one program and no uniforms of its own; the base of the material family.
// Each material owns its program object (a clone of the pipeline's), so uniform values and
// render-state overrides stay per material while the compiled program is shared. Render
// thread.
class ShaderMaterial : public IMaterial
{
public:
    explicit ShaderMaterial(ShaderProgramPtr program);
    ~ShaderMaterial() override;

    // Binds the effective program (with its render state and the global uniforms); nothing
    // without one.
    void bind(IBackend *backend) override;
    void unbind() override;
    ShaderProgramPtr shaderProgram() const override;
    ShaderProgramPtr programOverride() const override;
    void setProgramOverride(const ShaderProgramPtr &program) override;
    void releaseTextures() override;
    // The program comes from whoever made the material and stays.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    std::shared_ptr<IClonable> clone() const override;

    void setShaderProgram(ShaderProgramPtr program);

protected:
    // The program the pipeline serves for `shaderId`; throws std::runtime_error with
    // `failure` when it serves none.
    static ShaderProgramPtr programFor(
        IRenderer &renderer, const char *shaderId, const char *failure);
    // Takes the new pipeline's program for `shaderId` with this material's render-state
    // override; uniform values are set again by every bind.
    void switchProgram(IRenderer &renderer, const char *shaderId, const char *failure);
    // A copy of the own program for a clone; the clone shares the override program.
    ShaderProgramPtr cloneProgram() const;
    void shareOverrideWith(ShaderMaterial &clone) const;

private:
    ShaderProgramPtr m_program;
    ShaderProgramPtr m_override;
    BindingPtr m_binding; // after the programs, so it unbinds while they live
};

} // namespace app::renderer
