/*
 * Checks which texture a sampler ends up showing and which parameters it is drawn with. A
 * sampler's own texture comes first and the default texture in its params second; with neither
 * loaded, asking for the size throws. resolveSamplerParams() starts from the sampler's own params
 * or else the hint, and returns a copy with gaps filled and the mipmap filter adjusted, so shared
 * params stay as they were.
 */
#include "app/renderer/core/Sampler.h"

#include "tests/app/renderer/support/FakeTextures.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <stdexcept>

using namespace app::renderer;
using qv::test::FakeTexture;
using qv::test::FakeTextureProvider;

namespace {

// Turns the outcome of size() into text: the message of a std::runtime_error, or "no error" when
// it returns. An exception of another type passes through and fails the test.
std::string sizeError(const Sampler &sampler)
{
    try {
        sampler.size();
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return "no error";
}

SamplerParamsPtr paramsWithDefault(TexturePtr texture)
{
    auto params = sSamplerParams::create();
    params->texture = std::move(texture);
    return params;
}

TEST(SamplerTest, aTextureSamplerShowsItsTextureThenTheDefaultThenNothing)
{
    // The three textures differ in whether they are loaded, in size and in mipmaps, so each answer
    // below shows which texture gave it.
    const auto loaded = std::make_shared<FakeTexture>(true, QSize(8, 2), true);
    const auto loading = std::make_shared<FakeTexture>(false);
    const auto fallback = std::make_shared<FakeTexture>(true, QSize(4, 4));

    const Sampler shown(loaded);
    EXPECT_TRUE(shown.isTexture());
    EXPECT_EQ(shown.resolveTexture(), loaded);
    EXPECT_TRUE(shown.isValid());
    EXPECT_TRUE(shown.hasMipmaps());
    EXPECT_EQ(shown.size(), QSize(8, 2));

    Sampler waiting(loading);
    waiting.setParams(paramsWithDefault(fallback));
    EXPECT_EQ(waiting.resolveTexture(), fallback);
    EXPECT_EQ(waiting.size(), QSize(4, 4));
    // The waiting sampler answers for the fallback, which was made without mipmaps.
    EXPECT_FALSE(waiting.hasMipmaps());

    // Now the default is not loaded either, so nothing is left to resolve and size() throws.
    waiting.setParams(paramsWithDefault(std::make_shared<FakeTexture>(false)));
    EXPECT_FALSE(waiting.resolveTexture());
    EXPECT_FALSE(waiting.isValid());
    EXPECT_EQ(sizeError(waiting), "Using Sampler null texture.");
}

TEST(SamplerTest, emptyAndFramebufferSamplersWithoutObjectsExplainThemselves)
{
    const Sampler empty;
    EXPECT_EQ(empty.kind(), Sampler::Empty);
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(sizeError(empty), "Using Sampler in invalid state.");

    // The kind and the attachment index are kept even though the framebuffer is null; only
    // validity is lost, and the error differs from that of an empty sampler.
    const Sampler noFramebuffer(FramebufferPtr(), 1);
    EXPECT_TRUE(noFramebuffer.isFramebuffer());
    EXPECT_EQ(noFramebuffer.attachment(), 1);
    EXPECT_FALSE(noFramebuffer.isValid());
    EXPECT_FALSE(noFramebuffer.hasMipmaps());
    EXPECT_EQ(sizeError(noFramebuffer), "Using Sampler with null FBO.");
}

TEST(SamplerTest, travelsInAQVariant)
{
    const auto texture = std::make_shared<FakeTexture>();
    const QVariant value = QVariant::fromValue(Sampler(texture));
    // Pins the type name, since code that looks types up by name in Qt's meta-type system depends
    // on its exact spelling.
    EXPECT_STREQ(value.typeName(), "app::renderer::Sampler");
    EXPECT_EQ(value.value<Sampler>().texture(), texture);
    EXPECT_STREQ(QVariant::fromValue(sSamplerParams::create()).typeName(),
        "app::renderer::SamplerParamsPtr");
}

TEST(ResolveSamplerParamsTest, theSamplersOwnParamsReplaceTheHintEntirely)
{
    FakeTextureProvider provider;
    auto hint = sSamplerParams::create();
    hint->wrap = { TextureWrap::Clamp, TextureWrap::Clamp, TextureWrap::Clamp };
    hint->texture = provider.colorTexture(Qt::white);
    auto own = sSamplerParams::create();
    own->filter = { TextureFilter::Linear, TextureFilter::Nearest, TextureFilter::None };

    Sampler sampler(std::make_shared<FakeTexture>(false));
    sampler.setParams(own);
    const SamplerParamsPtr resolved = resolveSamplerParams(sampler, provider, hint);
    EXPECT_NE(resolved, own);
    EXPECT_EQ(resolved->filter, own->filter);
    // The hint asked for Clamp. Repeat is what the sampler's own params hold by default, so the
    // two sets are not merged field by field.
    EXPECT_EQ(resolved->wrap[0], TextureWrap::Repeat);
    // Not the hint's white: an unloaded texture shows violet.
    EXPECT_EQ(resolved->texture, provider.colorTexture(QColor(127, 0, 255)));
    // The violet texture went into the returned copy only; the params the sampler holds still have
    // none.
    EXPECT_FALSE(own->texture);
}

TEST(ResolveSamplerParamsTest, copiesTheHintAndDropsMipmapsTheTextureLacks)
{
    FakeTextureProvider provider;
    auto hint = sSamplerParams::create();
    hint->texture = provider.colorTexture(Qt::black);

    const SamplerParamsPtr flat = resolveSamplerParams(
        Sampler(std::make_shared<FakeTexture>(true, QSize(2, 2), false)), provider, hint);
    EXPECT_NE(flat, hint);
    EXPECT_EQ(flat->texture, hint->texture);
    // Entry 2 is the mipmap filter. It becomes None in the copy because the texture has no
    // mipmaps, while the hint keeps Linear for its other users.
    EXPECT_EQ(flat->filter[2], TextureFilter::None);
    EXPECT_EQ(hint->filter[2], TextureFilter::Linear);

    // With neither own params nor a hint, the defaults apply. The mipmaps are there, so the filter
    // stays whole, and the default texture is violet even though the sampler's texture is loaded.
    const SamplerParamsPtr mipmapped = resolveSamplerParams(
        Sampler(std::make_shared<FakeTexture>(true, QSize(2, 2), true)), provider, nullptr);
    EXPECT_EQ(mipmapped->filter, sSamplerParams().filter);
    EXPECT_EQ(mipmapped->texture, provider.colorTexture(QColor(127, 0, 255)));
}

} // namespace
