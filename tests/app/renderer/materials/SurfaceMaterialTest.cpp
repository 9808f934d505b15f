// The folded models' surface material on llvmpipe: the uniforms it sets from a document
// material, which changes reload a texture and which do not, the edge band's u scale, released
// textures, the program of a new pipeline, and cloning.
#include "app/renderer/materials/SurfaceMaterial.h"
#include "app/model/Material.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace app::renderer;
using Slot = SurfaceMaterial::eTextureType;

namespace {

// Decodes an 8-bit sRGB component to linear light. Components up to 10 take the straight segment,
// as 10/255 ≈ 0.039, and larger ones the power curve: 128 gives about 0.216 and 64 about 0.051.
float toLinear(int component)
{
    const double c = component / 255.0;
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

class SurfaceMaterialTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        qv::test::PipelineGLTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so this one must
        // stop by itself before it uses the pipeline.
        if (HasFatalFailure())
            return;
        material = std::make_shared<SurfaceMaterial>(pipeline->shaderProgram("Shaders::kSurface"));
    }

    void TearDown() override
    {
        // The material goes first, so that its program and textures are let go before the base
        // fixture takes down what they were made from.
        material.reset();
        qv::test::PipelineGLTest::TearDown();
    }

    // The content is a plain grey, since the tests tell images apart by their size alone.
    toolbox::qt::model::ImageObjectPtr image(const QSize &size)
    {
        QImage picture(size, QImage::Format_RGBA8888);
        picture.fill(Qt::gray);
        return std::make_shared<toolbox::qt::model::ImageObject>(&document, picture);
    }

    // The uniform's values while the material is bound.
    std::vector<float> bound(const char *name, int count)
    {
        // The uniforms are read while the binding is alive, because values given to setSource()
        // are checked as they stand in the bound program.
        const BindingPtr binding = makeBinding(&backend(), material);
        return uniformFloats(material->effectiveProgram(), name, count);
    }

    // Must be declared before `source`, which is built with a pointer to it. Members are destroyed
    // in reverse order, so the document also outlives the source.
    toolbox::qt::model::Document document { std::make_shared<toolbox::qt::model::detached::vh>(),
        {} };
    std::shared_ptr<app::model::Material> source
        = std::make_shared<app::model::Material>(&document);
    std::shared_ptr<SurfaceMaterial> material;
};

TEST_F(SurfaceMaterialTest, setsItsUniformsFromTheDocumentMaterial)
{
    // The middle components, 128 here and 64 below, reveal a missing conversion to linear: 128
    // would arrive as 0.502 instead of 0.216. The components 0 and 255 are the same in both
    // scales.
    source->set_rgbTint(QColor(255, 128, 0));
    source->set_foilTint(QColor(0, 64, 255));
    material->setSource(backendPtr(), source, false);

    struct
    {
        const char *name;
        std::vector<float> values;
    } const uniforms[] = {
        { "uSurfaceTint", { 1.0f, toLinear(128), 0.0f, 1.0f } },
        { "uFoilTint", { 0.0f, toLinear(64), 1.0f, 1.0f } },
        { "uScaleU", { 1.0f } },
    };
    for (const auto &uniform : uniforms) {
        const std::vector<float> values = bound(uniform.name, int(uniform.values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], uniform.values[i], 1e-4) << uniform.name << " " << i;
    }
    backend().textureLoader()->finishAll();
    const TexturePtr artwork = material->texture(SurfaceMaterial::RgbImage);
    // Either outcome is accepted: no texture object at all, or one that never received data.
    EXPECT_TRUE(!artwork || !artwork->isValid()) << "no image, no artwork data";
}

TEST_F(SurfaceMaterialTest, withoutASourceTheTintsAreWhiteAndNothingLoads)
{
    source->set_rgbTint(QColor(255, 0, 0));
    source->set_rgbImage(image(QSize(8, 4)));
    material->setSource(backendPtr(), source, false);
    // The null source below must have something to clear, so the test first makes sure that a
    // texture is there.
    ASSERT_TRUE(material->texture(SurfaceMaterial::RgbImage));

    material->setSource(backendPtr(), nullptr, false);
    EXPECT_FALSE(material->texture(SurfaceMaterial::RgbImage));
    EXPECT_FALSE(material->texture(SurfaceMaterial::FoilMask));
    EXPECT_EQ(material->tint(SurfaceMaterial::RgbImage), QColor(Qt::white));
    EXPECT_EQ(material->tint(SurfaceMaterial::FoilMask), QColor(Qt::white));
    for (const float value : bound("uSurfaceTint", 4))
        EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(SurfaceMaterialTest, onlyAnInvalidatedImageIsLoadedAgain)
{
    source->set_rgbImage(image(QSize(8, 4)));
    material->setSource(backendPtr(), source, false);
    // Sourcing only queues the load, so the size can be relied on only after the loader has
    // finished.
    backend().textureLoader()->finishAll();
    const TexturePtr texture = material->texture(SurfaceMaterial::RgbImage);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->size(), QSize(8, 4));
    EXPECT_FALSE(material->isDirty(SurfaceMaterial::RgbImage));

    // A tint alone: the same texture, nothing queued.
    source->set_rgbTint(QColor(0, 0, 255));
    // The image is replaced too, without an invalidation. Sourcing takes the new tint but keeps
    // the 8 by 4 data, so a changed image has to be announced through invalidateTexture().
    source->set_rgbImage(image(QSize(16, 4)));
    material->setSource(backendPtr(), source, false);
    backend().textureLoader()->finishAll();
    EXPECT_EQ(material->texture(SurfaceMaterial::RgbImage), texture);
    EXPECT_EQ(texture->size(), QSize(8, 4));
    EXPECT_EQ(material->tint(SurfaceMaterial::RgbImage), QColor(0, 0, 255));

    // Marks one slot only. The next setSource() then loads the 16 by 4 image that was ignored
    // above.
    material->invalidateTexture(SurfaceMaterial::RgbImage);
    EXPECT_TRUE(material->isDirty(SurfaceMaterial::RgbImage));
    EXPECT_FALSE(material->isDirty(SurfaceMaterial::FoilMask));
    material->setSource(backendPtr(), source, false);
    backend().textureLoader()->finishAll();
    EXPECT_EQ(material->texture(SurfaceMaterial::RgbImage), texture) << "loaded into the same one";
    EXPECT_EQ(texture->size(), QSize(16, 4));
}

TEST_F(SurfaceMaterialTest, theEdgeBandScalesUByItsTexturesAspect)
{
    source->set_rgbImage(image(QSize(8, 2)));
    material->setSource(backendPtr(), source, true);
    EXPECT_FLOAT_EQ(bound("uScaleU", 1)[0], 1.0f) << "while the texture has no data";
    backend().textureLoader()->finishAll();
    // The factor is height over width, 2 / 8 = 0.25. There is no second setSource() after the
    // load, so the factor is worked out at binding time from the texture's current size.
    EXPECT_FLOAT_EQ(bound("uScaleU", 1)[0], 0.25f);
    material->setSource(backendPtr(), source, false);
    // Outside the edge band the factor is 1, even with the texture loaded.
    EXPECT_FLOAT_EQ(bound("uScaleU", 1)[0], 1.0f);
}

TEST_F(SurfaceMaterialTest, releasedTexturesBindEmptyUntilSourcedAgain)
{
    source->set_rgbImage(image(QSize(8, 4)));
    source->set_foilMask(image(QSize(8, 4)));
    material->setSource(backendPtr(), source, false);
    // The loads were never finished, so the textures are released while their data may still be
    // queued.
    material->releaseTextures();
    EXPECT_FALSE(material->texture(SurfaceMaterial::RgbImage));
    EXPECT_FALSE(material->texture(SurfaceMaterial::FoilMask));
    // Releasing marks both slots dirty, because otherwise the next sourcing would see nothing to
    // load and leave them empty.
    EXPECT_TRUE(material->isDirty(SurfaceMaterial::RgbImage));
    EXPECT_TRUE(material->isDirty(SurfaceMaterial::FoilMask));
    EXPECT_NO_THROW(bound("uScaleU", 1)) << "empty samplers take the program's defaults";
    // GL reports a bad call through its error flag and not by throwing, so the check above needs
    // this one beside it.
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SurfaceMaterialTest, takesTheSurfaceProgramOfANewPipelineAndCannotBeCloned)
{
    const auto xray = std::make_shared<qv::test::TestPipeline>(backend(), "surface-xray");
    const ShaderProgramPtr before = material->shaderProgram();
    material->onRendererChanged(xray);
    ASSERT_NE(material->shaderProgram(), before);
    // The depth function identifies the program as the one from the "surface-xray" pipeline, not
    // just as a different object.
    EXPECT_EQ(material->shaderProgram()->renderState()->depthFunc, DepthFunc::Always);
    EXPECT_EQ(qv::test::errorOf([&] { material->clone(); }), "Not implemented.");
}

} // namespace
