/*
 * Builds a partial render state that turns depth testing and face culling off.
 */
#include "app/renderer/core/makeRenderStateOverride.h"

namespace app::renderer {

sShaderRenderStateOverride makeRenderStateOverride()
{
    sShaderRenderStateOverride overrides;
    overrides.depthTest = false;
    overrides.culling = false;
    return overrides;
}

} // namespace app::renderer
