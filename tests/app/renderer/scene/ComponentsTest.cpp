// The mesh surface and line-set components without a GPU: owners, the three states of a
// surface and its bounds, the line set's box, and the ground grid's four line sets.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/materials/ShaderMaterial.h"
#include "app/renderer/scene/GeometryAux.h"
#include "app/renderer/scene/LinesComponent.h"
#include "app/renderer/scene/Surface3D.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace app::renderer;
using namespace qv::test;

namespace {

// A GPU mesh stand-in over mesh data.
class FakeMesh : public IMesh3D
{
public:
    // Keeps the very pointer it is given, so a surface that reads its data through the mesh
    // returns an object the test can compare by identity.
    explicit FakeMesh(MeshDataConstPtr data)
        : m_data(std::move(data))
    { }
    MeshDataConstPtr meshData() const override { return m_data; }
    // Empty on purpose: the tests here ask about state and bounds, and need no context to draw in.
    void draw(const RenderingParamsPtr &, const sDrawItem &) override { }

private:
    MeshDataConstPtr m_data;
};

// Counts how often a pipeline is handed to it. The base gets a null pipeline, which is enough as
// nothing is drawn.
class CountingMaterial : public ShaderMaterial
{
public:
    CountingMaterial()
        : ShaderMaterial(nullptr)
    { }
    void onRendererChanged(const std::shared_ptr<IRenderer> &) override { ++pipelines; }
    int pipelines = 0;
};

TEST(Components, needAThreeDimensionalOwner)
{
    const auto plain = std::make_shared<NodeBase>();
    // A missing owner and an owner without a 3D transform must fail alike. The casts give both
    // pointers one type, as the braced list needs.
    for (INode *owner : { static_cast<INode *>(nullptr), static_cast<INode *>(plain.get()) }) {
        EXPECT_EQ(errorOf([&] { Surface3D surface(owner); }),
            "Surface3D component must belong to IVisualInstance3D node or it's subclass.");
        EXPECT_EQ(errorOf([&] { LinesComponent lines(owner, {}, eLineTopology::Segments); }),
            "LinesComponent component must belong to IVisualInstance3D node or it's subclass.");
    }
    // The text was compared above; this pins the exception type, which callers may catch.
    EXPECT_THROW(Surface3D(nullptr), std::range_error);
}

TEST(Components, aSurfaceKeepsItsMeshAsDataOrOnTheGpuNeverBoth)
{
    const auto node = makeNode();
    const auto surface = std::make_shared<Surface3D>(node.get());
    node->addComponent(surface);
    // First state: neither data nor GPU mesh, so there are no bounds either.
    EXPECT_FALSE(surface->meshData());
    EXPECT_FALSE(surface->localAABB());

    const auto data = TestMeshData::box(glm::vec3(-1.0f), glm::vec3(2.0f));
    // Second state: data only. Bounds stay absent although the data could supply them, because
    // they are read from the GPU mesh.
    surface->setMeshData(data);
    EXPECT_EQ(surface->meshData(), data);
    EXPECT_FALSE(surface->localAABB()) << "no bounds before the GPU mesh";
    EXPECT_FALSE(surface->worldAABB());

    const auto mesh = std::make_shared<FakeMesh>(data);
    // Third state: the GPU mesh takes the place of the data, and meshData() now answers through
    // it. No transform is given to the node, so the world box ends at 2 like the local one.
    surface->setMesh(mesh);
    EXPECT_EQ(surface->mesh(), mesh);
    EXPECT_EQ(surface->meshData(), data) << "through the GPU mesh";
    EXPECT_EQ(surface->localAABB(), data->bounds());
    ASSERT_TRUE(surface->worldAABB()) << "setMesh refreshes the bounds at once";
    EXPECT_EQ(surface->worldAABB()->max(), glm::vec3(2.0f));

    const auto other = TestMeshData::rectangle(glm::vec2(0.0f), glm::vec2(1.0f));
    // Going back to data drops the GPU mesh, but the world box is left as it was: it still reports
    // 2 from the old box though the new rectangle ends at 1.
    surface->setMeshData(other);
    EXPECT_FALSE(surface->mesh());
    EXPECT_EQ(surface->meshData(), other);
    EXPECT_EQ(surface->worldAABB()->max(), glm::vec3(2.0f)) << "setMeshData refreshes nothing";

    // A null mesh empties the surface; the data set earlier does not come back.
    surface->setMesh(nullptr);
    EXPECT_FALSE(surface->mesh());
    EXPECT_FALSE(surface->meshData());
}

TEST(Components, aSurfacePassesThePipelineToItsMaterialOnly)
{
    const auto node = makeNode();
    Surface3D surface(node.get());
    const auto material = std::make_shared<CountingMaterial>();
    const auto override = std::make_shared<CountingMaterial>();
    surface.setOverrideMaterial(override, 1);
    // No main material is set yet: the call has to cope with that and must not fall back to the
    // override.
    surface.onRendererChanged(nullptr);
    EXPECT_EQ(override->pipelines, 0);
    surface.setMaterial(material);
    surface.onRendererChanged(nullptr);
    EXPECT_EQ(material->pipelines, 1);
    EXPECT_EQ(override->pipelines, 0);
}

TEST(Components, aFlatLineSetGetsAThinBoxAndAnEmptyOneNone)
{
    const auto node = makeNode();
    // No topology is passed, so the default, separate segments, is what the next check sees.
    const auto flat = LinesComponent::create(
        node.get(), { glm::vec3(-2.0f, -1.0f, 0.0f), glm::vec3(2.0f, 1.0f, 0.0f) });
    EXPECT_EQ(flat->topology(), eLineTopology::Segments);
    // create() also registers the component with the node; the caller need not call
    // addComponent().
    EXPECT_EQ(node->components().count(flat), 1u);
    ASSERT_TRUE(flat->localAABB());
    // Each side moves out by 0.0005: x from -2 to -2.0005, and z from 0 to -0.0005 and 0.0005. A
    // set lying in a plane thus gets a box 0.001 thick instead of one without volume.
    EXPECT_EQ(flat->localAABB()->min(), glm::vec3(-2.0005f, -1.0005f, -0.0005f));
    EXPECT_EQ(flat->localAABB()->max(), glm::vec3(2.0005f, 1.0005f, 0.0005f));

    const auto empty = LinesComponent::create(node.get(), {}, eLineTopology::Strip);
    // With no points the call still returns a box, one that reports itself empty, so callers have
    // to test isEmpty() as well as the pointer.
    EXPECT_TRUE(empty->localAABB()->isEmpty());
    EXPECT_EQ(empty->topology(), eLineTopology::Strip);

    flat->setExcludedFromBounds(true);
    // Excluding the set takes effect at once and gives a null pointer, not an empty box.
    EXPECT_FALSE(flat->localAABB());
    EXPECT_FALSE(flat->lines()) << "GPU lines come with the first draw";
    // With no GPU lines to pass it on to, the value is just kept for the first draw.
    flat->setTopology(eLineTopology::Strip);
    EXPECT_EQ(flat->topology(), eLineTopology::Strip);
}

TEST(Components, setPointsAsksTheSceneForAFrame)
{
    SceneWithRoot world;
    const auto node = makeNode();
    // The node must be in the scene, or the request for a frame would have no scene to reach.
    world.scene->attachNode(node, world.root.get());
    const auto lines = LinesComponent::create(node.get(), { glm::vec3(0.0f), glm::vec3(1.0f) });
    const int before = world.scene->updateRequests;
    lines->setPoints({ glm::vec3(0.0f), glm::vec3(2.0f) });
    EXPECT_EQ(world.scene->updateRequests, before + 1);
    EXPECT_EQ(lines->points().back(), glm::vec3(2.0f));
    // The points now end at 2 and the box still at 1: whoever needs tight bounds after setPoints()
    // can't take them from here.
    EXPECT_EQ(lines->localAABB()->max(), glm::vec3(1.0f)) << "the box of the construction stays";
}

TEST(Components, theGridIsFourStyledLineSets)
{
    GeometryAux::sGridStyle style;
    // Each style slot gets its own material and the width i + 1, so a set found below can be
    // traced back to its slot.
    for (size_t i = 0; i < 4; ++i) {
        style.materials[i] = std::make_shared<ShaderMaterial>(nullptr);
        style.widths[i] = float(i + 1);
    }
    const auto grid = GeometryAux::makeGrid(20, style, glm::vec3(0.0f), 200.0f);
    ASSERT_TRUE(grid);
    // Keyed by point count, which differs between the minor set, the major set and the half-axes.
    // The two half-axes both have 2 points and share one entry, so the map holds three entries for
    // four components and the axes need the second loop below.
    std::map<size_t, std::shared_ptr<LinesComponent>> byCount;
    for (const auto &component : grid->components()) {
        const auto lines = std::dynamic_pointer_cast<LinesComponent>(component);
        ASSERT_TRUE(lines);
        byCount[lines->points().size()] = lines;
    }
    ASSERT_EQ(grid->components().size(), 4u);
    // Minor: 18 offsets of 1 within 10; major: 20 offsets of 10 within 100 and the negative
    // half-axes; the two positive half-axes.
    ASSERT_EQ(byCount.count(72), 1u);
    ASSERT_EQ(byCount.count(84), 1u);
    ASSERT_EQ(byCount.count(2), 1u);
    EXPECT_EQ(byCount[72]->material(), style.materials[0]);
    EXPECT_FLOAT_EQ(byCount[72]->width(), 1.0f);
    EXPECT_EQ(byCount[84]->material(), style.materials[1]);
    EXPECT_FLOAT_EQ(byCount[84]->width(), 2.0f);
    // The sets differ in extent too: the minor lines begin at -10, a tenth of the major lines'
    // -100.
    EXPECT_FLOAT_EQ(byCount[72]->points().front().x, -10.0f);
    EXPECT_FLOAT_EQ(byCount[84]->points().front().x, -100.0f);

    int axes = 0;
    for (const auto &component : grid->components()) {
        const auto lines = std::dynamic_pointer_cast<LinesComponent>(component);
        if (lines->points().size() != 2)
            continue;
        const glm::vec3 end = lines->points()[1];
        // The end point tells which slot to expect: the half-axis towards +x uses slot 2, the one
        // towards +y slot 3, with widths 3 and 4.
        const size_t set = end.x > 0.0f ? 2 : 3;
        EXPECT_EQ(end, set == 2 ? glm::vec3(100.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 100.0f, 0.0f));
        EXPECT_EQ(lines->material(), style.materials[set]);
        EXPECT_FLOAT_EQ(lines->width(), float(set + 1));
        ++axes;
    }
    // Shows that the loop really met both half-axes and did not skip every component.
    EXPECT_EQ(axes, 2);
}

} // namespace
