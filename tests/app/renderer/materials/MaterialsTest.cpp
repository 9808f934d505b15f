// The material family drawn through meshes on llvmpipe and read back pixel by pixel.
#include "app/renderer/core/Sampler.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/materials/GradientMaterial.h"
#include "app/renderer/materials/TextureMaterial.h"
#include "app/renderer/preview/RendererBase.h"

#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace app::renderer;
using qv::test::TestMeshData;

namespace {

// A pipeline that has no program for any id.
class NoPrograms : public RendererBase
{
public:
    // Accepts whatever backend it is given, so the one thing this pipeline refuses is a program.
    bool isSupported(std::shared_ptr<IBackend>) override { return true; }

protected:
    std::shared_ptr<IShaderProgram> createShaderProgram(const QString &) override
    {
        // The null result is what the material factories have to turn into an exception, as
        // aPipelineWithoutTheProgramMakesNoMaterial expects.
        return nullptr;
    }
};

// Allows each channel to be off by 1, because a value halfway between two steps may round either
// way. Row 0 of the gradient test has red 200 - 200 / 16 = 187.5, which may be stored as 187 or
// 188. The checks are non-fatal, so one failure still reports the other channels.
void expectNear(const QColor &actual, const QColor &expected, const std::string &where = {})
{
    EXPECT_LE(std::abs(actual.red() - expected.red()), 1) << where << " red " << actual.red();
    EXPECT_LE(std::abs(actual.green() - expected.green()), 1)
        << where << " green " << actual.green();
    EXPECT_LE(std::abs(actual.blue() - expected.blue()), 1) << where << " blue " << actual.blue();
    EXPECT_LE(std::abs(actual.alpha() - expected.alpha()), 1)
        << where << " alpha " << actual.alpha();
}

// The helpers nest: render() binds and clears a target, then runs a callback, and drawRectangle()
// called in that callback draws into this target with the fixture's current frame.
class MaterialsTest : public qv::test::PipelineGLTest
{
protected:
    GLint currentProgram()
    {
        // Starts at -1, which is no program name, so a query that writes nothing cannot pass for
        // 0, the value for no program in use.
        GLint program = -1;
        gl().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }

    // Draws the rectangle from (x0, y0) to (x1, y1) at depth z with the material into the
    // bound target.
    void drawRectangle(const MaterialPtr &material, float z = 0.0f, float x0 = -1.0f,
        float y0 = -1.0f, float x1 = 1.0f, float y1 = 1.0f)
    {
        const Mesh3DPtr mesh
            = backend().createMesh(TestMeshData::rectangle({ x0, y0 }, { x1, y1 }, z));
        sDrawItem item;
        item.material = material;
        // The binding has to outlive the draw call: the material's program is in use only while
        // this object exists, and it goes out of scope after mesh->draw().
        const BindingPtr binding = makeBinding(&backend(), material);
        mesh->draw(frame, item);
    }

    // A target of `size` cleared to `clear`, with `draw` run while it is bound.
    QImage render(const QSize &size, const QColor &clear, const std::function<void()> &draw,
        bool depth = false)
    {
        const FramebufferPtr target = makeFramebuffer(size, depth);
        {
            // The inner scope ends the target's binding before readPixels() runs.
            const BindingPtr binding = makeBinding(&backend(), target);
            // Depth is cleared together with colour, so in a target made with depth the first draw
            // is not tested against undefined contents.
            backend().clear(clear, eClearFlags::Color | eClearFlags::Depth);
            draw();
        }
        return glContext().readPixels(target);
    }
};

// One row of the table: `colour` drawn over `clear` must read back as `expected`.
struct ColourCase
{
    const char *what;
    int kind; // 0 solid, 1 alpha
    QColor colour;
    QColor clear;
    QColor expected;
};

// googletest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const ColourCase &c, std::ostream *out) { *out << c.what; }

class ColourMaterialTest : public MaterialsTest, public ::testing::WithParamInterface<ColourCase>
{
};

TEST_P(ColourMaterialTest, drawsItsColourAsStored)
{
    const ColourCase &c = GetParam();
    // Any kind other than 0 takes the alpha branch. Both factories must return types that the
    // conditional operator can bring to one common type.
    const auto material = c.kind == 0 ? ColorMaterial<SolidColorMarker>::create(pipeline, c.colour)
                                      : ColorMaterial<AlphaColorMarker>::create(pipeline, c.colour);
    const QImage picture = render(QSize(4, 4), c.clear, [&] { drawRectangle(material); });
    saveArtifact(picture);
    // The default corners fill the whole target, so (1, 2) is simply a pixel inside the rectangle.
    expectNear(picture.pixelColor(1, 2), c.expected);
}

// In the blending case green and blue are 0 · 128/255 + 255 · 127/255 = 127. Alpha must stay 255:
// weighting the source alpha by itself would give 128 · 128/255 + 127, about 191. A default QColor
// is invalid but still reads as 0, 0, 0 with alpha 255, hence the opaque black.
INSTANTIATE_TEST_SUITE_P(Colours, ColourMaterialTest,
    ::testing::Values(ColourCase { "solid colour", 0, QColor(51, 102, 153), QColor(Qt::white),
                          QColor(51, 102, 153) },
        ColourCase {
            "unset colour is opaque black", 0, QColor(), QColor(Qt::white), QColor(0, 0, 0, 255) },
        ColourCase { "half transparent colour blends", 1, QColor(255, 0, 0, 128), QColor(Qt::white),
            QColor(255, 127, 127, 255) },
        ColourCase { "alpha 0 draws nothing", 1, QColor(255, 0, 0, 0), QColor(0, 0, 255, 255),
            QColor(0, 0, 255, 255) }),
    qv::test::NameFromWhat());

TEST_F(MaterialsTest, aFullyTransparentColourLeavesNoDepth)
{
    // Both front materials use the alpha marker and the same red, so only the alpha value can
    // explain a difference between the two pictures.
    const auto hidden = ColorMaterial<AlphaColorMarker>::create(pipeline, QColor(255, 0, 0, 0));
    const auto opaque = ColorMaterial<AlphaColorMarker>::create(pipeline, QColor(255, 0, 0, 255));
    const auto behind = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(0, 255, 0));
    // The near rectangle at z = 0.5 covers the left half, the far one at z = -0.5 everything.
    const auto picture = [&](const MaterialPtr &front) {
        return render(
            QSize(8, 8), QColor(Qt::black),
            [&] {
                // The near rectangle must be drawn first. The far one then passes the depth test
                // only where the near one wrote no depth. In the opposite order the transparent
                // picture would be green whether or not depth had been written.
                drawRectangle(front, 0.5f, -1.0f, -1.0f, 0.0f, 1.0f);
                drawRectangle(behind, -0.5f);
            },
            true);
    };
    const QImage withTransparent = picture(hidden);
    const QImage withOpaque = picture(opaque);
    saveArtifact(withTransparent, QStringLiteral("transparent"));
    saveArtifact(withOpaque, QStringLiteral("opaque"));
    EXPECT_EQ(withTransparent.pixelColor(2, 4), QColor(0, 255, 0));
    EXPECT_EQ(withOpaque.pixelColor(2, 4), QColor(255, 0, 0)) << "an opaque one hides";
    // Column 6 lies outside the near rectangle, which covers columns 0 to 3, so the far one shows
    // even behind an opaque front.
    EXPECT_EQ(withOpaque.pixelColor(6, 4), QColor(0, 255, 0));
}

TEST_F(MaterialsTest, theGradientRunsFromTheTopColourToTheBottomColour)
{
    // Red falls while green and blue rise from top to bottom, so swapped ends or a flipped picture
    // would fail the row checks.
    const QColor top(200, 40, 0);
    const QColor bottom(0, 120, 240);
    const auto gradient = GradientMaterial::create(pipeline, top, bottom);
    EXPECT_EQ(gradient->top(), top);
    const QImage picture = render(QSize(2, 8), QColor(Qt::black), [&] {
        // The gradient is drawn without a mesh: it is bound here and the quad gets its effective
        // program, so the binding must last until the quad is drawn.
        const BindingPtr binding = makeBinding(&backend(), gradient);
        backend().drawScreenQuad(gradient->effectiveProgram());
    });
    saveArtifact(picture);
    for (int row = 0; row < 8; ++row) {
        // Pixel centres: t = 0 at the top edge, 1 at the bottom edge.
        const double t = (2.0 * row + 1.0) / 16.0;
        // Row 3 has t = 7/16: red 200 - 87.5 = 112.5, rounded to 113, green 40 + 35 = 75 and blue
        // 105.
        const auto mix = [t](int a, int b) { return int(std::lround(a + t * (b - a))); };
        expectNear(picture.pixelColor(0, row),
            QColor(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                mix(top.blue(), bottom.blue())),
            "row " + std::to_string(row));
    }
}

TEST_F(MaterialsTest, anOverrideProgramStandsInUntilItIsCleared)
{
    const auto material = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::red));
    const ShaderProgramPtr own = material->shaderProgram();
    const ShaderProgramPtr alpha = pipeline->shaderProgram("Shaders::kAlphaColor");
    material->setProgramOverride(alpha);
    // The override changes what the material draws with, and its render state and opacity follow
    // the override. The material's own program stays in place, so that it can return later.
    EXPECT_EQ(material->effectiveProgram(), alpha);
    EXPECT_EQ(material->shaderProgram(), own);
    EXPECT_EQ(material->renderState(), alpha->renderState());
    EXPECT_FALSE(material->isOpaque());
    {
        const BindingPtr binding = makeBinding(&backend(), material);
        EXPECT_EQ(GLuint(currentProgram()), gl::GLBackend::toGLProgram(alpha)->programId());
        // The colour is the material's own red, written into the override's uniform: binding sets
        // uniforms on the effective program, not on the program the material was made with.
        EXPECT_EQ(uniformFloats(alpha, "uColor", 4), (std::vector<float> { 1.f, 0.f, 0.f, 1.f }));
    }
    // The end of the binding's scope leaves no program in use.
    EXPECT_EQ(currentProgram(), 0);

    material->setProgramOverride(nullptr);
    EXPECT_EQ(material->effectiveProgram(), own);
    EXPECT_EQ(material->renderState(), own->renderState());
    EXPECT_TRUE(material->isOpaque());
    EXPECT_TRUE(material->usesDepthTest());
    EXPECT_FALSE(material->isShaded());
}

TEST_F(MaterialsTest, aPipelineSwitchKeepsColourAndStateOverride)
{
    const auto material = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(10, 200, 30));
    sShaderRenderStateOverride noCulling;
    noCulling.culling = false;
    // The state override is set on the program object, not on the material, so a switch to another
    // program would lose it unless it is carried over.
    material->shaderProgram()->setRenderStateOverride(noCulling);
    const ShaderProgramPtr before = material->shaderProgram();

    const auto next = std::make_shared<qv::test::TestPipeline>(backend());
    material->onRendererChanged(next);
    const ShaderProgramPtr after = material->shaderProgram();
    // Fatal, because the checks below mean nothing if the material still holds the old program.
    ASSERT_NE(after, before);
    EXPECT_NE(gl::GLBackend::toGLProgram(after), gl::GLBackend::toGLProgram(before))
        << "the new pipeline's program";
    EXPECT_EQ(after->renderStateOverride().culling, std::optional<bool>(false));
    EXPECT_EQ(material->color, QColor(10, 200, 30));
    // The frame has to be made again for the new pipeline before drawing, as drawRectangle() uses
    // the fixture's member.
    frame = orthoFrame(next);
    const QImage picture = render(QSize(4, 4), QColor(Qt::black), [&] { drawRectangle(material); });
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(10, 200, 30));

    // A plain shader material keeps the program it was made with.
    const auto plain = std::make_shared<ShaderMaterial>(before);
    plain->onRendererChanged(next);
    EXPECT_EQ(plain->shaderProgram(), before);
}

TEST_F(MaterialsTest, aCloneDrawsLikeItsSourceButChangesAlone)
{
    const auto source = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(90, 60, 30));
    const ShaderProgramPtr override = pipeline->shaderProgram("Shaders::kSolidColor");
    source->setProgramOverride(override);
    const auto clone = cloneAs<ColorMaterialBase>(source);
    ASSERT_TRUE(clone);
    // The clone is requested as the base type, so this checks that its dynamic type survived.
    EXPECT_TRUE(std::dynamic_pointer_cast<ColorMaterial<SolidColorMarker>>(clone));
    EXPECT_EQ(clone->programOverride(), override) << "shared, not cloned";
    EXPECT_NE(clone->shaderProgram(), source->shaderProgram());
    // The two program objects differ but stand for one GL program. Each can therefore hold its own
    // render state override while the GL program is shared.
    EXPECT_EQ(gl::GLBackend::toGLProgram(clone->shaderProgram()),
        gl::GLBackend::toGLProgram(source->shaderProgram()));
    // Both overrides are removed so that each material draws through its own program. With the
    // shared override left in place, the mask set below on the clone's own program would not take
    // part in the draw.
    clone->setProgramOverride(nullptr);
    source->setProgramOverride(nullptr);
    const auto draw = [&](const MaterialPtr &material) {
        return render(QSize(4, 4), QColor(Qt::black), [&] { drawRectangle(material); });
    };
    EXPECT_EQ(draw(clone), draw(source));

    clone->color = QColor(Qt::yellow);
    sShaderRenderStateOverride masked;
    // With all four channels masked the draw writes no colour, so the black clear must remain and
    // the clone's yellow must not appear.
    masked.colorMask = std::array<bool, 4> { false, false, false, false };
    clone->shaderProgram()->setRenderStateOverride(masked);
    EXPECT_EQ(source->color, QColor(90, 60, 30));
    EXPECT_FALSE(source->shaderProgram()->renderStateOverride().colorMask);
    EXPECT_EQ(draw(source).pixelColor(1, 1), QColor(90, 60, 30));
    EXPECT_EQ(draw(clone).pixelColor(1, 1), QColor(Qt::black)) << "the clone's mask";

    const auto gradient = GradientMaterial::create(pipeline, Qt::red, Qt::blue);
    const auto gradientClone = cloneAs<GradientMaterial>(gradient);
    ASSERT_TRUE(gradientClone);
    EXPECT_EQ(gradientClone->top(), QColor(Qt::red));
    EXPECT_EQ(gradientClone->bottom(), QColor(Qt::blue));
    const TexturePtr texture = backend().colorTexture(Qt::green);
    const auto textured = TextureMaterial::create(pipeline, texture);
    const auto texturedClone = cloneAs<TextureMaterial>(textured);
    ASSERT_TRUE(texturedClone);
    EXPECT_EQ(texturedClone->texture(), texture) << "the texture object is shared";
    const auto plain = cloneAs<ShaderMaterial>(std::make_shared<ShaderMaterial>(override));
    ASSERT_TRUE(plain);
    // A plain ShaderMaterial also gets a program object of its own when it is cloned, unlike a
    // program override or a texture, which are shared.
    EXPECT_NE(plain->shaderProgram(), override);
}

TEST_F(MaterialsTest, aTextureMaterialSamplesItsTextureUntilItReleasesIt)
{
    // Red depends on the column and green on the row, so the four texels differ and a flip in
    // either direction shows. The target below is also 2 by 2, giving one pixel for each texel.
    const QImage image = qv::test::makeImage(
        QSize(2, 2), [](int x, int y) { return QColor(x ? 255 : 0, y ? 255 : 0, 60); });
    const auto material = TextureMaterial::create(pipeline, backend().createTexture(image));
    const QImage picture = render(QSize(2, 2), QColor(Qt::black), [&] { drawRectangle(material); });
    // Texture row 0 at the bottom of the rectangle, as texture coordinates run.
    EXPECT_EQ(picture, image.mirrored());
    material->releaseTextures();
    EXPECT_EQ(material->texture(), nullptr);
}

TEST_F(MaterialsTest, releasingABoundMaterialUnbindsItsProgram)
{
    auto material = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::red));
    // Bound directly, without a binding object that would unbind at the end of a scope, so only
    // the reset() below can bring the current program back to 0.
    material->bind(&backend());
    EXPECT_NE(currentProgram(), 0);
    material.reset();
    EXPECT_EQ(currentProgram(), 0);
}

TEST_F(MaterialsTest, aPipelineWithoutTheProgramMakesNoMaterial)
{
    const auto none = std::make_shared<NoPrograms>();
    // Returns "made" when nothing is thrown, which matches none of the expected messages.
    // Exceptions not derived from std::runtime_error pass through and fail the test.
    const auto failure = [](const std::function<void()> &make) -> std::string {
        try {
            make();
        } catch (const std::runtime_error &error) {
            return error.what();
        }
        return "made";
    };
    EXPECT_EQ(failure([&] { ColorMaterial<SolidColorMarker>::create(none, Qt::red); }),
        "Renderer can't construct color shader.");
    EXPECT_EQ(failure([&] { ColorMaterial<AlphaColorMarker>::create(none, Qt::red); }),
        "Renderer can't construct color shader.");
    EXPECT_EQ(failure([&] { ColorMaterial<LineColorMarker>::create(none, Qt::red); }),
        "Renderer can't construct color shader.");
    EXPECT_EQ(failure([&] { GradientMaterial::create(none, Qt::red, Qt::blue); }),
        "Renderer can't construct 'kGradient' shader.");
    // The texture is null as well, but the expected message names the shader, so the missing
    // program has to be what is reported.
    EXPECT_EQ(failure([&] { TextureMaterial::create(none, nullptr); }),
        "Renderer can't construct 'kTexture' shader.");
}

} // namespace
