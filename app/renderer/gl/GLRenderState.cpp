/*
 * Translates a renderer-neutral render state into OpenGL calls. The helpers map enum values to GL
 * constants and throw for values they do not know, and `applyRenderState` runs through the
 * settings in a fixed order, skipping the details of a feature that is switched off.
 */
#include "app/renderer/gl/GLRenderState.h"
#include "app/renderer/gl/glErrors.h"

#include <stdexcept>

namespace app::renderer::gl {

namespace {

// The enum value is the index into the table, so the table's order must follow the order of
// `BlendFunc`. The range check keeps a stray value from reading past its ten entries.
GLenum blendFactor(BlendFunc factor)
{
    static const GLenum kFactors[] = { GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
        GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
        GL_ONE_MINUS_DST_ALPHA };
    const int code = int(factor);
    if (code < 0 || code > 9)
        throw std::runtime_error("Unsupported BlendFunc value.");
    return kFactors[code];
}

GLenum cullFace(CullFace face)
{
    switch (face) {
    case CullFace::Back:
        return GL_BACK;
    case CullFace::Front:
        return GL_FRONT;
    case CullFace::Both:
        return GL_FRONT_AND_BACK;
    }
    throw std::runtime_error("Unsupported CullFace value.");
}

GLenum frontFace(FrontFace winding)
{
    switch (winding) {
    case FrontFace::Cw:
        return GL_CW;
    case FrontFace::Ccw:
        return GL_CCW;
    }
    throw std::runtime_error("Unsupported FrontFace value.");
}

} // namespace

void applyRenderState(QOpenGLFunctions &functions, const sShaderRenderState &state)
{
    if (state.depthTest) {
        functions.glEnable(GL_DEPTH_TEST);
        if (int(state.depthFunc) >= 8)
            throw std::runtime_error("Unsupported DepthFunc value.");
        // The eight GL comparison constants are consecutive from `GL_NEVER` to `GL_ALWAYS`, so
        // code 1 becomes `GL_LESS` and code 3 `GL_LEQUAL`.
        functions.glDepthFunc(GL_NEVER + GLenum(state.depthFunc));
    } else {
        functions.glDisable(GL_DEPTH_TEST);
    }
    functions.glColorMask(
        state.colorMask[0], state.colorMask[1], state.colorMask[2], state.colorMask[3]);
    if (state.opaque) {
        functions.glDisable(GL_BLEND);
    } else {
        functions.glEnable(GL_BLEND);
        // Entries 0 and 1 are the source and destination factors for colour, 2 and 3 those for
        // alpha.
        functions.glBlendFuncSeparate(blendFactor(state.blendFunc[0]),
            blendFactor(state.blendFunc[1]), blendFactor(state.blendFunc[2]),
            blendFactor(state.blendFunc[3]));
    }
    if (state.culling) {
        functions.glEnable(GL_CULL_FACE);
        functions.glCullFace(cullFace(state.cullFace));
    } else {
        functions.glDisable(GL_CULL_FACE);
    }
    // Set even without culling, because the winding also decides `gl_FrontFacing` in shaders.
    functions.glFrontFace(frontFace(state.frontFace));
    functions.glDepthMask(state.writeDepth);
    checkGlErrors("applyRenderState");
}

} // namespace app::renderer::gl
