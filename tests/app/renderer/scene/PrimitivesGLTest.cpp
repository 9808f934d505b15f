// The standard primitives, a grid and box lines drawn on llvmpipe into a 96 x 96 target through
// a camera that maps x and y from -1 to 1 onto it: the meshes cover their silhouettes with
// their front faces, and the lines run where their points say.
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/scene/GeometryAux.h"
#include "app/renderer/scene/StandardShapes.h"

#include "tests/app/renderer/support/PipelineGLTest.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace app::renderer;

namespace {

// One pixel spans 2 / 96, about 0.021 world units, so a check closer than that to a silhouette's
// edge may land on either side of it.
constexpr int kSize = 96;

// A test hands its draw calls to render() as a callback, gets the finished picture back and looks
// up single pixels with at(). drawMesh() sets up no target of its own, so it belongs inside that
// callback, while the framebuffer is bound.
class PrimitivesGLTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        // The materials are created from the pipeline, so the base class has to be set up first.
        qv::test::PipelineGLTest::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone; without this check
        // the materials would be created on a half-built fixture.
        if (HasFatalFailure())
            return;
        red = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::red));
        green = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::green));
    }

    void TearDown() override
    {
        // Materials go before the base class tears down, the reverse of SetUp(). After an early
        // return there, the pointers are null and reset() does nothing.
        red.reset();
        green.reset();
        qv::test::PipelineGLTest::TearDown();
    }

    QImage render(const std::function<void()> &draw)
    {
        const FramebufferPtr target = makeFramebuffer(QSize(kSize, kSize), true);
        {
            // The binding is a named local so that it lasts through draw() and ends at the closing
            // brace, before the pixels are read back.
            const BindingPtr binding = makeBinding(&backend(), target);
            backend().clear(QColor(Qt::black), eClearFlags::Color | eClearFlags::Depth);
            draw();
        }
        return glContext().readPixels(target);
    }

    void drawMesh(const MeshDataConstPtr &data, const glm::mat4 &model,
        const std::shared_ptr<ColorMaterialBase> &material)
    {
        const Mesh3DPtr mesh = backend().createMesh(data);
        sDrawItem item;
        item.material = material;
        item.modelMatrix = model;
        const BindingPtr binding = makeBinding(&backend(), material);
        mesh->draw(frame, item);
    }

    // The pixel at world point (x, y).
    static QColor at(const QImage &image, float x, float y)
    {
        // World y grows upwards but image rows count downwards, hence the flip: (0.5, 0.5) gives
        // column 72 and row 95 - 72 = 23. Both coordinates must be at least -1 and below 1, as 1
        // itself would give column 96 or row -1.
        return image.pixelColor(int(std::floor((x + 1.0f) * kSize / 2)),
            kSize - 1 - int(std::floor((y + 1.0f) * kSize / 2)));
    }

    std::shared_ptr<ColorMaterialBase> red;
    std::shared_ptr<ColorMaterialBase> green;
};

TEST_F(PrimitivesGLTest, shapesCoverTheirSilhouettesWithFrontFaces)
{
    const glm::mat4 one(1.0f);
    const QImage picture = render([&] {
        // Culling is on for the default state: only front faces can cover.
        drawMesh(StandardSphere::makeMesh(2, 0.3f), glm::translate(one, { -0.5f, 0.5f, 0 }), red);
        drawMesh(StandardBox::makeMesh({ 0.5f, 0.5f, 0.5f }),
            glm::translate(one, { 0.5f, 0.5f, 0 }), red);
        // The cone stands along +y; turned a little so that its side and top show.
        drawMesh(StandardTruncatedCone::makeMesh(24, 0.6f, 0.3f, 0.15f),
            glm::rotate(glm::translate(one, { -0.5f, -0.5f, 0 }), 0.3f, glm::vec3(1, 0, 0)), red);
        // The ring is built in the xz plane, so a quarter turn about x makes its hole face the
        // camera.
        drawMesh(makeRingMesh(32, 12, 0.25f, 0.06f, 0, 6.2831855f),
            glm::rotate(glm::translate(one, { 0.5f, -0.5f, 0 }), 1.5707964f, glm::vec3(1, 0, 0)),
            red);
    });
    saveArtifact(picture);
    EXPECT_EQ(at(picture, -0.5f, 0.5f), QColor(Qt::red)) << "sphere centre";
    // 0.27 from the centre, just within the radius of 0.3; the next check is at 0.35.
    EXPECT_EQ(at(picture, -0.5f, 0.77f), QColor(Qt::red)) << "inside the sphere's rim";
    EXPECT_EQ(at(picture, -0.5f, 0.85f), QColor(Qt::black)) << "outside the sphere";
    EXPECT_EQ(at(picture, 0.5f, 0.5f), QColor(Qt::red)) << "box";
    // The box reaches 0.25 either side of its centre, so its corner is at 0.75.
    EXPECT_EQ(at(picture, 0.72f, 0.72f), QColor(Qt::red)) << "box corner";
    EXPECT_EQ(at(picture, 0.8f, 0.8f), QColor(Qt::black));
    EXPECT_EQ(at(picture, -0.5f, -0.5f), QColor(Qt::red)) << "cone";
    // The tilted base disc reaches 0.3 cos 0.3 + 0.3 sin 0.3, about 0.375, below the centre. That
    // puts the cone's lowest point near y = -0.875, just above this pixel.
    EXPECT_EQ(at(picture, -0.5f, -0.9f), QColor(Qt::black));
    // The tube's centre line, 0.25 from the ring's centre; the tube covers distances from 0.19 to
    // 0.31.
    EXPECT_EQ(at(picture, 0.75f, -0.5f), QColor(Qt::red)) << "ring tube";
    EXPECT_EQ(at(picture, 0.5f, -0.5f), QColor(Qt::black)) << "the ring's hole";
}

TEST_F(PrimitivesGLTest, gridAndBoxLinesRunWhereTheirPointsSay)
{
    const PrimitiveDrawerPtr drawer = backend().primitiveDrawer();
    sDrawItem redLines;
    redLines.material = red;
    sDrawItem greenLines;
    greenLines.material = green;
    const QImage picture = render([&] {
        drawer->drawLines(frame,
            GeometryAux::gridLines(4, 2, glm::vec3(0), glm::mat3(1.0f), true, 1.6f), redLines,
            false);
        drawer->drawLines(
            frame, GeometryAux::makeBox(glm::vec3(-0.25f), glm::vec3(0.25f)), greenLines, false);
    });
    saveArtifact(picture);
    EXPECT_EQ(at(picture, 0.8f - 0.01f, 0.1f), QColor(Qt::red)) << "the right border line";
    EXPECT_EQ(at(picture, 0.1f, 0.4f), QColor(Qt::red)) << "the line at y = 0.4";
    EXPECT_EQ(at(picture, 0.01f, 0.6f), QColor(Qt::red)) << "the full centre line";
    EXPECT_EQ(at(picture, 0.6f, 0.6f), QColor(Qt::black)) << "inside a cell";
    EXPECT_EQ(at(picture, 0.9f, 0.9f), QColor(Qt::black)) << "outside the grid";
    // x = 0.25 falls exactly between columns 59 and 60 (1.25 * 48 = 60), so the check steps
    // slightly left into column 59.
    EXPECT_EQ(at(picture, 0.25f - 0.01f, 0.1f), QColor(Qt::green)) << "the box's right edge";
    EXPECT_EQ(at(picture, 0.1f, -0.25f), QColor(Qt::green)) << "the box's lower edge";
}

} // namespace
