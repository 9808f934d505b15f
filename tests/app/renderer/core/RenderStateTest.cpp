/*
 * Checks the render state record, its copying, the merging of overrides into it, and the questions
 * its owners answer from it. States are built by create() or directly, altered field by field,
 * then passed to cloneRenderState() or apply(). The last test reaches the same record through an
 * owner, whose answers follow the state it returns at the time of the call.
 */
#include "app/renderer/core/IRenderStateOwner.h"
#include "app/renderer/core/sShaderRenderState.h"

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

// Leaves the state null until a test sets it, so one object can show both the default answers and
// those of a real state.
class StateOwner : public IRenderStateOwner
{
public:
    RenderStatePtr state;
    RenderStatePtr renderState() const override { return state; }
};

TEST(RenderStateTest, defaultsDrawOpaqueWithDepthAndBackFaceCulling)
{
    const RenderStatePtr state = sShaderRenderState::create();
    EXPECT_FALSE(state->shaded);
    EXPECT_TRUE(state->depthTest);
    EXPECT_TRUE(state->writeDepth);
    EXPECT_EQ(state->depthFunc, DepthFunc::Less);
    EXPECT_TRUE(state->opaque);
    EXPECT_EQ(state->blendFunc,
        (std::array<BlendFunc, 4> {
            BlendFunc::One, BlendFunc::Zero, BlendFunc::One, BlendFunc::Zero }));
    EXPECT_EQ(state->colorMask, (std::array<bool, 4> { true, true, true, true }));
    EXPECT_TRUE(state->culling);
    EXPECT_EQ(state->cullFace, CullFace::Back);
    EXPECT_EQ(state->frontFace, FrontFace::Cw);
    EXPECT_EQ(sShaderRenderState::defaultState(), sShaderRenderState::defaultState());
}

TEST(RenderStateTest, cloneCopiesEveryField)
{
    const RenderStatePtr state = sShaderRenderState::create();
    state->depthFunc = DepthFunc::GreaterEqual;
    state->colorMask = { false, true, false, true };
    const RenderStatePtr copy = cloneRenderState(state);
    ASSERT_TRUE(copy);
    // The pointers are compared here, so the clone must be a new object; the checks below compare
    // its contents.
    EXPECT_NE(copy, state);
    EXPECT_EQ(copy->depthFunc, DepthFunc::GreaterEqual);
    EXPECT_EQ(copy->colorMask, state->colorMask);
    // A null state clones to null instead of to a default state.
    EXPECT_FALSE(cloneRenderState(nullptr));
}

TEST(RenderStateTest, applyCopiesOnlyTheFieldsAnOverrideSets)
{
    sShaderRenderStateOverride overrides;
    EXPECT_TRUE(overrides.isEmpty());
    overrides.opaque = false;
    overrides.blendFunc = std::array<BlendFunc, 4> { BlendFunc::SourceAlpha,
        BlendFunc::OneMinusSourceAlpha, BlendFunc::One, BlendFunc::OneMinusSourceAlpha };
    overrides.frontFace = FrontFace::Ccw;
    EXPECT_FALSE(overrides.isEmpty());
    sShaderRenderState state;
    state.depthFunc = DepthFunc::Equal;
    sShaderRenderState::apply(overrides, state);
    EXPECT_FALSE(state.opaque);
    EXPECT_EQ(state.blendFunc[1], BlendFunc::OneMinusSourceAlpha);
    EXPECT_EQ(state.frontFace, FrontFace::Ccw);
    // Neither depthFunc nor culling is set in the override: the first keeps the value given before
    // apply(), the second its default.
    EXPECT_EQ(state.depthFunc, DepthFunc::Equal);
    EXPECT_TRUE(state.culling);
}

TEST(RenderStateTest, ownersAnswerFromTheirStateOrTheDefault)
{
    StateOwner owner;
    EXPECT_TRUE(owner.isOpaque());
    EXPECT_FALSE(owner.isShaded());
    EXPECT_TRUE(owner.usesDepthTest());

    owner.state = sShaderRenderState::create();
    owner.state->opaque = false;
    owner.state->shaded = true;
    // DepthFunc::Always counts as no depth test although depthTest is still true; below, depthTest
    // false gives the same answer with Less.
    owner.state->depthFunc = DepthFunc::Always;
    EXPECT_FALSE(owner.isOpaque());
    EXPECT_TRUE(owner.isShaded());
    EXPECT_FALSE(owner.usesDepthTest());
    owner.state->depthFunc = DepthFunc::Less;
    owner.state->depthTest = false;
    EXPECT_FALSE(owner.usesDepthTest());
}

} // namespace
