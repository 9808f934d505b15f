// The backend on an OpenGL ES context (Mesa offers one under Xvfb): precision lines in every
// program, pixel formats it can render, textures uploaded without a staged mip chain, and the
// drawing paths working there too.
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPipeline.h"

#include <gtest/gtest.h>

#include <QSurfaceFormat>

using namespace app::renderer;
using app::renderer::gl::GLBackend;

namespace {

// Runs the same GLTest fixture on an OpenGL ES 3.0 context by overriding the surface format, so
// backend() and glContext() below are ES ones.
class GLESBackendTest : public qv::test::GLTest
{
protected:
    QSurfaceFormat surfaceFormat() const override
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGLES);
        format.setVersion(3, 0);
        return format;
    }

    // The pixel (x, y) of the target, rows counted from the bottom as OpenGL counts them.
    QColor pixel(const FramebufferPtr &target, int x, int y)
    {
        // The image has its top row first, so the row is flipped: y = 8 in a 16-pixel target reads
        // image row 7. Each call reads the whole target back, which is fine at these sizes.
        const QImage image = glContext().readPixels(target);
        return image.pixelColor(x, image.height() - 1 - y);
    }
};

TEST_F(GLESBackendTest, rendersOnlyWhatESCanRenderTo)
{
    // Fatal, because on a desktop context the expectations below would fail without saying why.
    ASSERT_TRUE(glContext().context().isOpenGLES());
    EXPECT_TRUE(backend().isES());
    EXPECT_FALSE(backend().hasFeature(eBackendFeature::DesktopGL));
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::RGB), ePixelFormat::RGBA);
    // RGBFloat falls back to RGBA and so gives up its float precision. RGBAFloat is the format to
    // ask for where that matters, since it passes through unchanged.
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::RGBFloat), ePixelFormat::RGBA);
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::R8), ePixelFormat::RGBA);
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::RGBA), ePixelFormat::RGBA);
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::RGBAFloat), ePixelFormat::RGBAFloat);
}

TEST_F(GLESBackendTest, programsCompileWithTheirPrecisionLineAndDraw)
{
    // The backend itself built "texture-screen" and the blend programs; these draw a mesh and
    // lines.
    const auto pipeline = std::make_shared<qv::test::TestPipeline>(backend());
    const auto params = orthoFrame(pipeline);
    // Matches the size of the target made below, so that the line's width of 4 is measured in that
    // target's pixels.
    backend().setGlobalUniform("uViewportSize", QVariant::fromValue(glm::vec2(16.0f, 16.0f)));
    const auto green = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::green));
    // Covers the left half of the view, which is columns 0 to 7 of the 16.
    const Mesh3DPtr mesh
        = backend().createMesh(qv::test::TestMeshData::rectangle({ -1.0f, -1.0f }, { 0.0f, 1.0f }));
    // x = 0.5 falls on column 12, and a width of 4 spreads the line over columns 10 to 13. Column
    // 9 lies between the two shapes and must keep the clear colour.
    const Lines3DPtr lines = backend().createLines(
        { { 0.5f, -1.0f, 0 }, { 0.5f, 1.0f, 0 } }, eLineTopology::Segments, eLineRenderer::Quads);
    lines->setWidth(4.0f);
    const FramebufferPtr target = makeFramebuffer(QSize(16, 16));
    {
        const BindingPtr binding = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        sDrawItem item;
        item.material = green;
        {
            // Bound for the mesh only. The binding ends with this block, before the lines are
            // drawn with the same item.
            const BindingPtr materialBinding = makeBinding(&backend(), green);
            mesh->draw(params, item);
        }
        lines->draw(params, item);
    }
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(pixel(target, 3, 8), QColor(Qt::green)) << "the mesh";
    EXPECT_EQ(pixel(target, 12, 8), QColor(Qt::green)) << "the line";
    EXPECT_EQ(pixel(target, 9, 8), QColor(Qt::black));
}

TEST_F(GLESBackendTest, loadedTexturesArriveInOneLevel)
{
    toolbox::qt::model::Document document(std::make_shared<toolbox::qt::model::detached::vh>(), {});
    // Neither side is a power of two, and the size check below shows that the image isn't rescaled
    // on its way in.
    QImage image(1500, 1100, QImage::Format_RGBA8888);
    image.fill(QColor(200, 100, 50));
    const TextureLoaderPtr loader = backend().textureLoader();
    const TexturePtr texture = loader->createTexture();
    loader->load(texture, std::make_shared<toolbox::qt::model::ImageObject>(&document, image));
    // Loading is only requested by load. This call completes it, so the stage and the pixels can
    // be checked right after.
    loader->finishAll();
    const auto gl = std::dynamic_pointer_cast<gl::GLTexture2D>(texture);
    EXPECT_EQ(gl->loadStage(), gl::GLTexture2D::eLoadStage::Complete);
    EXPECT_EQ(texture->size(), image.size());
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    // Shrinks the picture to 2 x 2. The even fill makes the result independent of filtering,
    // whereas a texture whose filter expected missing mip levels would be incomplete and sample as
    // black.
    backend().copyFramebufferColorData(Sampler(texture), target);
    EXPECT_EQ(pixel(target, 1, 1), QColor(200, 100, 50));
}

} // namespace
