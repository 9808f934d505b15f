// Meshes, screen-space lines, native lines and the primitive drawer drawn on llvmpipe into a
// 64 x 64 target through a camera that maps x and y from -1 to 1 onto it (32 pixels a unit).
#include "app/renderer/core/binder.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/gl/GLLines3D.h"
#include "app/renderer/materials/ColorMaterial.h"

#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QOpenGLExtraFunctions>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace app::renderer;

namespace {

// The target's size and the uViewportSize uniform both come from this, so they can't drift apart;
// one pixel is 2 / 64 = 0.03125 world units.
constexpr int kSize = 64;

using qv::test::errorOf;

// Each picture test passes its draw calls to render() and then checks single pixels of the image
// it returns, often through at(), which takes world coordinates.
class MeshesAndLinesTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the backend and the pipeline are used.
        qv::test::PipelineGLTest::SetUp();
        if (HasFatalFailure())
            return;
        backend().setGlobalUniform(
            "uViewportSize", QVariant::fromValue(glm::vec2(float(kSize), float(kSize))));
        red = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::red));
    }

    // The GPU objects go while the context is current.
    void TearDown() override
    {
        red.reset();
        qv::test::PipelineGLTest::TearDown();
    }

    // The picture `draw` makes on black.
    QImage render(const std::function<void()> &draw)
    {
        // A new target for every call, so two pictures made in one test can't mix.
        const FramebufferPtr target = makeFramebuffer(QSize(kSize, kSize));
        {
            // The inner scope ends the binding before the pixels are read back below.
            const BindingPtr binding = makeBinding(&backend(), target);
            // Depth is cleared along with colour, since the draws may be depth tested and need a
            // known starting depth.
            backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
            draw();
        }
        return glContext().readPixels(target);
    }

    // Sets the material alone and leaves the other fields at their defaults; a test that needs a
    // model matrix or a uniform callback adds it to the returned item.
    sDrawItem itemOf(const MaterialPtr &material)
    {
        sDrawItem item;
        item.material = material;
        return item;
    }

    // The pixel at world point (x, y).
    static QColor at(const QImage &image, float x, float y)
    {
        // World y points up while image rows count down, hence the flip. For (0.7, 0) the column
        // is floor(1.7 * 32) = 54 and the row 63 - 32 = 31. Coordinates must stay below 1: x = 1
        // would give column 64, one past the edge.
        return image.pixelColor(int(std::floor((x + 1.0f) * kSize / 2)),
            kSize - 1 - int(std::floor((y + 1.0f) * kSize / 2)));
    }

    // A draw has to leave the first eight vertex attributes disabled and no vertex or index buffer
    // bound, or the next draw would start from its leftovers. Call it right after the draw, inside
    // render().
    void expectNoEnabledAttributes()
    {
        for (GLuint attribute = 0; attribute < 8; ++attribute) {
            // Starts as enabled, and buffer below as -1, so that a query which writes nothing
            // fails the check instead of passing it.
            GLint enabled = 1;
            glContext().context().extraFunctions()->glGetVertexAttribiv(
                attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_FALSE(enabled) << attribute;
        }
        GLint buffer = -1;
        gl().glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, 0);
        gl().glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, 0);
    }

    // Opaque red, so a covered pixel reads exactly Qt::red against the black clear colour.
    std::shared_ptr<ColorMaterialBase> red;
};

TEST_F(MeshesAndLinesTest, aMeshDrawsItsTrianglesWithTheBoundMaterial)
{
    const auto data = qv::test::TestMeshData::rectangle({ -0.5f, -0.5f }, { 0.5f, 0.5f });
    const Mesh3DPtr mesh = backend().createMesh(data);
    EXPECT_EQ(mesh->meshData(), data);
    ShaderProgramPtr seen;
    sDrawItem item = itemOf(red);
    // Moves the rectangle from -0.5..0.5 to -0.25..0.75 in x. The samples below tell the two
    // apart: 0.7 is covered only after the move, -0.4 only without it.
    item.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.25f, 0.0f, 0.0f));
    // Keeps the program the draw hands to the callback; it must be the one the material itself
    // reports as effective.
    item.setupUniforms = [&](const ShaderProgramPtr &program) { seen = program; };
    const QImage picture = render([&] {
        // The mesh is drawn with the material bound by the caller, whereas the line tests call
        // draw() without binding anything first.
        const BindingPtr binding = makeBinding(&backend(), red);
        mesh->draw(frame, item);
        expectNoEnabledAttributes();
    });
    saveArtifact(picture);
    EXPECT_EQ(seen, red->effectiveProgram());
    EXPECT_EQ(at(picture, 0.7f, 0.0f), QColor(Qt::red)) << "moved by the model matrix";
    EXPECT_EQ(at(picture, -0.4f, 0.0f), QColor(Qt::black));
    EXPECT_EQ(at(picture, 0.0f, 0.45f), QColor(Qt::red));
}

// One setting of width and range, with the uniform values the draw must derive from it.
struct WidthCase
{
    const char *what;
    float width;
    float range; // anti-aliasing
    float uWidth;
    float uAA;
    float alpha; // of the colour sent
};

void PrintTo(const WidthCase &c, std::ostream *out) { *out << c.what; }

// The fixture already is a GoogleTest test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second test base.
class LineWidthTest : public MeshesAndLinesTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(LineWidthTest, setsTheWidthUniforms)
{
    const WidthCase &c = GetParam();
    const Lines3DPtr lines = backend().createLines(
        { { -0.5f, 0, 0 }, { 0.5f, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Quads);
    lines->setWidth(c.width);
    lines->setAntialiasing(c.range);
    std::vector<float> width, aa, colour;
    sDrawItem item = itemOf(red);
    // The uniforms are copied out while the draw is running, when the line program is the one
    // handed to the callback.
    item.setupUniforms = [&](const ShaderProgramPtr &program) {
        width = uniformFloats(program, "uWidth", 1);
        aa = uniformFloats(program, "uAA", 1);
        colour = uniformFloats(program, "uColor", 4);
    };
    render([&] { lines->draw(frame, item); });
    // Without a callback the vectors stay empty, so this stops the test before they are indexed.
    ASSERT_EQ(width.size(), 1u);
    EXPECT_FLOAT_EQ(width[0], c.uWidth);
    EXPECT_FLOAT_EQ(aa[0], c.uAA);
    // A thin line is faded through alpha alone; the red component on the next line stays at 1.
    EXPECT_NEAR(colour[3], c.alpha, 0.002f);
    EXPECT_EQ(colour[0], 1.0f);
}

// Up to two pixels the line is drawn two wide without smoothing, and below that its alpha is width
// / 2 to the power 1.2, about 0.435 for one pixel. Above, uWidth is width plus the range as set, 4
// + 0.5 = 4.5 or 4 + 2 = 6, while uAA is the range held to a quarter of the width, so 2 becomes 1.
INSTANTIATE_TEST_SUITE_P(Widths, LineWidthTest,
    ::testing::Values(WidthCase { "one pixel drawn two wide and fainter", 1.0f, 0.5f, 2.0f, 0.0f,
                          float(std::pow(0.5, 1.2)) },
        WidthCase { "two pixels", 2.0f, 0.5f, 2.0f, 0.0f, 1.0f },
        WidthCase { "four pixels with the default range", 4.0f, 0.5f, 4.5f, 0.5f, 1.0f },
        WidthCase { "a range of a quarter of the width at most", 4.0f, 2.0f, 6.0f, 1.0f, 1.0f }),
    qv::test::NameFromWhat());

TEST_F(MeshesAndLinesTest, aWideStripCoversItsBandWithAMiterAtTheCorner)
{
    const Lines3DPtr lines
        = backend().createLines({ { -0.5f, -0.5f, 0 }, { 0.5f, -0.5f, 0 }, { 0.5f, 0.5f, 0 } },
            eLineTopology::Strip, eLineRenderer::Quads);
    // Eight pixels reach about four to each side of the centre line, so the samples at three
    // pixels lie inside and those at seven outside.
    lines->setWidth(8.0f);
    const QImage picture = render([&] { lines->draw(frame, itemOf(red)); });
    saveArtifact(picture);
    // One pixel in world units.
    const float px = 2.0f / kSize;
    // Inside the band along both legs, three pixels off the centre line.
    EXPECT_EQ(at(picture, 0.0f, -0.5f + 3 * px), QColor(Qt::red));
    EXPECT_EQ(at(picture, 0.0f, -0.5f - 3 * px), QColor(Qt::red));
    EXPECT_EQ(at(picture, 0.5f - 3 * px, 0.0f), QColor(Qt::red));
    // Well outside the band.
    EXPECT_EQ(at(picture, 0.0f, -0.5f + 7 * px), QColor(Qt::black));
    EXPECT_EQ(at(picture, 0.0f, 0.0f), QColor(Qt::black));
    // The outer corner only a miter fills; the ends get none.
    EXPECT_EQ(at(picture, 0.5f + 2.5f * px, -0.5f - 2.5f * px), QColor(Qt::red));
    // 2.5 pixels would still be within half the width, so black here and at the other end shows
    // that the line stops at its end points.
    EXPECT_EQ(at(picture, -0.5f - 2.5f * px, -0.5f), QColor(Qt::black));
    EXPECT_EQ(at(picture, 0.5f, 0.5f + 2.5f * px), QColor(Qt::black));
}

TEST_F(MeshesAndLinesTest, aDashedLineShowsItsGaps)
{
    const Lines3DPtr lines = backend().createLines(
        { { -1.0f, 0, 0 }, { 1.0f, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Quads);
    lines->setWidth(6.0f);
    // Dash and gap are in the units of the points, not in pixels like the width. One period is 0.5
    // units, so the line of length 2 holds four dashes.
    lines->setDash(0.25f, 0.25f);
    const QImage picture = render([&] { lines->draw(frame, itemOf(red)); });
    saveArtifact(picture);
    // Dashes where the distance from the start, x + 1, is within the first quarter of each half.
    for (const float x : { -0.9f, -0.4f, 0.1f, 0.6f })
        EXPECT_EQ(at(picture, x, 0.0f), QColor(Qt::red)) << x;
    // For instance x = -0.6 is 0.4 from the start, past the 0.25 of the first dash, and x = 0.9 is
    // 1.9 from it, again 0.4 into its period.
    for (const float x : { -0.6f, -0.1f, 0.4f, 0.9f })
        EXPECT_EQ(at(picture, x, 0.0f), QColor(Qt::black)) << x;
}

TEST_F(MeshesAndLinesTest, aThinLineIsFainterInsteadOfThinner)
{
    // Builds new lines and a new picture on each call, so the width is the one difference between
    // the two images.
    const auto line = [&](float width) {
        const Lines3DPtr lines = backend().createLines(
            { { -1.0f, 0, 0 }, { 1.0f, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Quads);
        lines->setWidth(width);
        return render([&] { lines->draw(frame, itemOf(red)); });
    };
    const QImage thin = line(1.0f);
    const QImage two = line(2.0f);
    saveArtifact(thin, QStringLiteral("one"));
    // Two rows either side of y = 0 in both.
    for (const int row : { kSize / 2 - 1, kSize / 2 }) {
        EXPECT_EQ(two.pixelColor(10, row), QColor(Qt::red)) << row;
        // Blended over black, red comes to 255 * 0.435, about 111; the tolerance leaves room for
        // rounding to eight bits.
        EXPECT_NEAR(thin.pixelColor(10, row).red(), 255 * std::pow(0.5, 1.2), 1.5) << row;
    }
    // The row just below the two covered ones, so the fainter line isn't wider either.
    EXPECT_EQ(thin.pixelColor(10, kSize / 2 + 1), QColor(Qt::black));
}

TEST_F(MeshesAndLinesTest, aTopologyChangeReplacesTheGeometry)
{
    // Four points make two separate segments or a strip of three, hence 2 * 6 = 12 indices against
    // 3 * 6 = 18.
    const std::vector<glm::vec3> points { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 } };
    // The cast gives access to geometry() and prepareBuffers(), which the test calls on the
    // concrete class.
    const auto lines = std::dynamic_pointer_cast<gl::GLLines3D>(
        backend().createLines(points, eLineTopology::Segments, eLineRenderer::Quads));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->geometry().indices.size(), 12u);
    // Setting the topology it already has must not rebuild anything; the throw below shows that
    // the uploaded buffers are still there.
    lines->setTopology(eLineTopology::Segments);
    EXPECT_EQ(lines->geometry().indices.size(), 12u);
    EXPECT_THROW(lines->prepareBuffers(), std::runtime_error) << "the buffers were kept";
    // A real change rebuilds the geometry and uploads it again, which is why prepareBuffers()
    // finds buffers here too. Appending instead of replacing would give 12 + 18 = 30 indices.
    lines->setTopology(eLineTopology::Strip);
    EXPECT_EQ(lines->topology(), eLineTopology::Strip);
    EXPECT_EQ(lines->geometry().indices.size(), 18u) << "replaced, not added to";
    try {
        lines->prepareBuffers();
        FAIL() << "uploaded over existing buffers";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(),
            "GLLines3D::prepareBuffers() shouldn't be called with existing buffer, release old "
            "buffers first.");
    }
}

TEST_F(MeshesAndLinesTest, linesAnswerForTheirLineMaterialAfterTheFirstDraw)
{
    const auto lines = std::dynamic_pointer_cast<gl::GLLines3D>(backend().createLines(
        { { -1, 0, 0 }, { 1, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Quads));
    ASSERT_TRUE(lines);
    // Before the first draw the lines report the default state and count as opaque; the values
    // after the draw below differ.
    EXPECT_EQ(lines->renderState(), sShaderRenderState::defaultState());
    EXPECT_TRUE(lines->isOpaque());
    EXPECT_FLOAT_EQ(lines->width(), 3.0f);
    EXPECT_FLOAT_EQ(lines->antialiasing(), 0.5f);

    // The item's own override reaches the line material, except its blending.
    sShaderRenderStateOverride overrides;
    overrides.depthTest = false;
    // One and Zero would overwrite the target and lose the fading of thin lines, so the line
    // material keeps its own factors, as the SourceAlpha check shows.
    overrides.blendFunc = std::array<BlendFunc, 4> { BlendFunc::One, BlendFunc::Zero,
        BlendFunc::One, BlendFunc::Zero };
    red->shaderProgram()->setRenderStateOverride(overrides);
    render([&] { lines->draw(frame, itemOf(red)); });
    // Now the answers come from the line material: blended, and with the depth test switched off
    // by the override.
    EXPECT_FALSE(lines->isOpaque());
    EXPECT_FALSE(lines->usesDepthTest());
    EXPECT_EQ(lines->renderState()->blendFunc[0], BlendFunc::SourceAlpha);
    expectNoEnabledAttributes();
}

TEST_F(MeshesAndLinesTest, nativeLinesDrawWithTheItemMaterial)
{
    // At y = 0.01 the line runs inside a pixel row, floor(1.01 * 32) = 32 from the bottom, or row
    // 31 of the image, and not on the border between two rows.
    const Lines3DPtr lines = backend().createLines({ { -1.0f, 0.01f, 0 }, { 1.0f, 0.01f, 0 } },
        eLineTopology::Segments, eLineRenderer::Native);
    EXPECT_FLOAT_EQ(lines->width(), 1.0f);
    // Must have no effect on native lines. Dashes of 0.1 units would be 3.2 pixels on and 3.2 off,
    // and column 42, which the loop below samples, would fall into a gap.
    lines->setDash(0.1f, 0.1f);
    // Ignored as well: the value read back stays 0.
    lines->setAntialiasing(3.0f);
    EXPECT_FLOAT_EQ(lines->antialiasing(), 0.0f);
    lines->setWidth(3.0f);
    // Two points make the same single line in either topology, so the picture is not affected by
    // the change.
    lines->setTopology(eLineTopology::Strip);
    EXPECT_EQ(lines->topology(), eLineTopology::Strip);
    const QImage picture = render([&] {
        lines->draw(frame, itemOf(red));
        expectNoEnabledAttributes();
    });
    saveArtifact(picture);
    // Three rows around y = 0.01, no dashes.
    for (int x = 0; x < kSize; x += 7)
        EXPECT_EQ(picture.pixelColor(x, kSize / 2 - 1), QColor(Qt::red)) << x;
    // Three rows above the centre of the line, outside its width of three.
    EXPECT_EQ(picture.pixelColor(10, kSize / 2 - 4), QColor(Qt::black));
}

// Both renderers must accept too few points without throwing, at creation as well as in draw().
TEST_F(MeshesAndLinesTest, linesOfNoOrOnePointDrawNothing)
{
    for (const eLineRenderer kind : { eLineRenderer::Quads, eLineRenderer::Native }) {
        for (const auto &points :
            { std::vector<glm::vec3> {}, std::vector<glm::vec3> { { 0, 0, 0 } } }) {
            const Lines3DPtr lines = backend().createLines(points, eLineTopology::Strip, kind);
            const QImage picture = render([&] { lines->draw(frame, itemOf(red)); });
            // The single point (0, 0, 0) lies on a corner of this pixel, so this is where a stray
            // dot could show.
            EXPECT_EQ(picture.pixelColor(kSize / 2, kSize / 2), QColor(Qt::black));
        }
    }
}

TEST_F(MeshesAndLinesTest, thePrimitiveDrawerDrawsLinesAndTriangles)
{
    const PrimitiveDrawerPtr drawer = backend().primitiveDrawer();
    EXPECT_EQ(backend().primitiveDrawer(), drawer) << "the backend's one drawer";
    const QImage picture = render([&] {
        // A clockwise triangle in the lower left, a two-pixel line across the top.
        drawer->drawTriangles(
            frame, { { -1.0f, -1.0f, 0 }, { -1.0f, 0.0f, 0 }, { 0.0f, -1.0f, 0 } }, itemOf(red));
        // The last argument chooses between separate pairs, false, and a connected strip, true.
        drawer->drawLines(frame, { { -1.0f, 0.5f, 0 }, { 1.0f, 0.5f, 0 } }, itemOf(red), false);
        // Three points as pairs would leave the last one without a partner; as a strip they give a
        // second, upright leg at x = 0.6, which is sampled at the end.
        drawer->drawLines(frame, { { 0.5f, -0.5f, 0 }, { 0.6f, -0.5f, 0 }, { 0.6f, -0.4f, 0 } },
            itemOf(red), true);
        // Too few points: nothing.
        drawer->drawTriangles(frame, { { 0, 0, 0 }, { 1, 1, 0 } }, itemOf(red));
        // A strip needs two points and a triangle three; fewer must be skipped without an error or
        // a changed binding.
        drawer->drawLines(frame, { { 0, 0, 0 } }, itemOf(red), true);
        expectNoEnabledAttributes();
    });
    saveArtifact(picture);
    EXPECT_EQ(at(picture, -0.9f, -0.9f), QColor(Qt::red));
    // Beyond the slanted edge, where x + y = -1; the triangle covers less than that sum.
    EXPECT_EQ(at(picture, -0.1f, -0.1f), QColor(Qt::black));
    EXPECT_EQ(at(picture, 0.0f, 0.5f), QColor(Qt::red));
    // y = 0.5 falls on the border between two rows, 1.5 * 32 = 48, so a line two pixels wide
    // covers the row on each side; this is the lower one.
    EXPECT_EQ(at(picture, 0.0f, 0.5f - 2.0f / kSize), QColor(Qt::red)) << "two pixels wide";
    EXPECT_EQ(at(picture, 0.6f, -0.45f), QColor(Qt::red)) << "the strip's second leg";
}

TEST_F(MeshesAndLinesTest, drawingNeedsTheOpenGLBackend)
{
    // A copy of the frame's parameters, so that taking the backend away leaves the fixture's own
    // frame usable.
    const auto foreign = std::make_shared<sRenderingParams>(*frame);
    foreign->backend = nullptr;
    const Lines3DPtr quads = backend().createLines(
        { { 0, 0, 0 }, { 1, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Quads);
    const Lines3DPtr native = backend().createLines(
        { { 0, 0, 0 }, { 1, 0, 0 } }, eLineTopology::Segments, eLineRenderer::Native);
    EXPECT_EQ(errorOf([&] { quads->draw(foreign, itemOf(red)); }),
        "GL line drawing utility got non-OpenGL backend.");
    EXPECT_EQ(errorOf([&] { native->draw(foreign, itemOf(red)); }),
        "GL line drawing utility got non-OpenGL backend.");
    EXPECT_EQ(errorOf([&] {
        backend().primitiveDrawer()->drawLines(
            foreign, { { 0, 0, 0 }, { 1, 0, 0 } }, itemOf(red), false);
    }),
        "GLPrimitiveDrawer got non-OpenGL backend.");
    EXPECT_EQ(errorOf([&] {
        backend().primitiveDrawer()->drawTriangles(
            foreign, { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } }, itemOf(red));
    }),
        "GLPrimitiveDrawer got non-OpenGL backend.");
    // A code that is neither Quads nor Native is refused by createLines() itself, before there is
    // anything to draw.
    EXPECT_EQ(errorOf([&] {
        backend().createLines(
            { { 0, 0, 0 }, { 1, 0, 0 } }, eLineTopology::Segments, eLineRenderer(2));
    }),
        "Unknow line renderer type.");
    GLint program = -1;
    gl().glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0) << "a failed draw leaves nothing bound";
}

} // namespace
