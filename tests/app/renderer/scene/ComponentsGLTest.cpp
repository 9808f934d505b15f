// The mesh surface and line-set components drawn on llvmpipe: the GPU mesh made by the first
// draw with one redraw request, nothing drawn without a mesh, native lines on the Software tier
// and screen-space quads on the Hardware tier, new points and topologies reaching the GPU.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/core/drawToFramebuffer.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/gl/GLLines3D.h"
#include "app/renderer/gl/GLLines3DNative.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/Surface3D.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/TestMeshData.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

// Side of the square target in pixels; half of it, 16, is the column and row that the tests read
// as the centre.
constexpr int kComponentsFrameSize = 32;

// Templated on the base so that the same set-up runs on both tiers. The base is a dependent type,
// hence `this->` and the using-declarations for inherited members.
template <typename Base> class ComponentsGLTestOn : public PipelineGLTestOn<Base>
{
protected:
    void SetUp() override
    {
        PipelineGLTestOn<Base>::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base set-up returns
        // here normally and `frame` can't be relied on.
        if (this->HasFatalFailure())
            return;
        frame->target = this->makeFramebuffer(QSize(kComponentsFrameSize, kComponentsFrameSize));
        world.scene->attachNode(node, world.root.get());
    }

    void TearDown() override
    {
        // GPU objects go while the context lives.
        node.reset();
        // Assigning a fresh world destroys the old scene and its nodes now. Both this and the
        // node's reset must come before the base's TearDown().
        world = SceneWithRoot();
        PipelineGLTestOn<Base>::TearDown();
    }

    // Draws the renderable into the cleared target and returns the picture.
    QImage draw(IRenderable &renderable)
    {
        drawToFramebuffer(
            frame->target, frame, [&] { renderable.draw(frame, nullptr); }, true);
        return this->glContext().readPixels(frame->target);
    }

    std::shared_ptr<LinesComponent> addCross()
    {
        // The points pair up into two segments, one along x and one along y, that cross in the
        // middle. Pixel (16, 4) lies on the vertical one, pixel (4, 4) on neither.
        auto lines = LinesComponent::create(node.get(),
            { glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f) });
        lines->setMaterial(ColorMaterial<SolidColorMarker>::create(pipeline, Qt::red));
        lines->setWidth(3.0f);
        return lines;
    }

    // Declared before `node`, so members that are not torn down by hand still go in the order
    // node, then world.
    SceneWithRoot world;
    std::shared_ptr<app::renderer::Node3DBase> node = makeNode();
    using PipelineGLTestOn<Base>::pipeline;
    using PipelineGLTestOn<Base>::frame;
};

using ComponentsGLTest = ComponentsGLTestOn<GLTest>;
using HardwareComponentsGLTest = ComponentsGLTestOn<HardwareTierGLTest>;

TEST_F(ComponentsGLTest, theFirstDrawMakesTheGpuMeshAndAsksForOneMoreFrame)
{
    const auto surface = std::make_shared<Surface3D>(node.get());
    node->addComponent(surface);
    surface->setMaterial(ColorMaterial<SolidColorMarker>::create(pipeline, Qt::green));
    const auto data = TestMeshData::rectangle(glm::vec2(-0.5f), glm::vec2(0.5f));
    surface->setMeshData(data);
    // Read after the set-up, so requests made by attaching the node or setting the material do not
    // count.
    const int before = world.scene->updateRequests;

    // The rectangle spans -0.5 to 0.5 around the middle: pixel (16, 16) is inside it, pixel (2, 2)
    // stays in the clear colour.
    const QImage image = draw(*surface);
    ASSERT_TRUE(surface->mesh());
    EXPECT_EQ(surface->meshData(), data);
    EXPECT_EQ(surface->mesh()->meshData(), data);
    EXPECT_EQ(world.scene->updateRequests, before + 1);
    EXPECT_EQ(
        image.pixelColor(kComponentsFrameSize / 2, kComponentsFrameSize / 2), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::black));

    const auto mesh = surface->mesh();
    // A second draw has to find the mesh ready: the same pointer comes back and the request
    // counter does not move.
    draw(*surface);
    EXPECT_EQ(surface->mesh(), mesh) << "built once";
    EXPECT_EQ(world.scene->updateRequests, before + 1);

    surface->setMeshData(TestMeshData::rectangle(glm::vec2(-1.0f), glm::vec2(0.0f)));
    // setMeshData() puts the surface back to plain data, and the backend change alone builds the
    // new GPU mesh, without a draw between. The local `mesh` still holds the old one, so the new
    // mesh can't reuse its address and the comparison means something.
    surface->onBackendChanged(backendPtr(), false);
    EXPECT_TRUE(surface->mesh());
    EXPECT_NE(surface->mesh(), mesh);
}

TEST_F(ComponentsGLTest, aSurfaceWithoutAMeshDrawsNothing)
{
    Surface3D surface(node.get());
    // The material is set, so the absent mesh is the one reason left for an empty picture.
    surface.setMaterial(ColorMaterial<SolidColorMarker>::create(pipeline, Qt::green));
    const QImage image = draw(surface);
    EXPECT_FALSE(surface.mesh());
    EXPECT_EQ(
        image.pixelColor(kComponentsFrameSize / 2, kComponentsFrameSize / 2), QColor(Qt::black));
}

TEST_F(ComponentsGLTest, theSoftwareTierDrawsNativeLines)
{
    const auto lines = addCross();
    const QImage image = draw(*lines);
    // The cast tells the tiers apart by the class of the GPU lines; lines() has something to
    // return because draw() has just made it.
    EXPECT_TRUE(std::dynamic_pointer_cast<gl::GLLines3DNative>(lines->lines()));
    EXPECT_EQ(image.pixelColor(kComponentsFrameSize / 2, 4), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::black));
}

TEST_F(HardwareComponentsGLTest, otherTiersDrawScreenSpaceQuads)
{
    // The quads are sized in screen space, so the viewport size is set before the first draw and
    // matches the target, 32 x 32.
    backend().setGlobalUniform("uViewportSize",
        QVariant::fromValue(glm::vec2(kComponentsFrameSize, kComponentsFrameSize)));
    const auto lines = addCross();
    const QImage image = draw(*lines);
    // Held for the rest of the test: it shows that a topology change reaches this very object and
    // that new points replace it.
    const auto quads = std::dynamic_pointer_cast<gl::GLLines3D>(lines->lines());
    ASSERT_TRUE(quads);
    EXPECT_FLOAT_EQ(quads->width(), 3.0f);
    // Only the red channel is compared here, unlike on the Software tier, where the whole colour
    // must match.
    EXPECT_EQ(image.pixelColor(kComponentsFrameSize / 2, 4).red(), 255);
    EXPECT_EQ(image.pixelColor(4, 4), QColor(Qt::black));

    lines->setTopology(eLineTopology::Strip);
    EXPECT_EQ(quads->topology(), eLineTopology::Strip) << "reaches the GPU lines at once";

    // New points drop the GPU lines at once, and the next draw builds others. The line at y = 0.75
    // lies (1 - 0.75) / 2 * 32 = 4 pixels below the top, so (16, 4) is red again while the centre,
    // where the cross was, turns black.
    lines->setPoints({ glm::vec3(-1.0f, 0.75f, 0.0f), glm::vec3(1.0f, 0.75f, 0.0f) });
    EXPECT_FALSE(lines->lines());
    const QImage moved = draw(*lines);
    EXPECT_TRUE(lines->lines());
    EXPECT_NE(lines->lines(), quads);
    EXPECT_EQ(
        moved.pixelColor(kComponentsFrameSize / 2, kComponentsFrameSize / 2), QColor(Qt::black));
    EXPECT_EQ(moved.pixelColor(kComponentsFrameSize / 2, 4).red(), 255);
}

} // namespace
