#pragma once

#include "app/renderer/core/sShaderRenderState.h"

namespace app::renderer {

// Something drawn with a render state: shader programs, materials, renderable components. The
// three questions are answered from `renderState`, or from the default state when there is
// none. Render thread.
class IRenderStateOwner
{
public:
    virtual ~IRenderStateOwner() = default;

    virtual bool isOpaque() const;
    virtual bool isShaded() const;
    // Depth test on and a depth function other than "always".
    virtual bool usesDepthTest() const;
    virtual RenderStatePtr renderState() const = 0;

private:
    RenderStatePtr stateOrDefault() const;
};

} // namespace app::renderer
