/*
 * Loads real shader programs and reads their uniforms, texture units and the current program back
 * from OpenGL after using the setters. Most tests follow one path: load a program, hold a binding,
 * set values, query the driver while the binding lives. Uniforms the program lacks are ignored,
 * while a declared sampler needs a bound program, since units are handed out per binding. Further
 * tests cover the standard matrices, clones, global uniforms applied on binding, and the release
 * of bindings when their last owner goes or an exception passes through.
 */
#include "app/renderer/gl/GLShaderProgram.h"

#include "app/renderer/gl/GLTexture2D.h"

#include "app/common/ColorSpaceConverter.h"
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/shaders/setStandardMatrices.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace app::renderer;
using app::renderer::gl::GLShaderProgram;

namespace {

using qv::test::kAddHeader;
// Passed as the header of the "ssao" program: a kernel size of 4 and a mapping that returns its
// input.
const char *const kSsaoHeader
    = "const int cKernelSize = 4;\nfloat mapSSAO(float v) { return v; }\n";

// Helpers that ask the driver directly, so the tests compare what OpenGL holds and not what the
// wrapper remembers.
class GLShaderProgramTest : public qv::test::GLTest
{
protected:
    ShaderProgramPtr load(const char *name, const char *header = "")
    {
        return backend().createShaderProgram(
            { QString::fromUtf8(name), QString::fromUtf8(header) });
    }

    GLuint programId(const ShaderProgramPtr &program)
    {
        return gl::GLBackend::toGLProgram(program)->programId();
    }

    // Reads an int uniform. The odd starting value stays in place when the query fails, so a
    // missing uniform can't pass for one holding 0.
    GLint integer(const ShaderProgramPtr &program, const char *name)
    {
        GLint value = -12345;
        const auto glProgram = gl::GLBackend::toGLProgram(program);
        glContext().context().extraFunctions()->glGetUniformiv(
            glProgram->programId(), glProgram->uniformLocation(name), &value);
        return value;
    }

    // Reads the texture bound to a unit, with 0 for none. It leaves that unit active, which later
    // calls working on the active unit will see.
    GLint boundTexture(int unit)
    {
        GLint texture = -1;
        gl().glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl().glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        return texture;
    }

    // Returns 0 when no program is in use.
    GLint currentProgram()
    {
        GLint program = -1;
        gl().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // glm stores matrices by column in consecutive memory, so element m[c][r] lands at index 4 * c
    // + r; an x translation is at index 12.
    static std::vector<float> flat(const glm::mat4 &m)
    {
        return std::vector<float>(&m[0][0], &m[0][0] + 16);
    }

    // Needs at least 16 values in `actual`. The tolerance allows for products computed in a
    // different order, and the index in the message shows which column is off.
    static void expectMatrix(
        const std::vector<float> &actual, const glm::mat4 &expected, const char *name)
    {
        const std::vector<float> values = flat(expected);
        for (size_t i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], values[i], 1e-4f) << name << "[" << i << "]";
    }
};

// Goes through the setter overloads with a name the shader doesn't have. They must return without
// throwing and without leaving an OpenGL error behind.
TEST_F(GLShaderProgramTest, undeclaredUniformsAreIgnoredBySetter)
{
    const ShaderProgramPtr program = load("surface-simple");
    const BindingPtr binding = makeBinding(&backend(), program);
    const int ints[] = { 1, 2 };
    const unsigned int uints[] = { 1, 2 };
    const float values[] = { 1.f, 2.f };
    program->setUniform("uMissing", 3);
    program->setUniform("uMissing", 0.5);
    program->setUniform("uMissing", glm::vec2(1.f));
    program->setUniform("uMissing", glm::vec3(1.f));
    program->setUniform("uMissing", glm::vec4(1.f));
    program->setUniform("uMissing", glm::mat4(1.f));
    program->setUniformArray("uMissing", ints, 2);
    program->setUniformArray("uMissing", uints, 2);
    program->setUniformArray("uMissing", values, 2, 1);
    program->setUniform("uMissing", std::vector<float> { 1.f });
    program->setUniform("uMissing", std::vector<glm::vec3> { glm::vec3(1.f) });
    program->setUniform("uMissing", QColor(Qt::red), true);
    program->setUniform(QStringLiteral("uMissing"), QVariant(3));
    program->setSampler("uMissing", Sampler(backend().colorTexture(Qt::red)));
    // Reads the error flag once for all the calls above, so a failure here doesn't tell which
    // setter raised it.
    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_FALSE(program->hasUniform("uMissing"));
    // Declared but never read, so the compiler dropped it.
    EXPECT_FALSE(program->hasUniform("uMatrixModel"));
    // The inverse is read by the shader and so is still there, which shows hasUniform doesn't
    // simply answer false.
    EXPECT_TRUE(program->hasUniform("uMatrixInvModel"));
}

TEST_F(GLShaderProgramTest, samplersOfAnUnboundProgramFailOnlyWhenDeclared)
{
    const ShaderProgramPtr program = load("texture-screen");
    const Sampler sampler(backend().colorTexture(Qt::red));
    // The name is looked up before the binding is checked, so an unknown sampler is ignored even
    // though the program isn't bound.
    EXPECT_NO_THROW(program->setSampler("uOther", sampler));
    try {
        // This one is declared, and an unbound program has no texture unit to give it.
        program->setSampler("uTexture", sampler);
        FAIL() << "set a sampler of an unbound program";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(),
            "GLShaderProgram expected to be binded to a GL context when setting uniforms.");
    }
}

// Units are given in the order of the calls, not by name or by declaration, and the count starts
// again with the next binding.
TEST_F(GLShaderProgramTest, samplersGetTextureUnitsInCallOrderPerBinding)
{
    const ShaderProgramPtr program = load("blender", kAddHeader);
    const TexturePtr red = backend().colorTexture(Qt::red);
    const TexturePtr green = backend().colorTexture(Qt::green);
    // The OpenGL name of the texture, as a signed int to compare with what glGetIntegerv returns.
    const auto glId = [](const TexturePtr &texture) {
        return GLint(std::dynamic_pointer_cast<gl::GLTexture2D>(texture)->glTexture());
    };
    {
        const BindingPtr binding = makeBinding(&backend(), program);
        // B is set first and takes unit 0, A takes unit 1, and setting B again keeps unit 0 and
        // doesn't take a third.
        program->setSampler("uTexB", Sampler(red));
        program->setSampler("uTexA", Sampler(green));
        program->setSampler("uTexB", Sampler(red));
        EXPECT_EQ(integer(program, "uTexB"), 0);
        EXPECT_EQ(integer(program, "uTexA"), 1);
        EXPECT_EQ(boundTexture(0), glId(red));
        EXPECT_EQ(boundTexture(1), glId(green));
        EXPECT_EQ(currentProgram(), GLint(programId(program)));
    }
    // Unbinding freed both units and released the program.
    EXPECT_EQ(boundTexture(0), 0);
    // Both units must be cleared, not just the one used last.
    EXPECT_EQ(boundTexture(1), 0);
    EXPECT_EQ(currentProgram(), 0);

    // In the first binding uTexA was on unit 1. Now it is the first sampler set, so it gets unit
    // 0.
    const BindingPtr again = makeBinding(&backend(), program);
    program->setSampler("uTexA", Sampler(green));
    EXPECT_EQ(integer(program, "uTexA"), 0);
}

// Setting a sampler also fills the uniforms named after it with "Step" or "Size" added, where the
// program has them.
TEST_F(GLShaderProgramTest, samplersSetTheirSizeAndStepUniforms)
{
    const ShaderProgramPtr blur = load("box-blur-x");
    // The pixels are left unset, as only the size is used: steps of 1/16 across and 1/4 down.
    const QImage image(16, 4, QImage::Format_RGBA8888);
    {
        const BindingPtr binding = makeBinding(&backend(), blur);
        blur->setSampler("uTexture", Sampler(backend().createTexture(image)));
        EXPECT_EQ(
            uniformFloats(blur, "uTextureStep", 2), (std::vector<float> { 1.f / 16.f, 0.25f }));
        // Called directly with a width of zero, which a real texture wouldn't give. The step is a
        // float division, so it becomes positive infinity and nothing throws.
        std::dynamic_pointer_cast<GLShaderProgram>(blur)->setTextureSizeUniforms(
            QStringLiteral("uTexture"), QSize(0, 4));
        const std::vector<float> step = uniformFloats(blur, "uTextureStep", 2);
        EXPECT_TRUE(std::isinf(step[0]) && step[0] > 0);
    }

    const ShaderProgramPtr ssao = load("ssao", kSsaoHeader);
    const FramebufferPtr normals = makeFramebuffer(QSize(40, 30));
    const BindingPtr binding = makeBinding(&backend(), ssao);
    // The size uniform holds whole pixels, width first, where the step holds their reciprocals.
    ssao->setSampler("uTexNormals", Sampler(normals, 0));
    EXPECT_EQ(uniformFloats(ssao, "uTexNormalsSize", 2), (std::vector<float> { 40.f, 30.f }));
}

// One value in a QVariant, the program and uniform it goes to, and what the driver should then
// hold.
struct VariantCase
{
    const char *what;
    const char *program;
    const char *uniform;
    QVariant value;
    std::vector<float> expected = {}; // empty: an int uniform holding `integer`
    int integer = 0;
};

void PrintTo(const VariantCase &c, std::ostream *out) { *out << c.what; }

class ShaderProgramVariantTest : public GLShaderProgramTest,
                                 public ::testing::WithParamInterface<VariantCase>
{
};

// The setter is picked at run time from the type inside the QVariant, unlike the overloads chosen
// at compile time.
TEST_P(ShaderProgramVariantTest, setsTheUniformByTheValuesType)
{
    const VariantCase &c = GetParam();
    const ShaderProgramPtr program = load(c.program);
    const BindingPtr binding = makeBinding(&backend(), program);
    program->setUniform(QString::fromUtf8(c.uniform), c.value);
    // An empty list marks the int case, which is read back through the int query; otherwise the
    // length of the list says how many floats to read.
    if (c.expected.empty())
        EXPECT_EQ(integer(program, c.uniform), c.integer);
    else
        EXPECT_EQ(uniformFloats(program, c.uniform, int(c.expected.size())), c.expected);
}

// Three different offsets reveal a transposed upload: 1, 2 and 3 belong at indices 12, 13 and 14
// of the flat array.
const glm::mat4 kMatrix = glm::translate(glm::mat4(1.f), glm::vec3(1.f, 2.f, 3.f));

// The floats are compared exactly. The colour goes up as stored, without conversion to linear: 51
// of 255 is 0.2 and 102 of 255 is 0.4.
INSTANTIATE_TEST_SUITE_P(Types, ShaderProgramVariantTest,
    ::testing::Values(VariantCase { "int", "border-mixer", "uBorderSize", QVariant(3), {}, 3 },
        VariantCase { "double", "surface-simple", "uScaleU", QVariant(0.25), { 0.25f } },
        VariantCase { "float", "surface-simple", "uScaleU", QVariant(0.75f), { 0.75f } },
        VariantCase { "colour as stored", "border-mixer", "uSelectedColor",
            QVariant(QColor(255, 51, 0, 102)), { 1.f, 0.2f, 0.f, 0.4f } },
        VariantCase { "vec2", "gaussian-blur", "uBlurDirection",
            QVariant::fromValue(glm::vec2(0.f, 1.f)), { 0.f, 1.f } },
        VariantCase { "vec3", "surface-simple", "uLightDir",
            QVariant::fromValue(glm::vec3(1.f, -2.f, 0.5f)), { 1.f, -2.f, 0.5f } },
        VariantCase { "vec4", "surface-simple", "uSurfaceTint",
            QVariant::fromValue(glm::vec4(0.1f, 0.2f, 0.3f, 0.4f)), { 0.1f, 0.2f, 0.3f, 0.4f } },
        VariantCase { "mat4", "texture", "uMatrixMVP", QVariant::fromValue(kMatrix),
            std::vector<float>(&kMatrix[0][0], &kMatrix[0][0] + 16) }),
    qv::test::NameFromWhat());

// A bool, a string or an unsigned int isn't converted to fit, although the float uniform exists.
// The string "0.5" isn't parsed either.
TEST_F(GLShaderProgramTest, variantsOfOtherTypesHaveNoSetter)
{
    const ShaderProgramPtr program = load("surface-simple");
    const BindingPtr binding = makeBinding(&backend(), program);
    const std::pair<QVariant, const char *> cases[] = { { QVariant(true), "bool" },
        { QVariant(QStringLiteral("0.5")), "QString" }, { QVariant(5u), "uint" } };
    // ADD_FAILURE records the fault and goes on, so the remaining types are still tried.
    for (const auto &[value, type] : cases) {
        try {
            program->setUniform(QStringLiteral("uScaleU"), value);
            ADD_FAILURE() << type << " was set";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(error.what(),
                QStringLiteral("Uniform 'uScaleU' has type '%1' that doesn't have a "
                               "corresponding setter function.")
                    .arg(type)
                    .toStdString());
        }
    }
}

// The last argument of the colour setter decides whether the colour is converted before the
// upload.
TEST_F(GLShaderProgramTest, aColourIsConvertedToLinearOnlyWhenAsked)
{
    const ShaderProgramPtr program = load("surface-simple");
    const BindingPtr binding = makeBinding(&backend(), program);
    const QColor color(200, 100, 50, 128);
    program->setUniform("uFoilTint", color, false);
    EXPECT_EQ(uniformFloats(program, "uFoilTint", 4),
        (std::vector<float> { float(color.redF()), float(color.greenF()), float(color.blueF()),
            float(color.alphaF()) }));
    program->setUniform("uFoilTint", color, true);
    // The expected value comes from the same converter the application uses, so this checks that
    // the conversion is applied, not its formula.
    const QColor linear = ColorSpaceConverter::instance().colorToLinear(color);
    const std::vector<float> values = uniformFloats(program, "uFoilTint", 4);
    EXPECT_NEAR(values[0], linear.redF(), 1e-6);
    EXPECT_NEAR(values[1], linear.greenF(), 1e-6);
    // Guards against a conversion that changes nothing: the linear green must be below the stored
    // 100 of 255.
    EXPECT_LT(values[1], float(color.greenF()));
    // Alpha is coverage and not light, so it passes through unconverted.
    EXPECT_NEAR(values[3], color.alphaF(), 1e-6);
}

TEST_F(GLShaderProgramTest, standardMatricesComeFromTheCameraAndTheModel)
{
    // The eye is off all the axes and the model both moves and turns, so a wrong order of
    // multiplication gives different numbers.
    const glm::mat4 view
        = glm::lookAt(glm::vec3(3.f, 4.f, 10.f), glm::vec3(0.f), glm::vec3(0.f, 1.f, 0.f));
    const glm::mat4 projection = glm::perspective(0.8f, 1.5f, 0.1f, 100.f);
    // The product is translation times rotation: a point is turned about the model's own origin
    // first and then moved.
    const glm::mat4 model = glm::rotate(
        glm::translate(glm::mat4(1.f), glm::vec3(1.f, -2.f, 0.5f)), 0.3f, glm::vec3(0.f, 0.f, 1.f));
    // The camera is the one field filled in, so the matrices must come from it and from the model
    // argument alone.
    const auto params = std::make_shared<sRenderingParams>();
    params->camera = std::make_shared<qv::test::FixedCamera>(view, projection);

    // The matrices are spread over three programs, because a value can be read back only from a
    // program that uses the uniform.
    const ShaderProgramPtr albedo = load("surface-modern-albedo");
    {
        const BindingPtr binding = makeBinding(&backend(), albedo);
        setStandardMatrices(params, albedo, model);
        expectMatrix(uniformFloats(albedo, "uMatrixMVP", 16), projection * view * model, "MVP");
        expectMatrix(uniformFloats(albedo, "uMatrixModelView", 16), view * model, "model-view");
        expectMatrix(
            uniformFloats(albedo, "uMatrixNormal", 16), glm::inverse(view * model), "normal");
        // The inverse of the view takes camera space back to world space.
        expectMatrix(uniformFloats(albedo, "uMatrixCamera", 16), glm::inverse(view), "camera");
    }
    const ShaderProgramPtr simple = load("surface-simple");
    {
        const BindingPtr binding = makeBinding(&backend(), simple);
        setStandardMatrices(params, simple, model);
        expectMatrix(
            uniformFloats(simple, "uMatrixInvModel", 16), glm::inverse(model), "inverse model");
    }
    const ShaderProgramPtr ssao = load("ssao", kSsaoHeader);
    const BindingPtr binding = makeBinding(&backend(), ssao);
    setStandardMatrices(params, ssao, model);
    expectMatrix(uniformFloats(ssao, "uMatrixProjection", 16), projection, "projection");
}

// Compares a clone with its original in three respects: the shared linked program, the separate
// render state and the separate binding.
TEST_F(GLShaderProgramTest, clonesShareTheLinkedProgramButNotTheirStateOrBinding)
{
    const ShaderProgramPtr original = load("solid-color");
    sShaderRenderStateOverride overrides;
    overrides.culling = false;
    original->setRenderStateOverride(overrides);

    const auto clone = std::dynamic_pointer_cast<GLShaderProgram>(original->clone());
    ASSERT_TRUE(clone);
    // The same program object on both sides means cloning compiles and links nothing again.
    EXPECT_EQ(
        clone->glProgram(), std::dynamic_pointer_cast<GLShaderProgram>(original)->glProgram());
    EXPECT_NE(clone->renderState(), original->renderState());
    // The clone starts with the override the original had when it was cloned.
    EXPECT_FALSE(clone->renderState()->culling);
    EXPECT_EQ(clone->renderStateOverride().culling, std::optional<bool>(false));

    // Setting an override replaces the former one as a whole. The new one leaves culling unset, so
    // the clone's culling returns to true, while the original keeps its own false and stays
    // opaque.
    sShaderRenderStateOverride cloneOverride;
    cloneOverride.opaque = false;
    clone->setRenderStateOverride(cloneOverride);
    EXPECT_TRUE(original->renderState()->opaque);
    EXPECT_FALSE(original->renderState()->culling);
    EXPECT_TRUE(clone->renderState()->culling);

    // The clone starts unbound, whatever the original does.
    const BindingPtr binding = makeBinding(&backend(), original);
    EXPECT_THROW(clone->setSampler("uColor", Sampler()), std::runtime_error);
}

TEST_F(GLShaderProgramTest, bindingAppliesGlobalUniformsAndUnbindsWhenTheyFail)
{
    const ShaderProgramPtr program = load("line3d");
    // The message goes to standard output, so capture has to start before the binding is made.
    testing::internal::CaptureStdout();
    {
        // Binding alone looks up the global uniforms. One that isn't defined is logged and the
        // program is still bound.
        const BindingPtr binding = makeBinding(&backend(), program);
    }
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "Shader requested global uniform 'uViewportSize' that isn't defined.'"),
        std::string::npos);

    // Once defined, the value arrives through the next binding, without a setter call on the
    // program.
    backend().setGlobalUniform("uViewportSize", QVariant::fromValue(glm::vec2(640.f, 480.f)));
    {
        const BindingPtr binding = makeBinding(&backend(), program);
        EXPECT_EQ(
            uniformFloats(program, "uViewportSize", 2), (std::vector<float> { 640.f, 480.f }));
    }

    // A string has no uniform setter, so applying the globals throws in the middle of binding.
    backend().setGlobalUniform("uViewportSize", QVariant(QStringLiteral("wide")));
    EXPECT_THROW(makeBinding(&backend(), program), std::runtime_error);
    // No binding object came out of the failed call that could release the program later, so it
    // must already be released here.
    EXPECT_EQ(currentProgram(), 0);
}

// Counts its calls, to show a binding pairs them.
class CountingBindable : public IBindable
{
public:
    void bind(IBackend *) override { ++binds; }
    void unbind() override { ++unbinds; }
    int binds = 0;
    int unbinds = 0;
};

TEST_F(GLShaderProgramTest, releasingTheLastCopyOfABindingUnbindsOnce)
{
    const auto bindable = std::make_shared<CountingBindable>();
    // Copies of a BindingPtr share one binding. Dropping the first leaves it in force, and the
    // unbind comes with the last.
    BindingPtr binding = makeBinding(&backend(), bindable);
    BindingPtr copy = binding;
    binding.reset();
    EXPECT_EQ(bindable->unbinds, 0);
    copy.reset();
    EXPECT_EQ(bindable->binds, 1);
    EXPECT_EQ(bindable->unbinds, 1);
}

TEST_F(GLShaderProgramTest, drawToFramebufferClearsToBlackAndUnbindsOnTheWayOut)
{
    const FramebufferPtr target = makeFramebuffer(QSize(2, 2));
    const auto params = std::make_shared<sRenderingParams>();
    // The function takes the backend from the parameters, so it has to be set before the call.
    params->backend = backendPtr();
    {
        // White first, so the black found at the end can come only from the clear inside
        // drawToFramebuffer.
        const BindingPtr binding = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::white), eClearFlags::Color);
    }
    bool drawn = false;
    drawToFramebuffer(
        target, params,
        [&] {
            GLint viewport[4] = {};
            gl().glGetIntegerv(GL_VIEWPORT, viewport);
            // The viewport has the target's width, which shows the target is bound while the
            // callback runs.
            EXPECT_EQ(viewport[2], 2);
            drawn = true;
        },
        true);
    // Without this flag a callback that was never called would pass unnoticed.
    EXPECT_TRUE(drawn);
    EXPECT_EQ(glContext().readPixels(target).pixelColor(1, 1), QColor(Qt::black));

    // The exception must reach the caller, and the target must be unbound on the way, as the query
    // below confirms.
    EXPECT_THROW(drawToFramebuffer(
                     target, params, [] { throw std::runtime_error("draw"); }, false),
        std::runtime_error);
    GLint framebuffer = -1;
    gl().glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(GLuint(framebuffer), glContext().context().defaultFramebufferObject());
    // An empty std::function isn't skipped: calling it throws this standard exception.
    EXPECT_THROW(drawToFramebuffer(target, params, {}, false), std::bad_function_call);
}

} // namespace
