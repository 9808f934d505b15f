/*
 * Checks how the data parsed from one shader stage is copied, cleared and merged with that of
 * another stage. Copying clones the render state, so a copy can be changed on its own, while
 * merging takes over the other side's record itself. Conflicts are thrown as std::runtime_error,
 * and their texts are compared in full.
 */
#include "app/renderer/core/IShaderProgram.h"

#include <gtest/gtest.h>

#include <stdexcept>

using app::renderer::IShaderProgram;
using app::renderer::sSamplerParams;
using app::renderer::sShaderRenderState;
using Data = IShaderProgram::sParsedShaderData;

namespace {

// The variant holds the shared pointer, so two hints are equal when they point to the same record,
// not when their settings agree.
IShaderProgram::sUniformHint hintOf(const app::renderer::SamplerParamsPtr &params)
{
    IShaderProgram::sUniformHint hint;
    hint.value = QVariant::fromValue(params);
    return hint;
}

// Merges into a, so a may be changed afterwards.
std::string mergeError(Data &a, const Data &b)
{
    try {
        a.merge(b);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "no error";
}

TEST(ParsedShaderDataTest, copiesCloneTheRenderStateAndShareTheMaps)
{
    Data data;
    data.globals.insert("uLightDir", "vec3");
    data.renderState = sShaderRenderState::create();
    data.renderState->opaque = false;
    const Data copy(data);
    ASSERT_TRUE(copy.renderState);
    EXPECT_NE(copy.renderState, data.renderState);
    EXPECT_FALSE(copy.renderState->opaque);
    EXPECT_EQ(copy.globals, data.globals);

    Data assigned;
    // The source has no render state here, so there is nothing to clone and the pointer stays
    // null.
    assigned = Data();
    EXPECT_FALSE(assigned.renderState);
    assigned = data;
    EXPECT_NE(assigned.renderState, data.renderState);

    assigned.clear();
    EXPECT_TRUE(assigned.globals.isEmpty());
    EXPECT_FALSE(assigned.renderState);
}

// Both stages may declare uCameraPos because the type is the same; it appears once in the result.
TEST(ParsedShaderDataTest, mergeTakesTheOtherStagesDeclarations)
{
    const auto params = sSamplerParams::create();
    Data vertex;
    vertex.globals.insert("uCameraPos", "vec3");
    vertex.hints.insert("uTexture", hintOf(params));
    Data fragment;
    fragment.globals.insert("uCameraPos", "vec3");
    fragment.globals.insert("uEnvironment", "sampler2D");
    fragment.hints.insert("uTexture", hintOf(params)); // the same record is the same hint
    fragment.renderState = sShaderRenderState::create();

    vertex.merge(fragment);
    EXPECT_EQ(vertex.globals.keys(), (QStringList { "uCameraPos", "uEnvironment" }));
    EXPECT_EQ(
        vertex.hints.value("uTexture").value.value<app::renderer::SamplerParamsPtr>(), params);
    EXPECT_EQ(vertex.renderState, fragment.renderState);
}

TEST(ParsedShaderDataTest, mergeRefusesConflicts)
{
    Data a;
    a.globals.insert("uSize", "vec2");
    Data b;
    b.globals.insert("uSize", "float");
    EXPECT_EQ(mergeError(a, b), "Global uniform 'uSize' is declared as 'vec2' and as 'float'.");

    // Two separately created records hold the same defaults and still conflict.
    Data c;
    c.hints.insert("uMask", hintOf(sSamplerParams::create()));
    Data d;
    d.hints.insert("uMask", hintOf(sSamplerParams::create()));
    EXPECT_EQ(mergeError(c, d), "uMask has different hints in Vs and Fs");

    // Two render states are refused even when their contents are equal.
    Data e;
    e.renderState = sShaderRenderState::create();
    Data f;
    f.renderState = sShaderRenderState::create();
    EXPECT_EQ(
        mergeError(e, f), "Can't merge shader data when both have sShaderRenderState defined.");
}

} // namespace
