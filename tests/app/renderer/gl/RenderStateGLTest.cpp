/*
 * Applies render states through the backend and reads the fixed-function state back from OpenGL to
 * check each setting. The fixture's read() takes the snapshot, applied() sets a state first, and
 * errorOf() returns the message of a state that is refused. OpenGL state carries over from one
 * call to the next, so tests about untouched or partly applied settings call scramble() first to
 * start from recognisable values. The last test takes the path through a shader program instead,
 * where overrides are laid over the program's own state and take effect when it is bound.
 */
#include "app/renderer/core/binder.h"
#include "app/renderer/core/sShaderRenderState.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace app::renderer;

namespace {

// The fixed-function state that render states set, as OpenGL reports it.
struct sGLState
{
    bool depthTest;
    GLint depthFunc;
    // In the order red, green, blue, alpha.
    std::array<GLboolean, 4> colorMask;
    bool blend;
    std::array<GLint, 4>
        blendFunc; // source colour, destination colour, source alpha, destination alpha
    bool culling;
    GLint cullFace;
    GLint frontFace;
    GLboolean depthMask;
};

class ApplyRenderStateTest : public qv::test::GLTest
{
protected:
    sGLState read()
    {
        sGLState s {};
        s.depthTest = gl().glIsEnabled(GL_DEPTH_TEST);
        gl().glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
        // This query writes four values at once, so it needs the whole array; the other queries
        // write one each.
        gl().glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask.data());
        s.blend = gl().glIsEnabled(GL_BLEND);
        gl().glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendFunc[0]);
        gl().glGetIntegerv(GL_BLEND_DST_RGB, &s.blendFunc[1]);
        gl().glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendFunc[2]);
        gl().glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendFunc[3]);
        s.culling = gl().glIsEnabled(GL_CULL_FACE);
        gl().glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
        gl().glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
        gl().glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        return s;
    }

    // Nothing is reset beforehand: whatever the state does not set still shows the value left by
    // an earlier call.
    sGLState applied(const sShaderRenderState &state)
    {
        backend().applyRenderState(std::make_shared<sShaderRenderState>(state));
        return read();
    }

    std::string errorOf(const sShaderRenderState &state)
    {
        // The namespace is needed, as this member hides the helper of the same name.
        return qv::test::errorOf(
            [&] { backend().applyRenderState(std::make_shared<sShaderRenderState>(state)); });
    }

    // Sets everything a state could touch to values no state sets by itself.
    void scramble()
    {
        // Settings left at these values afterwards show that a state didn't touch them;
        // GL_NOTEQUAL and GL_DST_ALPHA serve as such marks in the tests below.
        gl().glDisable(GL_DEPTH_TEST);
        gl().glDepthFunc(GL_NOTEQUAL);
        gl().glEnable(GL_BLEND);
        gl().glBlendFuncSeparate(GL_DST_ALPHA, GL_DST_ALPHA, GL_DST_ALPHA, GL_DST_ALPHA);
        gl().glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        gl().glDisable(GL_CULL_FACE);
        gl().glFrontFace(GL_CCW);
        gl().glDepthMask(GL_FALSE);
    }
};

TEST_F(ApplyRenderStateTest, theDefaultStateDrawsOpaqueWithLessDepthAndClockwiseFrontFaces)
{
    scramble();
    // A null state stands for the default one. Starting from scrambled values, the checks can't
    // pass on what OpenGL had before.
    backend().applyRenderState(nullptr);
    const sGLState s = read();
    EXPECT_TRUE(s.depthTest);
    EXPECT_EQ(s.depthFunc, GL_LESS);
    EXPECT_EQ(s.colorMask, (std::array<GLboolean, 4> { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE }));
    EXPECT_FALSE(s.blend);
    EXPECT_TRUE(s.culling);
    EXPECT_EQ(s.cullFace, GL_BACK);
    EXPECT_EQ(s.frontFace, GL_CW);
    EXPECT_EQ(s.depthMask, GL_TRUE);
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ApplyRenderStateTest, everyDepthFunctionCode)
{
    // The position in the table is the numeric code, so reordering the enumerators breaks this:
    // code 4 must give GL_GREATER.
    const GLint expected[]
        = { GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS };
    for (int code = 0; code < 8; ++code) {
        sShaderRenderState state;
        state.depthFunc = DepthFunc(code);
        EXPECT_EQ(applied(state).depthFunc, expected[code]) << code;
    }
}

TEST_F(ApplyRenderStateTest, everyBlendFactorCodeInEveryPosition)
{
    const GLint expected[] = { GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_DST_COLOR,
        GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA,
        GL_ONE_MINUS_DST_ALPHA };
    for (int code = 0; code < 10; ++code) {
        sShaderRenderState state;
        // The factors are sent only while blending is on, which a non-opaque state asks for.
        state.opaque = false;
        // Each position gets a different factor, so swapped positions show up: code 8 sets 8, 9, 0
        // and 1, the last two wrapping round to GL_ZERO and GL_ONE.
        for (int i = 0; i < 4; ++i)
            state.blendFunc[size_t(i)] = BlendFunc((code + i) % 10);
        const sGLState s = applied(state);
        EXPECT_TRUE(s.blend);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(s.blendFunc[size_t(i)], expected[(code + i) % 10]) << code << " at " << i;
    }
}

TEST_F(ApplyRenderStateTest, everyFaceAndWindingCodeAndEveryMask)
{
    const GLint faces[] = { GL_BACK, GL_FRONT, GL_FRONT_AND_BACK };
    for (int code = 0; code < 3; ++code) {
        sShaderRenderState state;
        state.cullFace = CullFace(code);
        EXPECT_EQ(applied(state).cullFace, faces[code]);
    }
    // Each of these settings is the opposite of the default state's, apart from the mask, which
    // alternates so that a wrong channel order by one place would show.
    sShaderRenderState state;
    state.frontFace = FrontFace::Ccw;
    state.culling = false;
    state.depthTest = false;
    state.writeDepth = false;
    state.colorMask = { true, false, true, false };
    const sGLState s = applied(state);
    EXPECT_EQ(s.frontFace, GL_CCW);
    EXPECT_FALSE(s.culling);
    EXPECT_FALSE(s.depthTest);
    EXPECT_EQ(s.depthMask, GL_FALSE);
    EXPECT_EQ(s.colorMask, (std::array<GLboolean, 4> { GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE }));
}

TEST_F(ApplyRenderStateTest, switchedOffTestsLeaveTheirFunctionsAlone)
{
    scramble();
    sShaderRenderState state;
    // With the depth test off and the state opaque by default, the functions given next must not
    // reach OpenGL, and the marks from scramble() stay.
    state.depthTest = false;
    state.depthFunc = DepthFunc::Always;
    state.blendFunc = { BlendFunc::Zero, BlendFunc::Zero, BlendFunc::Zero, BlendFunc::Zero };
    const sGLState s = applied(state);
    EXPECT_EQ(s.depthFunc, GL_NOTEQUAL);
    EXPECT_EQ(s.blendFunc,
        (std::array<GLint, 4> { GL_DST_ALPHA, GL_DST_ALPHA, GL_DST_ALPHA, GL_DST_ALPHA }));
    EXPECT_FALSE(s.blend);
}

// A state is applied step by step and the bad code is found at its own step, so what came before
// it remains in force after the exception.
TEST_F(ApplyRenderStateTest, badCodesFailWithTheStepsBeforeThemApplied)
{
    scramble();
    sShaderRenderState depth;
    depth.depthFunc = DepthFunc(8);
    EXPECT_EQ(errorOf(depth), "Unsupported DepthFunc value.");
    // scramble() had switched the test off, so it was enabled before the function code was looked
    // at.
    EXPECT_TRUE(read().depthTest);

    // The first code past the table, a negative one and one far out; all must be refused rather
    // than used as an index.
    for (const int code : { 10, -1, 127 }) {
        sShaderRenderState blend;
        blend.opaque = false;
        blend.blendFunc[2] = BlendFunc(code);
        EXPECT_EQ(errorOf(blend), "Unsupported BlendFunc value.") << code;
    }

    // The earlier failures have already changed the state, so the marks are set anew.
    scramble();
    sShaderRenderState face;
    face.cullFace = CullFace(3);
    EXPECT_EQ(errorOf(face), "Unsupported CullFace value.");
    const sGLState afterFace = read();
    // scramble() switched blending on and culling off; both are reversed, so the blend step and
    // the culling switch come before the cull face code.
    EXPECT_FALSE(afterFace.blend);
    EXPECT_TRUE(afterFace.culling);

    sShaderRenderState winding;
    winding.frontFace = FrontFace(2);
    EXPECT_EQ(errorOf(winding), "Unsupported FrontFace value.");
    // Still as scramble() left it: the depth mask comes after the winding and was not reached.
    EXPECT_EQ(read().depthMask, GL_FALSE);
}

TEST_F(ApplyRenderStateTest, overridesLayOverTheFileStateAndAnEmptyOverrideRestoresIt)
{
    const ShaderProgramPtr program = backend().loadUnifiedShader("solid-color");
    // An override reaches OpenGL when the program is bound. The snapshot is taken before the
    // binding goes out of scope at the return.
    const auto boundState = [&] {
        const BindingPtr binding = makeBinding(&backend(), program);
        return read();
    };
    EXPECT_FALSE(boundState().blend);

    sShaderRenderStateOverride blending;
    blending.opaque = false;
    blending.blendFunc = std::array<BlendFunc, 4> { BlendFunc::SourceAlpha,
        BlendFunc::OneMinusSourceAlpha, BlendFunc::One, BlendFunc::OneMinusSourceAlpha };
    program->setRenderStateOverride(blending);
    sGLState s = boundState();
    EXPECT_TRUE(s.blend);
    EXPECT_EQ(s.blendFunc,
        (std::array<GLint, 4> {
            GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA }));
    // A field the override leaves unset keeps the value from the program's own state.
    EXPECT_TRUE(s.depthTest);

    sShaderRenderStateOverride others;
    others.depthFunc = DepthFunc::Greater;
    others.culling = false;
    others.writeDepth = false;
    others.colorMask = std::array<bool, 4> { false, true, false, true };
    others.frontFace = FrontFace::Ccw;
    // The new override replaces the earlier one as a whole; the two are not merged, so the
    // blending set before is gone.
    program->setRenderStateOverride(others);
    s = boundState();
    EXPECT_FALSE(s.blend); // back to the file's value
    EXPECT_EQ(s.depthFunc, GL_GREATER);
    EXPECT_FALSE(s.culling);
    EXPECT_EQ(s.depthMask, GL_FALSE);
    EXPECT_EQ(s.colorMask, (std::array<GLboolean, 4> { GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE }));
    EXPECT_EQ(s.frontFace, GL_CCW);
    EXPECT_EQ(program->renderStateOverride().depthFunc, DepthFunc::Greater);

    // With no field set, each value checked below comes from the program's own state again.
    program->setRenderStateOverride(sShaderRenderStateOverride());
    s = boundState();
    EXPECT_EQ(s.depthFunc, GL_LESS);
    EXPECT_TRUE(s.culling);
    EXPECT_EQ(s.depthMask, GL_TRUE);
    EXPECT_EQ(s.frontFace, GL_CW);
    EXPECT_EQ(s.colorMask, (std::array<GLboolean, 4> { GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE }));
}

} // namespace
