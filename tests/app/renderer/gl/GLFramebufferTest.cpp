/*
 * Runs framebuffers and their formats against a real OpenGL context and checks what the driver
 * ends up holding. The fixture makes formats through the backend and fills single attachments. The
 * tests draw or clear while a binding object is alive, let it go, and then read the pixels back.
 * Formats are checked in both directions, to and from Qt's format object, and so are the refusals,
 * whose exact messages are compared. The last tests copy colour between framebuffers and textures,
 * where multisampling, scaling and the chosen attachment all affect the result.
 */
#include "app/renderer/gl/GLFramebuffer.h"

#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/gl/GLFramebufferFormat.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QOpenGLExtraFunctions>

#include <stdexcept>

using namespace app::renderer;
using app::renderer::gl::GLFramebuffer;
using app::renderer::gl::GLFramebufferFormat;

namespace {

// A format of no backend at all.
class ForeignFormat : public IFramebufferFormat
{
public:
    // The class holds no state, so a newly made object is a complete clone.
    std::shared_ptr<IClonable> clone() const override { return std::make_shared<ForeignFormat>(); }
    // The getters answer with ordinary values, so a refusal of this format comes from its type and
    // not from its contents.
    eFramebufferAttachment attachment() const override { return eFramebufferAttachment::None; }
    void setAttachment(eFramebufferAttachment) override { }
    ePixelFormat pixelFormat() const override { return ePixelFormat::RGBA; }
    void setPixelFormat(ePixelFormat) override { }
    int samples() const override { return 0; }
    void setSamples(int) override { }
};

using qv::test::errorOf;

class GLFramebufferTest : public qv::test::GLTest
{
protected:
    // Goes through the backend's own factory, so the result has the type the backend accepts. The
    // attachment is left as the factory set it; zero samples means no multisampling.
    FramebufferFormatPtr formatOf(ePixelFormat pixels, int samples = 0)
    {
        FramebufferFormatPtr format = backend().createFramebufferFormat();
        format->setPixelFormat(pixels);
        format->setSamples(samples);
        return format;
    }

    // Fills one colour attachment and leaves the others alone, which a plain glClear can't do. The
    // index is a draw buffer number; it matches the attachment number because binding the
    // framebuffer maps draw buffer i to attachment i.
    void clearAttachment(const FramebufferPtr &framebuffer, int attachment, const glm::vec4 &color)
    {
        // Lives to the end of the function, so the framebuffer is released before the caller reads
        // it or draws elsewhere.
        const BindingPtr binding = makeBinding(&backend(), framebuffer);
        // The colour is passed as floats without a prior clamp, so 2.5 or -1 reaches a float
        // attachment unchanged.
        glContext().context().extraFunctions()->glClearBufferfv(GL_COLOR, attachment, &color[0]);
    }
};

// The second argument of createFramebuffer offers an existing framebuffer for reuse. Getting the
// same pointer back means it was reused; a different one means a new framebuffer was made.
TEST_F(GLFramebufferTest, aFramebufferIsReusedWhileItsSizeAndFormatFit)
{
    const FramebufferFormatPtr rgba = formatOf(ePixelFormat::RGBA);
    const FramebufferPtr first = backend().createFramebuffer(QSize(16, 8), nullptr, rgba);
    ASSERT_TRUE(first);
    EXPECT_EQ(backend().createFramebuffer(QSize(16, 8), first, rgba), first);
    // A null format asks for nothing in particular, so the size alone decides.
    EXPECT_EQ(backend().createFramebuffer(QSize(16, 8), first, nullptr), first);
    // One pixel of extra width, 17 against 16, is enough to rule out reuse.
    EXPECT_NE(backend().createFramebuffer(QSize(17, 8), first, rgba), first);
    const FramebufferPtr floats
        = backend().createFramebuffer(QSize(16, 8), first, formatOf(ePixelFormat::RGBAFloat));
    EXPECT_NE(floats, first);
    EXPECT_EQ(floats->format()->pixelFormat(), ePixelFormat::RGBAFloat);
    // A zero or negative side gives a null pointer and not an exception, even when a fitting
    // framebuffer is offered.
    EXPECT_FALSE(backend().createFramebuffer(QSize(0, 8), first, rgba));
    EXPECT_FALSE(backend().createFramebuffer(QSize(16, -1), nullptr, nullptr));

    // With neither a candidate nor a format the backend's defaults apply: a depth attachment and
    // no multisampling.
    const FramebufferPtr plain = backend().createFramebuffer(QSize(4, 4), nullptr, nullptr);
    EXPECT_EQ(plain->format()->attachment(), eFramebufferAttachment::Depth);
    EXPECT_EQ(plain->format()->samples(), 0);

    // Creation and matching must both refuse the foreign type, with the same message.
    const auto foreign = std::make_shared<ForeignFormat>();
    EXPECT_EQ(errorOf([&] { backend().createFramebuffer(QSize(4, 4), nullptr, foreign); }),
        "GLBackend received non-OpenGL framebuffer format.");
    EXPECT_EQ(errorOf([&] { first->matchesFormat(foreign); }),
        "GLBackend received non-OpenGL framebuffer format.");
}

// One pixel format with the colour written to it and the colour expected back, which differ where
// the format clamps or lacks a channel.
struct FormatCase
{
    const char *what;
    ePixelFormat format;
    glm::vec4 clear;
    glm::vec4 read;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const FormatCase &c, std::ostream *out) { *out << c.what; }

class FramebufferPixelFormatTest : public GLFramebufferTest,
                                   public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(FramebufferPixelFormatTest, readsBackItsFormatAndItsPixels)
{
    const FormatCase &c = GetParam();
    const FramebufferPtr framebuffer
        = backend().createFramebuffer(QSize(2, 2), nullptr, formatOf(c.format));
    EXPECT_EQ(framebuffer->format()->pixelFormat(), c.format);
    clearAttachment(framebuffer, 0, c.clear);
    // The clear covers the whole attachment, so one pixel stands for all four.
    const glm::vec4 value = glContext().readFloatPixels(framebuffer).at(1, 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(value[i], c.read[i], 1.f / 512.f) << "channel " << i;
}

// RGB clamps 2 to 1 and -1 to 0, and its missing alpha reads as 1. The float formats keep 2.5 and
// -1. R8 keeps red alone, with green and blue read as 0 and alpha as 1. The fractions 0.2, 0.4,
// 0.6 and 0.8 are 51, 102, 153 and 204 of 255, so 8-bit storage holds them without rounding.
INSTANTIATE_TEST_SUITE_P(Formats, FramebufferPixelFormatTest,
    ::testing::Values(
        FormatCase { "RGB", ePixelFormat::RGB, { 0.2f, 2.f, -1.f, 0.5f }, { 0.2f, 1.f, 0.f, 1.f } },
        FormatCase {
            "RGBA", ePixelFormat::RGBA, { 0.2f, 0.4f, 0.6f, 0.8f }, { 0.2f, 0.4f, 0.6f, 0.8f } },
        FormatCase { "RGB float", ePixelFormat::RGBFloat, { 2.5f, -1.f, 0.125f, 0.5f },
            { 2.5f, -1.f, 0.125f, 1.f } },
        FormatCase { "RGBA float", ePixelFormat::RGBAFloat, { 2.5f, -1.f, 0.125f, 7.f },
            { 2.5f, -1.f, 0.125f, 7.f } },
        FormatCase { "R8", ePixelFormat::R8, { 0.6f, 0.5f, 0.5f, 0.5f }, { 0.6f, 0.f, 0.f, 1.f } }),
    qv::test::NameFromWhat());

TEST_F(GLFramebufferTest, formatsMapToQtAndBackAndRefuseUnknownValues)
{
    // Half-float internal formats set on the Qt side must be reported as the float pixel formats.
    QOpenGLFramebufferObjectFormat half;
    half.setInternalTextureFormat(GL_RGBA16F);
    EXPECT_EQ(GLFramebufferFormat(half).pixelFormat(), ePixelFormat::RGBAFloat);
    half.setInternalTextureFormat(GL_RGB16F);
    EXPECT_EQ(GLFramebufferFormat(half).pixelFormat(), ePixelFormat::RGBFloat);
    half.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    EXPECT_EQ(GLFramebufferFormat(half).attachment(), eFramebufferAttachment::DepthStencil);

    GLFramebufferFormat format { QOpenGLFramebufferObjectFormat() };
    format.setAttachment(eFramebufferAttachment::Depth);
    EXPECT_EQ(format.qtFormat().attachment(), QOpenGLFramebufferObject::Depth);
    format.setAttachment(eFramebufferAttachment::DepthStencil);
    EXPECT_EQ(format.qtFormat().attachment(), QOpenGLFramebufferObject::CombinedDepthStencil);
    // The cast makes a value the setter has no case for; it must throw and not pass it on to Qt.
    EXPECT_EQ(errorOf([&] { format.setAttachment(eFramebufferAttachment(3)); }),
        "Unsupported Framebuffer attachment.");
    // Qt's default internal format is none of the pixel formats.
    EXPECT_EQ(errorOf([&] { format.pixelFormat(); }), "Unsupported Framebuffer pixel format.");
    EXPECT_EQ(errorOf([&] { format.setPixelFormat(ePixelFormat(5)); }),
        "Unsupported Framebuffer pixel format.");
    // The clone is taken at four samples and the original then set to zero, so a clone that shared
    // its data would report zero.
    format.setSamples(4);
    const auto copy = std::dynamic_pointer_cast<IFramebufferFormat>(format.clone());
    format.setSamples(0);
    EXPECT_EQ(copy->samples(), 4);
}

// Attachment 0 comes from creation and attachment 1 from addColorAttachment, with a pixel format
// of its own.
TEST_F(GLFramebufferTest, attachmentsAreNumberedAndBoundForDrawing)
{
    const FramebufferPtr framebuffer
        = backend().createFramebuffer(QSize(5, 3), nullptr, formatOf(ePixelFormat::RGBA));
    framebuffer->addColorAttachment(QSize(5, 3), ePixelFormat::RGBAFloat);
    EXPECT_EQ(framebuffer->size(0), QSize(5, 3));
    // Index -1 is accepted and yields a size, while 2 is past the last attachment and yields the
    // invalid default QSize.
    EXPECT_EQ(framebuffer->size(-1), QSize(5, 3));
    EXPECT_EQ(framebuffer->size(1), QSize(5, 3));
    EXPECT_EQ(framebuffer->size(2), QSize());
    EXPECT_EQ(errorOf([&] { framebuffer->addColorAttachment(QSize(5, 3), ePixelFormat(9)); }),
        "Unsupported Framebuffer pixel format.");

    // Draw buffers belong to the bound framebuffer, so the binding has to stay alive through the
    // queries below.
    const BindingPtr binding = makeBinding(&backend(), framebuffer);
    GLint viewport[4] = {};
    gl().glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport is returned as x, y, width and height, so entries 2 and 3 hold the size.
    EXPECT_EQ(viewport[2], 5);
    EXPECT_EQ(viewport[3], 3);
    GLint drawBuffers[2] = {};
    gl().glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffers[0]);
    gl().glGetIntegerv(GL_DRAW_BUFFER1, &drawBuffers[1]);
    EXPECT_EQ(drawBuffers[0], GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(drawBuffers[1], GL_COLOR_ATTACHMENT1);
}

TEST_F(GLFramebufferTest, bindingWithoutTheOpenGLBackendBindsNothing)
{
    const FramebufferPtr framebuffer = makeFramebuffer(QSize(2, 2));
    // Sets a known starting point. Qt's default framebuffer can have an id other than 0, so the
    // context is asked for it.
    gl().glBindFramebuffer(GL_FRAMEBUFFER, glContext().context().defaultFramebufferObject());
    EXPECT_EQ(errorOf([&] { framebuffer->bind(nullptr); }),
        "GLFramebuffer is being rendered with non-OpenGL backend.");
    GLint bound = -1;
    gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), glContext().context().defaultFramebufferObject());
}

TEST_F(GLFramebufferTest, aWrappedFramebufferDrawsIntoTheObjectItWraps)
{
    // The wrapper gets a plain pointer. The object is declared first and so destroyed last, which
    // keeps the pointer valid for the wrapper's whole life.
    QOpenGLFramebufferObject object(QSize(3, 3));
    const auto wrapped = std::make_shared<GLFramebuffer>(&object);
    EXPECT_EQ(wrapped->size(0), QSize(3, 3));
    {
        const BindingPtr binding = makeBinding(&backend(), wrapped);
        backend().clear(QColor(Qt::green), eClearFlags::Color);
    }
    // Read after the inner scope has released the binding. The centre pixel of a 3 x 3 image stays
    // in place if the rows are flipped.
    EXPECT_EQ(object.toImage().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(GLFramebufferTest, aMultisampledFramebufferIsResolvedByTheBlit)
{
    ASSERT_TRUE(backend().hasFeature(eBackendFeature::FramebufferBlit));
    const FramebufferPtr multisampled
        = backend().createFramebuffer(QSize(8, 8), nullptr, formatOf(ePixelFormat::RGBA, 4));
    // Without the four samples the diagonal would have no partly covered pixels, so the test stops
    // here.
    ASSERT_EQ(multisampled->format()->samples(), 4);
    const ShaderProgramPtr program = backend().loadUnifiedShader("solid-color");
    {
        // Destruction runs in reverse order: the program declared below is unbound first, then
        // this framebuffer.
        const BindingPtr target = makeBinding(&backend(), multisampled);
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        const BindingPtr binding = makeBinding(&backend(), program);
        // With an identity matrix the vertices are already clip coordinates, so -1 to 1 spans the
        // whole target.
        program->setUniform("uMatrixMVP", glm::mat4(1.f));
        program->setUniform("uColor", glm::vec4(1.f));
        // The lower-left half: the diagonal cuts through pixels.
        drawTriangles(program, { { -1, -1, 0 }, { -1, 1, 0 }, { 1, -1, 0 } });
    }
    const FramebufferPtr resolved = makeFramebuffer(QSize(8, 8));
    backend().copyFramebufferColorData(Sampler(multisampled, 0), resolved);
    const QImage image = glContext().readPixels(resolved);
    saveArtifact(image);
    // Image rows count from the top, so the bottom left pixel is (0, 7).
    EXPECT_EQ(image.pixelColor(0, 7), QColor(Qt::white)); // bottom left
    EXPECT_EQ(image.pixelColor(7, 0), QColor(Qt::black)); // top right
    // The triangle's long edge runs from the top left to the bottom right, through the pixels (i,
    // i). A resolved pixel there averages its samples: two white ones of four give a middle grey,
    // while a single sample could give only black or white.
    int partial = 0;
    for (int i = 0; i < 8; ++i) {
        const int red = image.pixelColor(i, i).red(); // on the diagonal
        partial += red > 0 && red < 255;
    }
    EXPECT_GT(partial, 0);
}

TEST_F(GLFramebufferTest, texturesAndLaterAttachmentsAreCopiedByDrawing)
{
    // The red and green steps give the twelve pixels different colours, so a shifted or swapped
    // pixel shows.
    const QImage image = qv::test::makeImage(
        QSize(4, 3), [](int x, int y) { return QColor(60 * x, 80 * y, 200, 255); });
    const FramebufferPtr destination = makeFramebuffer(QSize(4, 3));
    Sampler texture(backend().createTexture(image));
    auto nearest = sSamplerParams::create();
    // Nearest filtering at equal sizes copies texels exactly, which the comparison of whole images
    // needs.
    nearest->filter = { TextureFilter::Nearest, TextureFilter::Nearest, TextureFilter::None };
    texture.setParams(nearest);
    backend().copyFramebufferColorData(texture, destination);
    // The first image row is uploaded as the texture's first row, which OpenGL places at the
    // bottom, so the result is upside down.
    EXPECT_EQ(glContext().readPixels(destination), image.mirrored());

    const FramebufferPtr source = makeFramebuffer(QSize(4, 3));
    source->addColorAttachment(QSize(4, 3), ePixelFormat::RGBA);
    // Different colours in the two attachments tell which one a copy has read.
    clearAttachment(source, 0, glm::vec4(1.f, 0.f, 0.f, 1.f));
    clearAttachment(source, 1, glm::vec4(0.f, 1.f, 0.f, 1.f));
    backend().copyFramebufferColorData(Sampler(source, 1), destination);
    EXPECT_EQ(glContext().readPixels(destination).pixelColor(2, 1), QColor(Qt::green));
    backend().copyFramebufferColorData(Sampler(source, 0), destination);
    EXPECT_EQ(glContext().readPixels(destination).pixelColor(2, 1), QColor(Qt::red));

    // A copy scaled by the blit, without filtering.
    const FramebufferPtr larger = makeFramebuffer(QSize(8, 6));
    backend().copyFramebufferColorData(Sampler(source, 0), larger);
    EXPECT_EQ(glContext().readPixels(larger).pixelColor(7, 5), QColor(Qt::red));

    // A missing destination is an error and doesn't fall back to the default framebuffer.
    EXPECT_EQ(errorOf([&] { backend().copyFramebufferColorData(texture, nullptr); }),
        "Framebuffer copy needs a destination framebuffer.");
}

} // namespace
