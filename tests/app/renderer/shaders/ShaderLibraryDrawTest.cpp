/*
 * Compiles shader programs by name in a real OpenGL context, then draws several of them into small
 * framebuffers and compares the pixels read back with values worked out on the CPU. The compile
 * cases pass the header text a program needs, and a second suite loads the programs with such a
 * header without it, to pin down the error. The drawing cases keep one order: bind the target,
 * clear it, bind the program, set its inputs, draw, and read the image once the bindings are gone.
 * The blur cases reuse the drawing fixture with the axis as a parameter.
 */
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"

#include "tests/app/renderer/support/PipelineGLTest.h"

#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace app::renderer;
using qv::test::makeImage;

namespace {

using qv::test::kAddHeader;

struct ProgramCase
{
    const char *name;
    // GLSL text handed over together with the program name, such as a constant or a function that
    // the shader's own source expects.
    const char *header;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// name; without it the report would show the raw bytes of the struct.
void PrintTo(const ProgramCase &c, std::ostream *out) { *out << c.name; }

class ShaderLibraryCompileTest : public qv::test::GLTest,
                                 public ::testing::WithParamInterface<ProgramCase>
{
};

TEST_P(ShaderLibraryCompileTest, compilesAndLinksOnTheDriverWithTheHeaderItNeeds)
{
    ShaderProgramPtr program;
    // An exception from compiling or linking becomes an ordinary test failure that carries its
    // message.
    try {
        program = backend().createShaderProgram(
            { QString::fromUtf8(GetParam().name), QString::fromUtf8(GetParam().header) });
    } catch (const std::exception &error) {
        FAIL() << error.what();
    }
    const auto glProgram = app::renderer::gl::GLBackend::toGLProgram(program);
    // ASSERT stops here on a null or unlinked program, because the next line dereferences the
    // pointer.
    ASSERT_TRUE(glProgram && glProgram->isLinked());
    // OpenGL gives -1 for an attribute that is absent or optimised away, so 0 or more means the
    // linked program really uses in_Position.
    EXPECT_GE(glProgram->attributeLocation("in_Position"), 0);
}

// The programs with header text here, blender, border-mixer-hard and ssao, are the ones
// ShaderLibraryHeaderTest expects to fail without it, so the two lists have to stay in step.
INSTANTIATE_TEST_SUITE_P(Programs, ShaderLibraryCompileTest,
    ::testing::Values(ProgramCase { "texture-screen", "" }, ProgramCase { "texture", "" },
        ProgramCase { "solid-color", "" }, ProgramCase { "alpha-color", "" },
        ProgramCase { "depth-only", "" }, ProgramCase { "background-screen", "" },
        ProgramCase { "line3d", "" }, ProgramCase { "mask", "" },
        ProgramCase { "blender", kAddHeader }, ProgramCase { "box-blur-x", "" },
        ProgramCase { "box-blur-y", "" }, ProgramCase { "gaussian-blur", "" },
        ProgramCase { "morphological-dilation-linear", "" },
        ProgramCase { "border-mixer-blurred", "" },
        ProgramCase { "border-mixer-hard", "const int BORDER_WIDTH = 2;" },
        ProgramCase { "border-mixer", "" }, ProgramCase { "soft-border-subtract", "" },
        ProgramCase {
            "ssao", "const int cKernelSize = 16;\nfloat mapSSAO(float v) { return sqrt(v); }\n" },
        ProgramCase { "surface-modern-np", "" }, ProgramCase { "ssao-mixer", "" },
        ProgramCase { "debug-draw", "" }, ProgramCase { "surface-simple", "" },
        ProgramCase { "surface-modern-albedo", "" }, ProgramCase { "surface-xray", "" }),
    [](const auto &row) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // box-blur-x becomes box_blur_x. The results also have to be unique within the suite.
        std::string name = row.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

class ShaderLibraryHeaderTest : public qv::test::GLTest,
                                public ::testing::WithParamInterface<const char *>
{
};

TEST_P(ShaderLibraryHeaderTest, withoutItsHeaderTheFragmentStageFailsToCompile)
{
    // The loader gets the bare name while its message quotes the full resource path, so the path
    // is rebuilt here for the comparison.
    const QString path = QStringLiteral(":/shaders/%1.shader").arg(GetParam());
    try {
        backend().loadUnifiedShader(QString::fromUtf8(GetParam()));
        // FAIL records the failure and returns instead of throwing, so the handler below does not
        // catch it. An exception of another type leaves the test body and is reported by
        // GoogleTest.
        FAIL() << "compiled without its header";
    } catch (const toolbox::error::exception &error) {
        EXPECT_FALSE(error.fatal);
        // Only the start of the message is compared, since the log after it comes from the driver
        // and can differ between machines.
        EXPECT_TRUE(QString::fromUtf8(error.what())
                        .startsWith(QStringLiteral(
                            "Failed to compile fragment portion of unified shader '%1', log:\n")
                                        .arg(path)))
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ShaderLibraryHeaderTest,
    ::testing::Values("blender", "border-mixer-hard", "ssao"), [](const auto &row) {
        std::string name = row.param;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// The simple programs drawn into small framebuffers, checked pixel by pixel against values
// worked out from what each program computes.
class ShaderLibraryDrawTest : public qv::test::PipelineGLTest
{
protected:
    // Pixel (x, row) with rows counted from the bottom, as OpenGL counts them.
    static QColor glPixel(const QImage &image, int x, int row)
    {
        return image.pixelColor(x, image.height() - 1 - row);
    }

    // Allows one step per 8-bit channel, because a value such as 0.5 x 255 = 127.5 may be stored
    // as 127 or 128. `where` names the place in the failure message.
    static void expectNear(const QColor &actual, const QColor &expected, const std::string &where)
    {
        EXPECT_LE(std::abs(actual.red() - expected.red()), 1) << where;
        EXPECT_LE(std::abs(actual.green() - expected.green()), 1) << where;
        EXPECT_LE(std::abs(actual.blue() - expected.blue()), 1) << where;
        EXPECT_LE(std::abs(actual.alpha() - expected.alpha()), 1) << where;
    }

    // Draws `program` over the whole of `target` after `setup`.
    void drawScreen(const FramebufferPtr &target, const ShaderProgramPtr &program,
        const std::function<void()> &setup)
    {
        // The target has to be bound before the clear, or another framebuffer would be cleared,
        // and the program before `setup`, which sets its uniforms and samplers. Both bindings live
        // to the end of the function and are released in reverse order. Only colour is cleared, so
        // a program that tests depth needs its own sequence with a depth clear, as in the tests
        // that draw triangles.
        const BindingPtr bound = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::black), eClearFlags::Color);
        const BindingPtr programBinding = makeBinding(&backend(), program);
        setup();
        backend().drawScreenQuad(program);
    }
};

TEST_F(ShaderLibraryDrawTest, thePipelineHandsEachCallerItsOwnCopyOfAProgram)
{
    // Two requests for one id give different wrapper objects over the same GL program: the
    // pointers differ while toGLProgram returns equal values for both.
    const ShaderProgramPtr first = pipeline->shaderProgram("Shaders::kSolidColor");
    const ShaderProgramPtr second = pipeline->shaderProgram("Shaders::kSolidColor");
    EXPECT_NE(first, second);
    EXPECT_EQ(app::renderer::gl::GLBackend::toGLProgram(first),
        app::renderer::gl::GLBackend::toGLProgram(second));
    try {
        pipeline->shaderProgram("Shaders::kNothing");
        FAIL() << "served an unknown id";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Shaders::kNothing - unknow material type requested.");
    }
}

TEST_F(ShaderLibraryDrawTest, textureScreenCopiesATextureOneToOne)
{
    // Each channel changes along x or y and stays within 0 to 255 (x * 30 reaches 210, 255 - y *
    // 10 falls to 205), so a flip, a swapped channel or a lost alpha shows up in the exact
    // comparison.
    const QImage image = makeImage(QSize(8, 6),
        [](int x, int y) { return QColor(x * 30, y * 40, 255 - x * 20, 255 - y * 10); });
    const TexturePtr texture = backend().createTexture(image);
    const FramebufferPtr target = makeFramebuffer(image.size());
    const ShaderProgramPtr program = backend().loadUnifiedShader("texture-screen");
    drawScreen(target, program, [&] { program->setSampler("uTexture", Sampler(texture)); });
    const QImage result = glContext().readPixels(target);
    saveArtifact(result);
    // Texture row 0 (the image's first line) lands on framebuffer row 0, at the bottom.
    EXPECT_EQ(result, image.mirrored());
}

TEST_F(ShaderLibraryDrawTest, theTextureMaterialMapsItsTextureOntoAMesh)
{
    const QImage image
        = makeImage(QSize(4, 4), [](int x, int y) { return QColor(x * 60, y * 60, 90, 255); });
    const TexturePtr texture = backend().createTexture(image);
    const FramebufferPtr target = makeFramebuffer(QSize(4, 4));
    const ShaderProgramPtr program = pipeline->shaderProgram("Shaders::kTexture");
    {
        const BindingPtr bound = makeBinding(&backend(), target);
        // This material tests depth, so the depth buffer is cleared as well; leftover values could
        // reject the mesh.
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        const BindingPtr programBinding = makeBinding(&backend(), program);
        // With an identity matrix the positions are already clip-space coordinates, and -1 to 1
        // spans the view. The 4 x 4 texture then covers 4 x 4 pixels and each pixel centre samples
        // a texel centre: column 0 sits at 0.5 / 4 = 0.125.
        program->setUniform("uMatrixMVP", glm::mat4(1.f));
        program->setSampler("uTexture", Sampler(texture));
        // Two clockwise triangles over the whole view.
        drawTriangles(program,
            { { -1, -1, 0 }, { -1, 1, 0 }, { 1, 1, 0 }, { -1, -1, 0 }, { 1, 1, 0 }, { 1, -1, 0 } },
            { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 0, 0 }, { 1, 1 }, { 1, 0 } });
    }
    EXPECT_EQ(glContext().readPixels(target), image.mirrored());
}

TEST_F(ShaderLibraryDrawTest, solidColourFillsClockwiseTrianglesAndCullsTheOthers)
{
    const FramebufferPtr target = makeFramebuffer(QSize(8, 8));
    const ShaderProgramPtr program = pipeline->shaderProgram("Shaders::kSolidColor");
    {
        const BindingPtr bound = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        const BindingPtr programBinding = makeBinding(&backend(), program);
        program->setUniform("uMatrixMVP", glm::mat4(1.f));
        // These are 0.2, 0.4 and 0.6 of 255. The comparison below is exact, so they have to come
        // back unchanged.
        program->setUniform("uColor", QColor(51, 102, 153), false);
        // A clockwise square from -0.5 to 0.5, and a counter-clockwise triangle in a corner.
        drawTriangles(program,
            { { -0.5f, -0.5f, 0 }, { -0.5f, 0.5f, 0 }, { 0.5f, 0.5f, 0 }, { -0.5f, -0.5f, 0 },
                { 0.5f, 0.5f, 0 }, { 0.5f, -0.5f, 0 }, { 0.6f, 0.6f, 0 }, { 1, 0.6f, 0 },
                { 1, 1, 0 } });
    }
    const QImage result = glContext().readPixels(target);
    saveArtifact(result);
    // The corner triangle has to leave no trace. Without culling it would colour at least column 7
    // in the second row from the top, whose centre is at (0.875, 0.625). The square is symmetric,
    // so lines can be counted from the top here without converting.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixel centres at -1 + (2i + 1) / 8: columns and rows 2 to 5 lie inside.
            const bool inside = x >= 2 && x <= 5 && y >= 2 && y <= 5;
            EXPECT_EQ(result.pixelColor(x, y), inside ? QColor(51, 102, 153) : QColor(Qt::black))
                << x << "," << y;
        }
    }
}

TEST_F(ShaderLibraryDrawTest, alphaColourBlendsByAlphaAndDiscardsTheInvisible)
{
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    const ShaderProgramPtr program = pipeline->shaderProgram("Shaders::kAlphaColor");
    // Two clockwise triangles over x from -1 to 0. In a target two pixels wide they cover column
    // 0, with its centre at -0.5, and leave column 1 to the second draw.
    const std::vector<glm::vec3> halfView { { -1, -1, 0 }, { -1, 1, 0 }, { 0, 1, 0 }, { -1, -1, 0 },
        { 0, 1, 0 }, { 0, -1, 0 } };
    {
        const BindingPtr bound = makeBinding(&backend(), target);
        backend().clear(QColor(0, 0, 255), eClearFlags::Color | eClearFlags::Depth);
        const BindingPtr programBinding = makeBinding(&backend(), program);
        program->setUniform("uMatrixMVP", glm::mat4(1.f));
        program->setUniform("uColor", glm::vec4(1.f, 0.f, 0.f, 0.5f));
        drawTriangles(program, halfView);
        // Nearly transparent: discarded, so it writes no depth either.
        program->setUniform("uColor", glm::vec4(0.f, 1.f, 0.f, 0.0005f));
        drawTriangles(program,
            { { 0, -1, 0 }, { 0, 1, 0 }, { 1, 1, 0 }, { 0, -1, 0 }, { 1, 1, 0 }, { 1, -1, 0 } });
    }
    const QImage result = glContext().readPixels(target);
    // Colour: source x 0.5 + destination x 0.5; alpha: 0.5 x 1 + 1 x (1 - 0.5).
    expectNear(result.pixelColor(0, 0), QColor(128, 0, 128, 255), "blended");
    EXPECT_EQ(result.pixelColor(1, 0), QColor(0, 0, 255));
}

TEST_F(ShaderLibraryDrawTest, backgroundGradientRunsFromTheTopColourToTheBottomColour)
{
    const int height = 8;
    const FramebufferPtr target = makeFramebuffer(QSize(3, height));
    const ShaderProgramPtr program = pipeline->shaderProgram("Shaders::kGradient");
    // The two colours differ in each channel, alpha included, so swapped ends or a dropped alpha
    // would fail.
    const glm::vec4 top(1.f, 0.2f, 0.f, 1.f);
    const glm::vec4 bottom(0.f, 0.6f, 1.f, 0.5f);
    drawScreen(target, program, [&] {
        program->setUniform("uColorTop", top);
        program->setUniform("uColorBottom", bottom);
    });
    const QImage result = glContext().readPixels(target);
    saveArtifact(result);
    for (int row = 0; row < height; ++row) {
        // Clip-space y at the row's centre, and the program's mix factor there.
        const float y = -1.f + (2.f * float(row) + 1.f) / float(height);
        // Row 0 has y = -0.875 and a factor of 0.9375, close to `bottom`, which leaves red at
        // 0.0625, about 16 of 255. Row 7 has y = 0.875 and a factor of 0.0625, close to `top`.
        const glm::vec4 c = glm::mix(top, bottom, y * -0.5f + 0.5f);
        const QColor expected = QColor::fromRgbF(c.r, c.g, c.b, c.a);
        for (int x = 0; x < 3; ++x)
            expectNear(glPixel(result, x, row), expected, "row " + std::to_string(row));
    }
}

TEST_F(ShaderLibraryDrawTest, maskIsWhiteWhereTheGeometryCovers)
{
    // The square drawn below spans -1 to 0 on both axes. In a 4 x 4 target that holds the pixel
    // centres at -0.75 and -0.25, so columns and rows 0 and 1. Because it sits in one corner, a
    // flipped result would fail.
    const FramebufferPtr target = makeFramebuffer(QSize(4, 4));
    const ShaderProgramPtr program = backend().loadUnifiedShader("mask");
    {
        const BindingPtr bound = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
        const BindingPtr programBinding = makeBinding(&backend(), program);
        program->setUniform("uMatrixMVP", glm::mat4(1.f));
        drawTriangles(program,
            { { -1, -1, 0 }, { -1, 0, 0 }, { 0, 0, 0 }, { -1, -1, 0 }, { 0, 0, 0 }, { 0, -1, 0 } });
    }
    const QImage result = glContext().readPixels(target);
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(
                glPixel(result, x, row), x < 2 && row < 2 ? QColor(Qt::white) : QColor(Qt::black));
}

struct BlurCase
{
    const char *name;
    // Selects the blurred axis, and with it the shape of the image and the index used for the
    // expected value.
    bool alongX;
};

void PrintTo(const BlurCase &c, std::ostream *out) { *out << c.name; }

class BoxBlurDrawTest : public ShaderLibraryDrawTest, public ::testing::WithParamInterface<BlurCase>
{
};

TEST_P(BoxBlurDrawTest, averagesFifteenTexelsOfRedClampedAtTheEdge)
{
    // One bright line at texture coordinate 0 of the blurred axis, 16 texels long.
    const bool alongX = GetParam().alongX;
    // 16 texels along the blurred axis are more than the window of 15, so some pixels lie out of
    // reach of the bright line. The 4 lines across it should all come out alike.
    const QSize size = alongX ? QSize(16, 4) : QSize(4, 16);
    const QImage image = makeImage(size, [&](int x, int y) {
        // Red alone marks the bright line. Green and blue are non-zero in the other texels, so a
        // program that averaged them as well would give other values.
        return (alongX ? x : y) == 0 ? QColor(255, 90, 40, 255) : QColor(0, 200, 200, 255);
    });
    const TexturePtr texture = backend().createTexture(image);
    const FramebufferPtr target = makeFramebuffer(size);
    const ShaderProgramPtr program
        = backend().loadUnifiedShader(QString::fromUtf8(GetParam().name));
    drawScreen(target, program, [&] { program->setSampler("uTexture", Sampler(texture)); });
    const QImage result = glContext().readPixels(target);
    saveArtifact(result);
    for (int row = 0; row < size.height(); ++row) {
        for (int x = 0; x < size.width(); ++x) {
            // Texel i along the axis maps to pixel i; the clamped edge texel counts 8 - i times
            // for i up to 7, and wrapping would bring in the far edge instead.
            const int i = alongX ? x : row;
            // The window runs from i - 7 to i + 7. At i = 0 the texels -7 to 0 all read the bright
            // edge, giving 255 x 8 / 15 = 136; at i = 7 only texel 0 is bright, giving 17; from i
            // = 8 the window starts at texel 1 and the result is 0. The average is expected in all
            // four channels, alpha included.
            const int value = i <= 7 ? int(std::lround(255.0 * (8 - i) / 15.0)) : 0;
            expectNear(glPixel(result, x, row), QColor(value, value, value, value),
                std::to_string(x) + "," + std::to_string(row));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, BoxBlurDrawTest,
    ::testing::Values(BlurCase { "box-blur-x", true }, BlurCase { "box-blur-y", false }),
    [](const auto &row) { return row.param.alongX ? std::string("x") : std::string("y"); });

} // namespace
