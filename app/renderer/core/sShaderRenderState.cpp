/*
 * Copies render states and lays partial overrides over them. `apply` changes the given state in
 * place, so a caller that must keep the original clones it first.
 */
#include "app/renderer/core/sShaderRenderState.h"

namespace app::renderer {

std::shared_ptr<IClonable> sShaderRenderState::clone() const
{
    return std::make_shared<sShaderRenderState>(*this);
}

std::shared_ptr<sShaderRenderState> sShaderRenderState::create()
{
    return std::make_shared<sShaderRenderState>();
}

std::shared_ptr<sShaderRenderState> sShaderRenderState::defaultState()
{
    // Callers share this one object, so a change made through the pointer would reach the other
    // holders.
    static const RenderStatePtr state = create();
    return state;
}

void sShaderRenderState::apply(
    const sShaderRenderStateOverride &overrides, sShaderRenderState &state)
{
    if (overrides.shaded)
        state.shaded = *overrides.shaded;
    // Tests whether the field is set, not its value: an override holding false still switches the
    // depth test off.
    if (overrides.depthTest)
        state.depthTest = *overrides.depthTest;
    if (overrides.writeDepth)
        state.writeDepth = *overrides.writeDepth;
    if (overrides.opaque)
        state.opaque = *overrides.opaque;
    if (overrides.culling)
        state.culling = *overrides.culling;
    if (overrides.cullFace)
        state.cullFace = *overrides.cullFace;
    if (overrides.depthFunc)
        state.depthFunc = *overrides.depthFunc;
    if (overrides.frontFace)
        state.frontFace = *overrides.frontFace;
    if (overrides.blendFunc)
        state.blendFunc = *overrides.blendFunc;
    if (overrides.colorMask)
        state.colorMask = *overrides.colorMask;
}

RenderStatePtr cloneRenderState(const RenderStatePtr &state)
{
    return cloneAs<sShaderRenderState>(state);
}

bool sShaderRenderStateOverride::isEmpty() const
{
    // A field added to the override has to be listed here and in `apply`, or setting it goes
    // unnoticed.
    return !shaded && !depthTest && !writeDepth && !opaque && !culling && !cullFace && !depthFunc
        && !frontFace && !blendFunc && !colorMask;
}

} // namespace app::renderer
