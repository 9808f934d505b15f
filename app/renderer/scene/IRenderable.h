#pragma once

#include "app/renderer/core/Frustum.h"
#include "app/renderer/core/IRenderStateOwner.h"
#include "app/renderer/core/IRendererDependable.h"

#include <functional>
#include <memory>

namespace app::renderer {

class IAABB;
class IMaterial;
class IShaderProgram;
struct sRenderingParams;

// Something the preview draws: a material, a render state, bounds in the owner's local space,
// in world space and as seen from the camera, and `draw`. GUI thread, which renders.
class IRenderable : public virtual IRendererDependable, public virtual IRenderStateOwner
{
public:
    ~IRenderable() override = default;

    virtual std::shared_ptr<IMaterial> material() const = 0;
    virtual std::shared_ptr<IMaterial> material() = 0;
    virtual void setMaterial(std::shared_ptr<IMaterial> material) = 0;
    virtual std::shared_ptr<IMaterial> overrideMaterial() = 0;
    // An empty material removes the override; `pass` is the scene's current pass.
    virtual void setOverrideMaterial(std::shared_ptr<IMaterial> material, unsigned pass) = 0;
    RenderStatePtr renderState() const override = 0;
    virtual std::shared_ptr<IAABB> localAABB() = 0;
    virtual std::shared_ptr<IAABB> worldAABB() = 0;
    virtual const sViewSpaceAABB &viewSpaceAABB() = 0;
    // `programBound` gets the program used, to set extra uniforms.
    virtual void draw(std::shared_ptr<sRenderingParams> params,
        std::function<void(std::shared_ptr<IShaderProgram>)> programBound)
        = 0;
};

using RenderablePtr = std::shared_ptr<IRenderable>;

} // namespace app::renderer
