// Full-screen passes of the image processor, checked pixel by pixel.
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace app::renderer;

namespace {

// Runs the image processor's blend, process and copy passes into small framebuffers on a real GL
// context, then reads the pixels back and compares them with values worked out on the CPU. The
// parameterised blend test gets its inputs as images, while the other tests use flat colours, so
// that one pixel can stand for the whole target. Several tests also check that no program stays
// bound, because the passes share the context's GL state. Refused modes and an empty setup are
// expected to throw.
class ImageProcessorTest : public qv::test::GLTest
{
protected:
    // A framebuffer holding `image`.
    FramebufferPtr holding(const QImage &image)
    {
        const FramebufferPtr framebuffer = makeFramebuffer(image.size());
        backend().copyFramebufferColorData(Sampler(backend().createTexture(image)), framebuffer);
        return framebuffer;
    }

    GLint currentProgram()
    {
        // Starts at -1 so that a query which writes nothing can't be mistaken for 0, the value GL
        // reports when no program is bound.
        GLint program = -1;
        gl().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }
};

struct BlendCase
{
    const char *what;
    int mode;
    std::function<int(int, int)> channel; // what each channel becomes, from a and b
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a failing
// case, instead of dumping the struct's bytes.
void PrintTo(const BlendCase &c, std::ostream *out) { *out << c.what; }

class BlendTest : public ImageProcessorTest, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendTest, combinesEveryPixelWithItsPartner)
{
    const BlendCase &c = GetParam();
    const QSize size(8, 4);
    // The factors keep every channel within 0 to 255 on an 8 by 4 image: at (7, 3), `a` is (224,
    // 192, 200, 143) and `b` is (45, 100, 180, 218). Colours vary along both axes, so a flipped or
    // shifted result shows up as a mismatch.
    const auto a = qv::test::makeImage(
        size, [](int x, int y) { return QColor(x * 32, y * 64, 200, 255 - x * 16); });
    const auto b = qv::test::makeImage(
        size, [](int x, int y) { return QColor(255 - x * 30, 100, y * 60, 128 + y * 30); });
    const FramebufferPtr target = makeFramebuffer(size);
    // `a` is sampled from a framebuffer and `b` from a plain texture, so one draw covers both
    // kinds of source.
    backend().imageProcessor()->blend(
        target, Sampler(holding(a), 0), Sampler(backend().createTexture(b)), c.mode);
    EXPECT_EQ(currentProgram(), 0) << "nothing left bound";
    // The vertical flip brings the rows read back into the order of the source images, so that (x,
    // y) means the same pixel in all three.
    const QImage result = glContext().readPixels(target).mirrored();
    saveArtifact(result);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QColor pa = a.pixelColor(x, y);
            const QColor pb = b.pixelColor(x, y);
            const QColor actual = result.pixelColor(x, y);
            const std::string where = std::to_string(x) + "," + std::to_string(y);
            // A difference of 1 is allowed for rounding to 8 bits. Alpha is blended by the same
            // formula as the colours.
            EXPECT_NEAR(actual.red(), c.channel(pa.red(), pb.red()), 1) << where;
            EXPECT_NEAR(actual.green(), c.channel(pa.green(), pb.green()), 1) << where;
            EXPECT_NEAR(actual.blue(), c.channel(pa.blue(), pb.blue()), 1) << where;
            EXPECT_NEAR(actual.alpha(), c.channel(pa.alpha(), pb.alpha()), 1) << where;
        }
    }
}

// Each lambda restates its mode on 0 to 255 integers, including the clamping. For the reds 224 and
// 45, add gives 269, cut to 255; subtract gives 179; multiply gives 39.53, rounded to 40. Subtract
// depends on the order: alphas 143 and 218 give -75, raised to 0.
INSTANTIATE_TEST_SUITE_P(Modes, BlendTest,
    ::testing::Values(BlendCase { "add", 0, [](int a, int b) { return std::min(255, a + b); } },
        BlendCase { "subtract", 1, [](int a, int b) { return std::max(0, a - b); } },
        BlendCase { "multiply", 2, [](int a, int b) { return int(std::lround(a * b / 255.0)); } }),
    qv::test::NameFromWhat());

TEST_F(ImageProcessorTest, whiteOnWhiteGivesWhiteBlackAndWhite)
{
    const FramebufferPtr white = makeFramebuffer(QSize(2, 2));
    {
        const BindingPtr binding = makeBinding(&backend(), white);
        backend().clear(QColor(Qt::white), eClearFlags::Color);
    }
    // Indexed by mode. Subtracting white from itself clears alpha too, hence transparent black
    // rather than opaque black.
    const QColor expected[]
        = { QColor(255, 255, 255, 255), QColor(0, 0, 0, 0), QColor(255, 255, 255, 255) };
    for (int mode = 0; mode < 3; ++mode) {
        const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
        backend().imageProcessor()->blend(target, Sampler(white, 0), Sampler(white, 0), mode);
        EXPECT_EQ(glContext().readPixels(target).pixelColor(1, 1), expected[mode]) << mode;
    }
}

TEST_F(ImageProcessorTest, aModeWithoutAProgramIsRefused)
{
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    // -1 and 3 lie just outside the valid modes 0 to 2, and 1000000 lies far beyond them.
    for (const int mode : { -1, 3, 1000000 }) {
        try {
            backend().imageProcessor()->blend(target, Sampler(target, 0), Sampler(target, 0), mode);
            // Reached when nothing was thrown. FAIL returns from the test, so the remaining modes
            // are not tried.
            FAIL() << "blended with mode " << mode;
        } catch (const std::runtime_error &error) {
            EXPECT_STREQ(error.what(), "Unsupported blend mode.");
        }
    }
}

TEST_F(ImageProcessorTest, aCompatibleFramebufferIsReusedWhileItFits)
{
    auto format = backend().createFramebufferFormat();
    format->setPixelFormat(ePixelFormat::RGBAFloat);
    format->setAttachment(eFramebufferAttachment::Depth);
    const FramebufferPtr reference = backend().createFramebuffer(QSize(6, 3), nullptr, format);
    const ImageProcessorPtr processor = backend().imageProcessor();
    EXPECT_EQ(backend().imageProcessor(), processor) << "the backend's one processor";

    // With no framebuffer to reuse, a new one is made that takes size and pixel format from the
    // reference but not its depth attachment.
    const FramebufferPtr made = processor->compatibleFramebuffer(nullptr, reference);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(0), QSize(6, 3));
    EXPECT_EQ(made->format()->pixelFormat(), ePixelFormat::RGBAFloat);
    EXPECT_EQ(made->format()->attachment(), eFramebufferAttachment::None);
    EXPECT_EQ(processor->compatibleFramebuffer(made, reference), made);
    // Size and pixel format match here, so the depth attachment alone rules out reuse.
    EXPECT_NE(processor->compatibleFramebuffer(reference, reference), reference)
        << "the reference has a depth buffer";
    // One extra column, 7 against 6, is enough to make `made` unfit.
    const FramebufferPtr larger = backend().createFramebuffer(QSize(7, 3), nullptr, format);
    EXPECT_NE(processor->compatibleFramebuffer(made, larger), made);
}

TEST_F(ImageProcessorTest, processRunsAProgramOverTheWholeTarget)
{
    const FramebufferPtr target = makeFramebuffer(QSize(4, 4));
    const ShaderProgramPtr program = backend().loadUnifiedShader("background-screen");
    const ImageProcessorPtr processor = backend().imageProcessor();
    processor->process(target, program, [&] {
        program->setUniform("uColorTop", QColor(Qt::green), false);
        program->setUniform("uColorBottom", QColor(Qt::green), false);
    });
    EXPECT_EQ(glContext().readPixels(target).pixelColor(3, 0), QColor(Qt::green));

    // Without a setup the program draws with the values it still holds.
    const FramebufferPtr again = makeFramebuffer(QSize(4, 4));
    // A fresh target ensures that the green comes from this draw. Unlike `processWithCamera`,
    // `process` accepts a null setup.
    processor->process(again, program, nullptr);
    EXPECT_EQ(glContext().readPixels(again).pixelColor(0, 3), QColor(Qt::green));
    EXPECT_EQ(currentProgram(), 0);

    // With a camera the standard matrices are set first; an empty setup fails before drawing.
    const ShaderProgramPtr textured = backend().loadUnifiedShader("texture");
    auto params = std::make_shared<sRenderingParams>();
    // glm::mat4(2.0f) has 2 along its diagonal and the other matrix is the identity, so their
    // product has 2 at elements 0 and 15 in whichever order they are multiplied.
    params->camera = std::make_shared<qv::test::FixedCamera>(glm::mat4(2.0f), glm::mat4(1.0f));
    std::vector<float> mvp;
    processor->processWithCamera(target, params, textured, [&] {
        textured->setSampler("uTexture", Sampler(backend().colorTexture(Qt::blue)));
        // Read inside the setup callback, which shows that the matrix is already in place when the
        // callback runs.
        mvp = uniformFloats(textured, "uMatrixMVP", 16);
    });
    EXPECT_EQ(mvp[0], 2.0f);
    EXPECT_EQ(mvp[15], 2.0f);
    const FramebufferPtr untouched = makeFramebuffer(QSize(4, 4));
    // Calling an empty std::function throws std::bad_function_call. The zero pixel checked next
    // shows that nothing was drawn before the throw, and the program must be unbound even on this
    // path.
    EXPECT_THROW(
        processor->processWithCamera(untouched, nullptr, program, nullptr), std::bad_function_call);
    EXPECT_EQ(glContext().readPixels(untouched).pixelColor(0, 0), QColor(0, 0, 0, 0));
    EXPECT_EQ(currentProgram(), 0);

    // What the camera pass drew.
    processor->copy(Sampler(target, 0), untouched);
    EXPECT_EQ(glContext().readPixels(untouched).pixelColor(0, 0), QColor(Qt::blue));
}

} // namespace
