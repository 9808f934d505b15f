#include "app/renderer/core/IRenderStateOwner.h"

namespace app::renderer {

bool IRenderStateOwner::isOpaque() const { return stateOrDefault()->opaque; }

bool IRenderStateOwner::isShaded() const { return stateOrDefault()->shaded; }

bool IRenderStateOwner::usesDepthTest() const
{
    const RenderStatePtr state = stateOrDefault();
    return state->depthTest && state->depthFunc != DepthFunc::Always;
}

// A program whose file declares no render state draws with the default state, so it answers
// for that state too.
RenderStatePtr IRenderStateOwner::stateOrDefault() const
{
    RenderStatePtr state = renderState();
    return state ? state : sShaderRenderState::defaultState();
}

} // namespace app::renderer
