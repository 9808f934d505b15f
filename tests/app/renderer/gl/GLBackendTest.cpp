/*
 * Checks how the OpenGL backend classifies its driver and how it behaves on a live context. The
 * tier rules are first run as a plain table without a context, then through backends built while
 * an environment variable overrides the probed tier. The remaining tests use the fixture's backend
 * to build programs, share colour textures, clear, draw the screen quad and free textures. They
 * expect a desktop context on a software rasteriser, so a hardware driver would fail the tier
 * checks. The variable belongs to the whole process and is read while a backend is constructed, so
 * it must be set before that and removed afterwards.
 */
#include "app/renderer/gl/GLBackend.h"

#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/gl/textureLimits.h"
#include "app/renderer/shaders/ShaderProgramBase.h"

#include "toolbox/error/exception.h"

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QOpenGLFramebufferObject>

#include <stdexcept>

using namespace app::renderer;
using app::renderer::gl::eDriverAcceleration;
using app::renderer::gl::GLBackend;

namespace {

using qv::test::errorOf;

// The renderer text and the driver's own statement go in, the tier comes out. The description also
// serves as the source of the test's name.
struct TierCase
{
    const char *what;
    const char *renderer;
    eDriverAcceleration acceleration;
    eHardwareTier tier;
};

// Makes a failing row show its description instead of the bytes of the struct.
void PrintTo(const TierCase &c, std::ostream *out) { *out << c.what; }

class HardwareTierTest : public ::testing::TestWithParam<TierCase>
{
};

TEST_P(HardwareTierTest, readsWhatTheDriverSaysAndElseTheRendererText)
{
    const TierCase &c = GetParam();
    // tierOf is static and works on its arguments alone, so these rows can name drivers that the
    // machine running them doesn't have.
    EXPECT_EQ(GLBackend::tierOf(QString::fromUtf8(c.renderer), c.acceleration), c.tier);
}

constexpr auto kUnknown = eDriverAcceleration::Unknown;
constexpr auto kAccelerated = eDriverAcceleration::Accelerated;
constexpr auto kSoftware = eDriverAcceleration::Software;

// A driver that says software settles it, whatever the text. One that says accelerated overrules a
// software name, but a Direct3D9 text still makes it Translated. With no statement, the names of
// known software renderers are matched in either case, while Direct3D9 is matched only as written:
// "angle (direct3d9)" ends as Hardware. Text that matches nothing, the empty one included, counts
// as Hardware.
INSTANTIATE_TEST_SUITE_P(Renderers, HardwareTierTest,
    ::testing::Values(
        // The names Mesa's rasterisers report here, with the driver's word on them.
        TierCase {
            "llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", kSoftware, eHardwareTier::Software },
        TierCase { "softpipe", "softpipe", kSoftware, eHardwareTier::Software },
        TierCase { "a software renderer of any name", "Renderer 9000", kSoftware,
            eHardwareTier::Software },
        TierCase { "software over a Direct3D9 text", "ANGLE (Direct3D9Ex)", kSoftware,
            eHardwareTier::Software },
        TierCase { "the driver over the name", "llvmpipe", kAccelerated, eHardwareTier::Hardware },
        TierCase { "Direct3D9 accelerated", "ANGLE (Direct3D9Ex)", kAccelerated,
            eHardwareTier::Translated },
        TierCase {
            "a hardware driver", "AMD Radeon Pro 5500M", kAccelerated, eHardwareTier::Hardware },
        // Drivers that can't say: the renderer text decides.
        TierCase { "llvmpipe unsaid", "llvmpipe (LLVM 15.0.6, 256 bits)", kUnknown,
            eHardwareTier::Software },
        TierCase { "llvmpipe in capitals", "LLVMPIPE", kUnknown, eHardwareTier::Software },
        TierCase { "softpipe unsaid", "softpipe", kUnknown, eHardwareTier::Software },
        TierCase { "SwiftShader", "Google SwiftShader", kUnknown, eHardwareTier::Software },
        TierCase { "SwiftShader through ANGLE",
            "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), "
            "SwiftShader driver)",
            kUnknown, eHardwareTier::Software },
        TierCase { "Mesa swrast", "Software Rasterizer", kUnknown, eHardwareTier::Software },
        TierCase {
            "Microsoft Basic", "microsoft basic render driver", kUnknown, eHardwareTier::Software },
        TierCase { "Direct3D9 with more letters", "ANGLE (Direct3D9Ex)", kUnknown,
            eHardwareTier::Translated },
        TierCase {
            "direct3d9 in lower case", "angle (direct3d9)", kUnknown, eHardwareTier::Hardware },
        TierCase { "a hardware name", "AMD Radeon Pro 5500M", kUnknown, eHardwareTier::Hardware },
        TierCase { "no text", "", kUnknown, eHardwareTier::Hardware }),
    qv::test::NameFromWhat());

// A program of another backend.
class ForeignProgram : public ShaderProgramBase
{
public:
    // Empty parsed data is enough, since only the dynamic type of this program matters to the test
    // that uses it.
    ForeignProgram()
        : ShaderProgramBase(sParsedShaderData())
    { }
    using ShaderProgramBase::setUniform;
    // The overrides from here on do nothing and exist to make the class concrete. The program is
    // passed to drawScreenQuad only to be turned down.
    void unbind() override { }
    bool hasUniform(const char *) const override { return false; }
    void setUniform(const char *, int) override { }
    void setUniform(const char *, double) override { }
    void setUniform(const char *, const glm::vec2 &) override { }
    void setUniform(const char *, const glm::vec3 &) override { }
    void setUniform(const char *, const glm::vec4 &) override { }
    void setUniform(const char *, const glm::mat4 &) override { }
    void setSampler(const char *, const Sampler &) override { }
    void setUniformArray(const char *, const int *, int) override { }
    void setUniformArray(const char *, const unsigned int *, int) override { }
    void setUniformArray(const char *, const float *, int, int) override { }
    void setTextureSizeUniforms(const QString &, const QSize &) override { }
    std::shared_ptr<IClonable> clone() const override { return std::make_shared<ForeignProgram>(); }
};

using GLBackendTest = qv::test::GLTest;

// value is what the variable is set to and tier is the one the backend must then report. warning
// is the message without its "WARNING:" prefix, which the test adds.
struct OverrideCase
{
    const char *what;
    const char *value;
    eHardwareTier tier;
    const char *warning;
};

void PrintTo(const OverrideCase &c, std::ostream *out) { *out << c.what; }

// GLTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface.
// TestWithParam would bring in a second ::testing::Test base.
class TierOverrideTest : public qv::test::GLTest, public ::testing::WithParamInterface<OverrideCase>
{
protected:
    void TearDown() override
    {
        // Runs after failed expectations too. A variable left behind would change the tier of
        // backends that later tests build in this process.
        qunsetenv(GLBackend::kTierVariable);
        GLTest::TearDown();
    }
};

TEST_P(TierOverrideTest, theVariableReplacesTheProbedTierOrIsIgnored)
{
    const OverrideCase &c = GetParam();
    // Has to come before the construction below. The fixture's own backend already exists by now,
    // which is why the test builds another one on the same context.
    qputenv(GLBackend::kTierVariable, c.value);
    // The warning goes to standard output while the backend is constructed, so the capture spans
    // just that and ends before any expectation is checked.
    testing::internal::CaptureStdout();
    const GLBackend probed(&glContext().context());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(probed.hardwareTier(), c.tier);
    // The override replaces only the reported tier. The probed one stays available beside it, and
    // on this context it is Software in each row.
    EXPECT_EQ(probed.capabilities().probedTier, eHardwareTier::Software);
    EXPECT_NE(printed.find(std::string("WARNING:     ") + c.warning), std::string::npos) << printed;
}

// Setting the variable to the tier that was probed anyway, as "2" does, still warns. A value
// outside 0 to 2, a word or an empty string is named in the warning and leaves the probed tier in
// place.
INSTANTIATE_TEST_SUITE_P(Values, TierOverrideTest,
    ::testing::Values(
        OverrideCase { "hardware", "0", eHardwareTier::Hardware,
            "QUORVEL_TEST_HARDWARE_TIER replaces the probed hardware tier 2 with 0." },
        OverrideCase { "translated", "1", eHardwareTier::Translated,
            "QUORVEL_TEST_HARDWARE_TIER replaces the probed hardware tier 2 with 1." },
        OverrideCase { "software", "2", eHardwareTier::Software,
            "QUORVEL_TEST_HARDWARE_TIER replaces the probed hardware tier 2 with 2." },
        OverrideCase { "out of range", "3", eHardwareTier::Software,
            "QUORVEL_TEST_HARDWARE_TIER is '3', not 0, 1 or 2: the probed hardware tier 2 "
            "stays." },
        OverrideCase { "a word", "high", eHardwareTier::Software,
            "QUORVEL_TEST_HARDWARE_TIER is 'high', not 0, 1 or 2: the probed hardware tier 2 "
            "stays." },
        OverrideCase { "empty", "", eHardwareTier::Software,
            "QUORVEL_TEST_HARDWARE_TIER is '', not 0, 1 or 2: the probed hardware tier 2 "
            "stays." }),
    qv::test::NameFromWhat());

TEST_F(GLBackendTest, thePreviewTargetHasADepthBufferWithoutStencil)
{
    const QOpenGLFramebufferObjectFormat format = GLBackend::defaultFramebufferFormat();
    EXPECT_EQ(format.attachment(), QOpenGLFramebufferObject::Depth);
    QOpenGLFramebufferObjectFormat qtDefault;
    qtDefault.setAttachment(QOpenGLFramebufferObject::Depth);
    // Equality of these formats also covers samples, texture target, internal format and
    // mipmapping, so apart from the depth attachment nothing may differ from Qt's defaults.
    EXPECT_EQ(format, qtDefault);
}

TEST_F(GLBackendTest, programsThatDoNotBuildNameTheirStage)
{
    const QString path = QStringLiteral(":/shaders/blender.shader");
    // Builds "blender" behind the given header and returns the error text. If the build succeeds
    // it returns "built", which matches neither expected message and so fails the caller's check.
    const auto failure = [&](const char *header) -> QString {
        try {
            backend().createShaderProgram({ "blender", QString::fromUtf8(header) });
        } catch (const toolbox::error::exception &error) {
            // A program that doesn't build must not be reported as fatal.
            EXPECT_FALSE(error.fatal);
            return QString::fromUtf8(error.what());
        } catch (const std::runtime_error &error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("built");
    };
    // The header goes in front of both stages, and the vertex stage is compiled first.
    EXPECT_TRUE(failure("this is not a shader;")
                    .startsWith(QStringLiteral(
                        "Failed to compile vertex portion of unified shader '%1', log:\n")
                                    .arg(path)));
    // Declared for both stages, defined for neither: only linking finds out.
    EXPECT_EQ(failure("vec4 blendFunc(vec4 a, vec4 b);"),
        QStringLiteral("Failed to link shader program: %1").arg(path));
}

TEST_F(GLBackendTest, probesLlvmpipeAsASoftwareDesktopContext)
{
    EXPECT_EQ(backend().backendType(), eBackendType::OpenGL);
    EXPECT_EQ(backend().hardwareTier(), eHardwareTier::Software);
    EXPECT_TRUE(backend().hasFeature(eBackendFeature::DesktopGL));
    EXPECT_TRUE(backend().hasFeature(eBackendFeature::MultipleRenderTargets));
    EXPECT_TRUE(backend().hasFeature(eBackendFeature::FramebufferBlit));
    // A bare number cast to the enum has to be answered with false.
    EXPECT_FALSE(backend().hasFeature(eBackendFeature(3)));
    EXPECT_TRUE(backend().capabilities().glVersion.startsWith("4.5"));
    EXPECT_FALSE(backend().capabilities().glslVersion.isEmpty());
    EXPECT_GE(app::renderer::gl::textureLimits().maxTextureSize, 8192);
    EXPECT_TRUE(app::renderer::gl::textureLimits().npotTextures);
    // Desktop GL can render to both of these formats, so they come back unchanged. The ES context
    // in GLESBackendTest gets RGBA for both.
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::RGBFloat), ePixelFormat::RGBFloat);
    EXPECT_EQ(backend().compatiblePixelFormat(ePixelFormat::R8), ePixelFormat::R8);
    // The flag decides whether the precision line goes in front of the source. Without it the
    // source must come back untouched, with no empty line added.
    EXPECT_EQ(GLBackend::prependPrecision("x", true).toStdString(), "precision mediump float;\nx");
    EXPECT_EQ(GLBackend::prependPrecision("x", false).toStdString(), "x");
}

// Every rasteriser Mesa offers here is software, and its driver says so (GLX_MESA_query_renderer
// on GLX, the EGL device otherwise): the tier does not rest on its name. GALLIUM_DRIVER, when
// set, picks the rasteriser; that it is the one drawing is checked too.
TEST_F(GLBackendTest, theDriverSaysItsRasteriserIsSoftware)
{
    const QByteArray renderer = reinterpret_cast<const char *>(gl().glGetString(GL_RENDERER));
    if (qEnvironmentVariableIsSet("GALLIUM_DRIVER")) {
        // A prefix is compared because the renderer text goes on after the name, as in "llvmpipe
        // (LLVM 15.0.6, 256 bits)".
        EXPECT_TRUE(renderer.startsWith(qgetenv("GALLIUM_DRIVER"))) << renderer.constData();
    }
    // Asks the driver directly, apart from the backend, so a failure here separates a wrong answer
    // from the driver query from a wrong tier made out of it.
    EXPECT_EQ(
        app::renderer::gl::driverAcceleration(glContext().context()), eDriverAcceleration::Software)
        << renderer.constData();
    EXPECT_EQ(backend().capabilities().probedTier, eHardwareTier::Software) << renderer.constData();
    // Equals the probed tier only while the override variable is unset, which is why
    // TierOverrideTest removes it after each row.
    EXPECT_EQ(backend().hardwareTier(), eHardwareTier::Software);
}

TEST_F(GLBackendTest, colourTexturesAreSharedPerColourAndOpaque)
{
    const TexturePtr red = backend().colorTexture(QColor(255, 0, 0));
    EXPECT_EQ(backend().colorTexture(QColor(255, 0, 0)), red);
    // Alpha counts when textures are looked up, so this is another object than the opaque red, yet
    // its texels are written opaque. The copy below reads back alpha 255, not 0.
    const TexturePtr clear = backend().colorTexture(QColor(255, 0, 0, 0));
    EXPECT_NE(clear, red);
    EXPECT_EQ(red->size(), QSize(4, 4));
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    backend().copyFramebufferColorData(Sampler(clear), target);
    EXPECT_EQ(glContext().readPixels(target).pixelColor(0, 0), QColor(255, 0, 0, 255));
}

TEST_F(GLBackendTest, clearingReachesBuffersThatARenderStateMasked)
{
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    const BindingPtr binding = makeBinding(&backend(), target);
    auto masked = sShaderRenderState::create();
    masked->colorMask = { false, false, false, false };
    masked->writeDepth = false;
    // glClear obeys the colour and depth write masks. With both closed by this state, the clear
    // that follows would change nothing unless the backend opened them first.
    backend().applyRenderState(masked);
    backend().clear(QColor(0, 255, 0, 128), eClearFlags::Color | eClearFlags::Depth);
    // Starts out all false, so a query that wrote nothing couldn't pass for an open mask.
    GLboolean mask[4] = {};
    gl().glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    GLboolean depth = GL_FALSE;
    gl().glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    EXPECT_TRUE(depth);
    // Clears depth alone but passes blue: the pixel read afterwards must still be the earlier
    // green with its alpha of 128.
    backend().clear(glm::vec4(0.f, 0.f, 1.f, 1.f), eClearFlags::Depth);
    EXPECT_EQ(glContext().readPixels(target).pixelColor(1, 0), QColor(0, 255, 0, 128));
}

TEST_F(GLBackendTest, theScreenPassFeedsOnlyTheAttributesAProgramHas)
{
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    const ShaderProgramPtr gradient = backend().loadUnifiedShader("background-screen");
    {
        const BindingPtr binding = makeBinding(&backend(), target);
        const BindingPtr program = makeBinding(&backend(), gradient);
        // Both ends of the gradient get the same yellow, so the pixel read later doesn't depend on
        // where it lies between them.
        gradient->setUniform("uColorTop", glm::vec4(1.f, 1.f, 0.f, 1.f));
        gradient->setUniform("uColorBottom", glm::vec4(1.f, 1.f, 0.f, 1.f));
        // OpenGL keeps errors until they are read and hands out one per call. Emptying them here
        // ties the check after the draw to drawScreenQuad alone.
        while (gl().glGetError() != GL_NO_ERROR) { }
        backend().drawScreenQuad(gradient);
        EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    }
    EXPECT_EQ(glContext().readPixels(target).pixelColor(0, 0), QColor(Qt::yellow));
    // Left for the next render state: no depth test, no culling, no depth writes.
    EXPECT_FALSE(gl().glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(gl().glIsEnabled(GL_CULL_FACE));
    // Starts out as the opposite of the expected value, as does enabled below, so a query that
    // fails can't make the check pass.
    GLboolean depth = GL_TRUE;
    gl().glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    EXPECT_FALSE(depth);
    // An array left enabled would make a later draw fetch from whatever buffer that attribute last
    // pointed to.
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        GLint enabled = 1;
        glContext().context().extraFunctions()->glGetVertexAttribiv(
            attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        EXPECT_FALSE(enabled) << attribute;
    }
}

TEST_F(GLBackendTest, programsOfAnotherBackendAreRefused)
{
    const auto foreign = std::make_shared<ForeignProgram>();
    // The message is compared letter for letter, spelling included, so rewording it in the backend
    // means changing it here too.
    EXPECT_EQ(errorOf([&] { backend().drawScreenQuad(foreign); }),
        "GLImageProcessor recieved non-OpenGL shader.");
    // A null program converts to an empty pointer instead of throwing, unlike the refusal above.
    EXPECT_FALSE(GLBackend::toGLProgram(nullptr));
}

TEST_F(GLBackendTest, buildsEachRequestFromTheNamedResource)
{
    // The name is expanded to ":/shaders/<name>.shader", and the error quotes that whole path
    // rather than the name that was asked for.
    EXPECT_EQ(errorOf([&] {
        backend().createShaderProgram({ "no-such-shader", "" });
    }),
        "Requested shader file ':/shaders/no-such-shader.shader' not found");
    const ShaderProgramPtr loaded = backend().loadUnifiedShader("surface-simple");
    const ShaderProgramPtr created = backend().createShaderProgram({ "surface-simple", "" });
    // Each request yields a program of its own even for the same name, while the data parsed from
    // the source must agree.
    EXPECT_NE(GLBackend::toGLProgram(loaded), GLBackend::toGLProgram(created));
    EXPECT_EQ(loaded->parsedData().globals, created->parsedData().globals);
    EXPECT_EQ(loaded->parsedData().hints.keys(), created->parsedData().hints.keys());
    // Both come from one cache entry, so they share its default textures.
    EXPECT_EQ(
        loaded->samplerParams("uTexture")->texture, created->samplerParams("uTexture")->texture);
    // The default is the very texture object that colorTexture hands out for white, not merely
    // another white one.
    EXPECT_EQ(loaded->samplerParams("uTexture")->texture, backend().colorTexture(Qt::white));
}

TEST_F(GLBackendTest, releasedTexturesAreFreedInTheNextPendingWork)
{
    TexturePtr texture = backend().createTexture(QImage(4, 4, QImage::Format_RGB32));
    // The bare GL name is kept because the test has to ask about it after the texture object is
    // gone.
    const GLuint id
        = std::dynamic_pointer_cast<app::renderer::gl::GLTexture2D>(texture)->glTexture();
    ASSERT_TRUE(gl().glIsTexture(id));
    // Dropping the last reference here only queues the deletion. The GL name stays valid until
    // processPendingWork runs, so code that releases textures depends on that call to get the
    // memory back.
    texture.reset();
    EXPECT_TRUE(gl().glIsTexture(id));
    backend().processPendingWork();
    EXPECT_FALSE(gl().glIsTexture(id));
    backend().finish();
}

} // namespace
