// Picking: the two-sided triangle test, the hierarchy, colliders with occluders, analytic
// shapes and their errors, and seeded rays that must agree with a loop over every triangle.
#include "tests/app/renderer/scene/SceneTestKit.h"
#include "tests/app/renderer/support/HeldMeshData.h"

#include "app/renderer/scene/ColliderMesh.h"
#include "app/renderer/scene/MeshData.h"
#include "app/renderer/scene/StandardShapes.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"

#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <random>
#include <thread>

using namespace app::renderer;
using namespace qv::test;

namespace {

using qv::test::expectNear;

// Normal and texture coordinates are fixed fillers; the picking checks depend on positions. The
// hit normal comes from the corners, as the two-sided test shows.
quorvel::Vertex at(const glm::vec3 &p) { return { p, glm::vec3(0, 0, 1), glm::vec2(0) }; }

// One triangle in the plane z = 0, corners counter-clockwise from +z.
MeshDataPtr triangle()
{
    return MeshData::create({ at({ 0, 0, 0 }), at({ 1, 0, 0 }), at({ 0, 1, 0 }) }, { 0, 1, 2 });
}

// One ray against the triangle (0, 0), (1, 0), (0, 1) in z = 0.
struct TriangleCase
{
    const char *what;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    // In units of the direction's length, and compared only on a hit.
    float distance;
};

void PrintTo(const TriangleCase &c, std::ostream *out) { *out << c.what; }

class TriangleRayTest : public testing::TestWithParam<TriangleCase>
{
};

TEST_P(TriangleRayTest, isTwoSidedAndKeepsItsOwnNormal)
{
    const auto mesh = triangle();
    const MeshRaycaster caster(mesh->vertices(), mesh->indices());
    // Tests the triangle directly by its three vertex indices, without going through the
    // hierarchy.
    const auto hit = caster.intersectTriangle(0, 1, 2, GetParam().origin, GetParam().direction);
    EXPECT_EQ(hit.hit, GetParam().hit);
    if (hit.hit) {
        EXPECT_NEAR(hit.distance, GetParam().distance, 1e-6f);
        // The normal follows the winding and is not turned towards the ray, so a hit from behind
        // gives +z too.
        expectNear(hit.normal, { 0, 0, 1 });
        // The point is origin + distance * direction. For the direction (0, 0, -2) from z = 1 the
        // distance is 0.5, so it is a length only for unit directions.
        expectNear(hit.point, GetParam().origin + hit.distance * GetParam().direction);
    }
    // The hierarchy gives the same answer for a one-triangle mesh.
    EXPECT_EQ(caster.intersect(GetParam().origin, GetParam().direction).hit, GetParam().hit);
}

// Edges belong to the triangle: (0.5, 0.5) sums to exactly 1 and hits, (0.6, 0.6) sums to 1.2 and
// misses. A start on the plane itself is no hit, while a start 1e-5 in front is, so a ray leaving
// a surface does not meet that surface again. A ray within the plane misses as well.
INSTANTIATE_TEST_SUITE_P(Rays, TriangleRayTest,
    testing::Values(TriangleCase { "from the front", { 0.2f, 0.2f, 1 }, { 0, 0, -1 }, true, 1 },
        TriangleCase { "from behind", { 0.2f, 0.2f, -1 }, { 0, 0, 1 }, true, 1 },
        TriangleCase { "long direction", { 0.2f, 0.2f, 1 }, { 0, 0, -2 }, true, 0.5f },
        TriangleCase { "starting on it", { 0.2f, 0.2f, 0 }, { 0, 0, -1 }, false, 0 },
        TriangleCase { "starting just in front", { 0.2f, 0.2f, 1e-5f }, { 0, 0, -1 }, true, 1e-5f },
        TriangleCase { "on an edge", { 0.5f, 0, 1 }, { 0, 0, -1 }, true, 1 },
        TriangleCase { "on the long edge", { 0.5f, 0.5f, 1 }, { 0, 0, -1 }, true, 1 },
        TriangleCase { "outside", { 0.6f, 0.6f, 1 }, { 0, 0, -1 }, false, 0 },
        TriangleCase { "pointing away", { 0.2f, 0.2f, 1 }, { 0, 0, 1 }, false, 0 },
        TriangleCase { "parallel", { -1, 0.2f, 0 }, { 1, 0, 0 }, false, 0 }),
    qv::test::NameFromWhat());

TEST(MeshRaycasterTest, degenerateAndMissingTrianglesAreNeverHit)
{
    // The first triangle has its corners on one line, the second repeats a corner. The ray goes
    // through (0.5, 0), which lies on both, so it is the missing area that rules them out.
    const auto flat = MeshData::create(
        { at({ 0, 0, 0 }), at({ 1, 0, 0 }), at({ 2, 0, 0 }) }, { 0, 1, 2, 0, 0, 1 });
    const MeshRaycaster caster(flat->vertices(), flat->indices());
    EXPECT_FALSE(caster.intersect({ 0.5f, 0, 1 }, { 0, 0, -1 }).hit);

    // Two indices make no whole triangle, so nothing is built; intersect() has to cope with a
    // hierarchy that lacks even a root.
    const auto none = MeshData::create({ at({ 0, 0, 0 }) }, { 0, 0 });
    const MeshRaycaster empty(none->vertices(), none->indices());
    EXPECT_TRUE(empty.nodes().empty());
    EXPECT_TRUE(empty.references().empty());
    EXPECT_FALSE(empty.intersect({ 0, 0, 1 }, { 0, 0, -1 }).hit);
}

TEST(MeshRaycasterTest, findsOnlyHitsNearerThanTheBoundItIsGiven)
{
    // Forty unit triangles stacked at z = 0 ... 39, in several boxes of the hierarchy.
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int z = 0; z < 40; ++z) {
        // Each triangle brings its own three vertices; `base` is the index of its first.
        const auto base = std::uint32_t(vertices.size());
        for (const glm::vec3 &corner :
            { glm::vec3(0, 0, z), glm::vec3(1, 0, z), glm::vec3(0, 1, z) })
            vertices.push_back(at(corner));
        indices.insert(indices.end(), { base, base + 1, base + 2 });
    }
    const auto stack = MeshData::create(vertices, indices);
    const MeshRaycaster caster(stack->vertices(), stack->indices());
    // More than a root and two leaves, so that the bound also has to work while boxes are being
    // skipped, not just inside one leaf.
    ASSERT_GT(caster.nodes().size(), 3u);

    struct
    {
        // The ray runs along z at (0.2, 0.2), inside all forty triangles; `nearerThan` is the
        // third argument of intersect(). From 100 downwards the top triangle at z = 39 is 61 away:
        // a bound of 61.5 finds it, a bound of exactly 61 does not. From 19.5 upwards with
        // direction 2, z = 20 is 0.5 / 2 = 0.25 away.
        float startZ, directionZ, nearerThan;
        bool hit;
        float distance;
    } cases[] = {
        // From above: the top triangle, unless the bound is at its distance or nearer.
        { 100, -1, FLT_MAX, true, 61 },
        { 100, -1, 61.5f, true, 61 },
        { 100, -1, 61, false, 0 },
        { 100, -1, 30, false, 0 },
        // From below: the bottom triangle.
        { -10, 1, 10.5f, true, 10 },
        { -10, 1, 9.5f, false, 0 },
        // From inside the stack; the bound is in units of the direction.
        { 19.5f, -1, 0.6f, true, 0.5f },
        { 19.5f, -1, 0.4f, false, 0 },
        { 19.5f, 2, 0.3f, true, 0.25f },
    };
    for (const auto &c : cases) {
        const auto hit
            = caster.intersect({ 0.2f, 0.2f, c.startZ }, { 0, 0, c.directionZ }, c.nearerThan);
        EXPECT_EQ(hit.hit, c.hit) << c.startZ << " towards " << c.directionZ << " below "
                                  << c.nearerThan;
        // A wrong hit flag was reported above; comparing distances then would add noise.
        if (hit.hit && c.hit) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-5f) << c.startZ << " below " << c.nearerThan;
        }
    }
}

// Eight triangles whose centroids share x, the longest axis, and differ in y unless `sameY`.
MeshDataPtr centroidsOnOnePlane(bool sameY)
{
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < 8; ++i) {
        // Growing sizes keep the triangles distinct. Centroid x is (-2s + s + s) / 3 = 0 for all,
        // and y averages to y. Together they span x from -16 to 8, which is 24, against 9 at most
        // in y, so x is the longest axis and yet separates nothing.
        const float s = 1.0f + float(i);
        const float y = sameY ? 0.0f : float(i);
        const auto base = std::uint32_t(vertices.size());
        vertices.push_back(at({ -2 * s, y, 0 }));
        vertices.push_back(at({ s, y + 1, 0 }));
        vertices.push_back(at({ s, y - 1, 0.5f }));
        indices.insert(indices.end(), { base, base + 1, base + 2 });
    }
    return MeshData::create(vertices, indices);
}

TEST(MeshRaycasterTest, trianglesWithOneCentroidStayInOneLeaf)
{
    const auto mesh = centroidsOnOnePlane(true);
    const MeshRaycaster caster(mesh->vertices(), mesh->indices());
    // Equal centroids leave no axis to split on, so the build has to stop with one leaf of 8, more
    // than the leaves of an ordinary mesh hold, instead of splitting for ever.
    ASSERT_EQ(caster.nodes().size(), 1u);
    EXPECT_EQ(caster.nodes().front().count, 8u);
    EXPECT_TRUE(caster.intersect({ 0, 0, 5 }, { 0, 0, -1 }).hit);
}

TEST(MeshRaycasterTest, trianglesThatShareTheLongestAxisSplitOnAnother)
{
    // A folded panel's triangles share one coordinate: one leaf of them all would be tested by
    // every ray that meets the panel.
    const auto mesh = centroidsOnOnePlane(false);
    const MeshRaycaster caster(mesh->vertices(), mesh->indices());
    // The longest axis fails, so the split has to move on to one where the centroids differ, here
    // y.
    ASSERT_FALSE(caster.nodes().front().isLeaf());
    for (int i = 0; i < 8; ++i) {
        // Aims at each triangle's own height, so one lost in the split would show.
        const auto hit = caster.intersect({ 0.5f, float(i), 5 }, { 0, 0, -1 });
        EXPECT_TRUE(hit.hit) << i;
    }
}

TEST(MeshRaycasterTest, largeMeshesSplitIntoSmallLeaves)
{
    const auto sphere = StandardSphere::makeMesh(3, 1);
    const MeshRaycaster caster(sphere->vertices(), sphere->indices());
    const auto &nodes = caster.nodes();
    std::size_t leaves = 0, triangles = 0, deepest = 0;
    // A std::function, because the lambda calls itself. It returns nothing, as ASSERT_LT needs,
    // and a failed assertion leaves just the current call.
    std::function<void(std::uint32_t, std::size_t)> walk
        = [&](std::uint32_t index, std::size_t depth) {
              ASSERT_LT(index, nodes.size());
              const MeshRaycaster::BVHNode &node = nodes[index];
              deepest = std::max(deepest, depth);
              if (node.isLeaf()) {
                  ++leaves;
                  triangles += node.count;
                  // Four triangles at most: the price of a leaf that a ray enters.
                  EXPECT_LT(node.count, 5u);
                  // In a leaf, `first` and `count` name a range of references. In an inner node,
                  // `first` is the left child's index and the right child follows it directly, as
                  // the two calls below use it.
                  EXPECT_LE(node.first + node.count, caster.references().size());
                  return;
              }
              walk(node.first, depth + 1);
              walk(node.first + 1, depth + 1);
          };
    walk(0, 0);
    // The leaves together hold one reference per triangle: none is lost, and on this evenly shaped
    // mesh none is cut in two.
    EXPECT_EQ(triangles, sphere->indices().size() / 3);
    EXPECT_GT(leaves, 100u);
    // With the root at depth 0, this keeps the tree close to balanced and so bounds the work of a
    // traversal.
    EXPECT_LE(deepest, 17u);
}

class ColliderTest : public testing::Test
{
protected:
    // Hangs the node under the root, so its world matrix comes through a parent as in a real
    // scene.
    void SetUp() override { world.root->addChild(node); }

    SceneWithRoot world;
    // Placed at z = 10, so local z = 0 is world z = 10; an answer given in local space would fail
    // the tests.
    std::shared_ptr<Node3DBase> node = makeNode({ 0, 0, 10 });
};

TEST_F(ColliderTest, answersInWorldSpaceForMovedOwners)
{
    ColliderMesh collider(node.get(), triangle(), nullptr);
    const auto hit = collider.rayCast({ 0.2f, 0.2f, 20 }, { 0, 0, -1 });
    ASSERT_TRUE(hit);
    expectNear(*hit, { 0.2f, 0.2f, 10 });
    // Replaces the whole transform: same place, four times the size. World (3, 0.2) is local
    // (0.75, 0.05), inside the triangle; (3, 3) is (0.75, 0.75), outside it.
    node->setLocalTransform(
        glm::scale(glm::translate(glm::mat4(1.0f), { 0, 0, 10 }), glm::vec3(4)));
    expectNear(*collider.rayCast({ 3, 0.2f, 20 }, { 0, 0, -1 }), { 3, 0.2f, 10 });
    EXPECT_FALSE(collider.rayCast({ 3, 3, 20 }, { 0, 0, -1 }));
}

TEST_F(ColliderTest, findsItsOwnerAtItsNewPlaceAfterTheOwnerOrAParentMoved)
{
    // The collider keeps what it derived from the owner's world matrix between rays: every
    // move below must show in the next ray, whether the ray meets the old place or the new.
    const auto parent = makeNode();
    world.root->addChild(parent);
    parent->addChild(node); // the triangle's square (0, 0)-(1, 1) at z = 10
    ColliderMesh collider(node.get(), triangle(), nullptr);
    // Rays fall from z = 50, above every place the triangle takes in this test.
    const auto down = [&](float x, float y) {
        return collider.rayCast({ x, y, 50 }, { 0, 0, -1 });
    };
    const auto expectHit = [&](float x, float y, float z) {
        const auto hit = down(x, y);
        // Leaves only this lambda on failure, but protects the dereference on the next line.
        ASSERT_TRUE(hit) << x << ", " << y;
        expectNear(*hit, { x, y, z });
    };
    expectHit(0.2f, 0.2f, 10);
    expectHit(0.0f, 1.0f, 10); // a corner, where the collider's box ends

    node->setLocalTransform(glm::translate(glm::mat4(1.0f), { 5, 0, 10 }));
    EXPECT_FALSE(down(0.2f, 0.2f)) << "the owner moved away";
    expectHit(5.2f, 0.2f, 10);

    // The owner's own matrix stays the same here; the change comes from above: y + 20, and z = 10
    // - 4 = 6.
    parent->setLocalTransform(glm::translate(glm::mat4(1.0f), { 0, 20, -4 }));
    EXPECT_FALSE(down(5.2f, 0.2f)) << "the parent moved away";
    expectHit(5.2f, 20.2f, 6);

    // The parent grows: the triangle's square is (15, 0)-(18, 3) at z = 30.
    parent->setLocalTransform(glm::scale(glm::mat4(1.0f), glm::vec3(3)));
    expectHit(16.5f, 0.5f, 30);
    expectHit(15.0f, 3.0f, 30);
    // The parent's earlier shift was replaced too, not multiplied with the scale, so the old place
    // must be empty.
    EXPECT_FALSE(down(5.2f, 20.2f));

    // Parent scale out, own matrix identity: the triangle lies at its modelled place in z = 0. The
    // flag has to reach the collider just as a move does.
    node->setIgnoresParentTransform(true);
    node->setLocalTransform(glm::mat4(1.0f)); // placed without the parent
    expectHit(0.5f, 0.2f, 0);
}

TEST_F(ColliderTest, theNearerMeshWinsWhateverTheSetOrder)
{
    const auto front
        = MeshData::create({ at({ 0, 0, 1 }), at({ 1, 0, 1 }), at({ 0, 1, 1 }) }, { 0, 1, 2 });
    // Builds the set both ways round, so an answer that depended on which mesh is tried first
    // would fail once.
    for (int order = 0; order < 2; ++order) {
        ColliderMesh collider(node.get(),
            order ? ColliderMesh::MeshSet { triangle(), front }
                  : ColliderMesh::MeshSet { front, triangle() },
            {});
        // The front triangle has local z = 1, world 11. From above it comes first; from below the
        // one at world 10 does, so the nearer mesh depends on the ray and not on the mesh.
        expectNear(*collider.rayCast({ 0.2f, 0.2f, 20 }, { 0, 0, -1 }), { 0.2f, 0.2f, 11 });
        expectNear(*collider.rayCast({ 0.2f, 0.2f, 0 }, { 0, 0, 1 }), { 0.2f, 0.2f, 10 });
    }
}

TEST_F(ColliderTest, anOccluderHidesOnlyWhenStrictlyNearer)
{
    // A ring-like plate with a ball inside: only the near side of the plate is pickable.
    const auto ball = StandardSphere::makeMesh(1, 0.5f);
    // The plate touches the top of the ball, local z = 0.5, so both are met at the same distance.
    const auto nearPlate = MeshData::create(
        { at({ -1, -1, 0.5f }), at({ 1, -1, 0.5f }), at({ 0, 1, 0.5f }) }, { 0, 1, 2 });
    const auto farPlate = MeshData::create(
        { at({ -1, -1, -0.6f }), at({ 1, -1, -0.6f }), at({ 0, 1, -0.6f }) }, { 0, 1, 2 });
    ColliderMesh nearSide(node.get(), nearPlate, ball);
    // From above the ball is met at world 10.5 and this plate at 9.4, so the ball hides it. From
    // below the plate at 9.4 comes before the ball's underside at 9.5.
    ColliderMesh farSide(node.get(), farPlate, ball);
    EXPECT_TRUE(nearSide.rayCast({ 0, 0, 20 }, { 0, 0, -1 })) << "equal distance: the mesh stands";
    EXPECT_FALSE(farSide.rayCast({ 0, 0, 20 }, { 0, 0, -1 })) << "the ball is in front";
    EXPECT_TRUE(farSide.rayCast({ 0, 0, 0 }, { 0, 0, 1 })) << "from below the plate is first";
}

TEST_F(ColliderTest, standardShapesAreMetExactly)
{
    ColliderMesh collider(node.get(), StandardSphere::makeMesh(1, 2), nullptr);
    // The coarse mesh's faces lie inside the sphere; the shape does not.
    expectNear(*collider.rayCast({ 0, 0, 20 }, { 0, 0, -1 }), { 0, 0, 12 });
    ColliderMesh box(node.get(), StandardBox::makeMesh({ 2, 2, 2 }), nullptr);
    // The box has edges of 2, so its top is at 10 + 1 = 11 and (0.9, 0.9) is still on it, close to
    // the edge.
    expectNear(*box.rayCast({ 0.9f, 0.9f, 20 }, { 0, 0, -1 }), { 0.9f, 0.9f, 11 });
}

TEST_F(ColliderTest, itNeedsA3DOwner)
{
    const auto plain = std::make_shared<NodeBase>();
    // Construction accepts such an owner; the error comes with the first ray, where the world
    // matrix is needed. The null owner below behaves the same with its own message.
    ColliderMesh flat(plain.get(), triangle(), nullptr);
    try {
        flat.rayCast({ 0, 0, 1 }, { 0, 0, -1 });
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(
            error.what(), "ColliderMesh has an owner, but it doesn't provide world matrix.");
    }
    ColliderMesh orphan(nullptr, triangle(), nullptr);
    try {
        orphan.rayCast({ 0, 0, 1 }, { 0, 0, -1 });
        FAIL();
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Can't use ColliderMesh component without owner.");
    }
    // Once added as a component it is found through the node's collider(), which is compared by
    // pointer.
    const auto attached = std::make_shared<ColliderMesh>(node.get(), triangle(), nullptr);
    node->addComponent(attached);
    EXPECT_EQ(node->collider(), attached);
}

// Polls until the background build is done. The limit of 30 seconds turns a build that hangs into
// a failed test instead of a stuck run.
bool becomesReady(const ColliderMesh &collider)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!collider.isReady() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked once more after the loop, so a build that finishes right at the deadline still counts.
    return collider.isReady();
}

TEST_F(ColliderTest, aBackgroundBuildNeverHoldsARayUp)
{
    using Build = ColliderMesh::eBuild;
    // Keeps the first build waiting until release(), so everything queued behind it stays unbuilt
    // for as long as the checks need.
    const auto blocking = std::make_shared<HeldMeshData>(triangle());
    ColliderMesh first(node.get(), { blocking }, {}, Build::InBackground);
    ColliderMesh collider(node.get(), { triangle() }, {}, Build::InBackground);
    const auto unwanted = std::make_shared<HeldMeshData>(triangle(), false);
    {
        // Destroyed at the end of this block, while its build still waits its turn.
        const ColliderMesh gone(node.get(), { unwanted }, {}, Build::InBackground);
    }
    // Queued after the destroyed collider: once this one is ready, the turn of the destroyed one
    // has passed, which makes the final count of reads conclusive.
    ColliderMesh last(node.get(), { triangle() }, {}, Build::InBackground);

    // Queued behind the held build: the rays meet the triangle's bounds, the square of (0, 0)
    // to (1, 1) at z = 10.
    EXPECT_FALSE(collider.isReady());
    expectNear(*collider.rayCast({ 0.2f, 0.2f, 20 }, { 0, 0, -1 }), { 0.2f, 0.2f, 10 });
    // (0.8, 0.8) lies in the square but beyond the long edge, as 1.6 > 1. The bounds answer with a
    // hit for now; after the build the same ray misses.
    expectNear(*collider.rayCast({ 0.8f, 0.8f, 20 }, { 0, 0, -1 }), { 0.8f, 0.8f, 10 });
    EXPECT_FALSE(collider.rayCast({ 3, 3, 20 }, { 0, 0, -1 }));
    EXPECT_FALSE(collider.rayCast({ 0.2f, 0.2f, 5 }, { 0, 0, -1 })) << "bounds behind the ray";

    // From here on the answers may change from bounds to triangles, so the precise checks wait for
    // isReady().
    blocking->release();
    ASSERT_TRUE(becomesReady(first));
    ASSERT_TRUE(becomesReady(collider));
    ASSERT_TRUE(becomesReady(last));
    expectNear(*collider.rayCast({ 0.2f, 0.2f, 20 }, { 0, 0, -1 }), { 0.2f, 0.2f, 10 });
    EXPECT_FALSE(collider.rayCast({ 0.8f, 0.8f, 20 }, { 0, 0, -1 })) << "beside the triangle";
    EXPECT_EQ(unwanted->reads(), 0) << "the build of a collider gone before its turn ran";
}

// A loop over every triangle of every mesh with the same two-sided test, occluders applied, in
// world space: what the collider must agree with.
class BruteForce
{
public:
    BruteForce(const ColliderMesh::MeshSet &meshes, const ColliderMesh::MeshSet &occluders)
        : m_meshes(testers(meshes))
        , m_occluders(testers(occluders))
    { }

    std::optional<glm::vec3> rayCast(
        const glm::mat4 &world, const glm::vec3 &origin, const glm::vec3 &direction) const
    {
        const glm::mat4 toLocal = glm::inverse(world);
        const glm::vec3 localOrigin = glm::vec3(toLocal * glm::vec4(origin, 1.0f));
        // With w = 0 the translation drops out. The direction is not normalised, so distances from
        // all meshes share one unit and can be compared directly.
        const glm::vec3 localDirection = glm::vec3(toLocal * glm::vec4(direction, 0.0f));
        // Nearest hit over a whole set, brought back to world space; empty if nothing is met.
        const auto nearest = [&](const Testers &set) -> std::optional<glm::vec3> {
            float best = FLT_MAX;
            std::optional<glm::vec3> point;
            for (const auto &[mesh, tester] : set) {
                const auto &i = mesh->indices();
                // Written as t + 2 < size so that an incomplete last triple is skipped and an
                // empty list can't wrap the unsigned arithmetic.
                for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
                    const auto hit = tester->intersectTriangle(
                        i[t], i[t + 1], i[t + 2], localOrigin, localDirection);
                    if (hit.hit && hit.distance < best) {
                        best = hit.distance;
                        point = hit.point;
                    }
                }
            }
            if (!point)
                return std::nullopt;
            return glm::vec3(world * glm::vec4(*point, 1.0f));
        };
        const auto hit = nearest(m_meshes);
        if (!hit || m_occluders.empty())
            return hit;
        // Compares squared world distances. The test is strict, so a cover at the same distance
        // leaves the hit standing, which is the collider's rule too.
        const auto cover = nearest(m_occluders);
        if (cover
            && glm::dot(*hit - origin, *hit - origin) > glm::dot(*cover - origin, *cover - origin))
            return std::nullopt;
        return hit;
    }

private:
    // Only their triangle test is used, never their hierarchy.
    using Testers = std::vector<std::pair<MeshDataConstPtr, std::shared_ptr<MeshRaycaster>>>;

    // Pairs each mesh with its tester: the loop reads the indices from the mesh, and the shared
    // pointer keeps it alive.
    static Testers testers(const ColliderMesh::MeshSet &meshes)
    {
        Testers result;
        for (const auto &mesh : meshes)
            result.emplace_back(
                mesh, std::make_shared<MeshRaycaster>(mesh->vertices(), mesh->indices()));
        return result;
    }

    Testers m_meshes;
    Testers m_occluders;
};

// The posed meshes of the built-in pizza box sample, folded by the engine.
ColliderMesh::MeshSet pizzaBoxMeshes()
{
    auto drawing = std::make_shared<const quorvel::DieDrawing>(
        foldtest::loadLayout(":/samples/30x30 Pizza Box.json"));
    quorvel::FoldingParameters parameters;
    parameters.thickness = 4.535;
    // Runs the real engine, so the panels have the shapes and triangle layouts that picking meets
    // in use.
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    const auto posed = dielines::transformSnapshot(engine->snapshot(), glm::mat4(1.0f), 1.0f);
    ColliderMesh::MeshSet meshes;
    // One mesh per geometry, so this case also covers a set with several meshes.
    for (const auto &geometry : posed->geometries)
        meshes.insert(MeshData::create(geometry->vertices, geometry->indices));
    return meshes;
}

// A copy of the mesh with degenerate triangles added: a repeated corner and a collinear one.
MeshDataConstPtr withDegenerateTriangles(const MeshDataConstPtr &mesh)
{
    // `auto` copies both arrays, so the caller's mesh stays as it was.
    auto vertices = mesh->vertices();
    auto indices = mesh->indices();
    // Taken before anything is appended, so the loop does not walk into the triangles it adds.
    const std::size_t count = indices.size() / 3;
    for (std::size_t t = 0; t < count; t += 7) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1];
        const auto middle = std::uint32_t(vertices.size());
        // The midpoint of the edge a-b: the triangle a, middle, b has three different corners but
        // no area, while a, a, b repeats one. Neither may change any answer.
        vertices.push_back(at((vertices[a].position + vertices[b].position) * 0.5f));
        indices.insert(indices.end(), { a, a, b, a, middle, b });
    }
    return MeshData::create(vertices, indices);
}

// A square of 100 in a tilted plane, triangulated as a fan from one corner: long slivers, as
// the fold engine makes of panels with windows.
MeshDataConstPtr sliverFan()
{
    // The tilt turns the plane away from the axes, which makes the box around a long thin triangle
    // mostly empty.
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(1, 0.4f, 0.2f));
    const auto point
        = [&](float x, float y) { return at(glm::vec3(tilt * glm::vec4(x, y, 0.0f, 1.0f))); };
    // Vertex 0 is the corner that all triangles of the fan share.
    std::vector<quorvel::Vertex> vertices { point(0, 0) };
    std::vector<std::uint32_t> indices;
    constexpr int kSteps = 40;
    for (int i = 0; i <= kSteps; ++i)
        vertices.push_back(point(100.0f * float(i) / kSteps, 100.0f));
    // Starts one step below the corner (100, 100), which the first loop has already added; a
    // repeat would make a triangle without area. In all 1 + 41 + 40 = 82 vertices and 80
    // triangles.
    for (int i = kSteps - 1; i >= 0; --i)
        vertices.push_back(point(100.0f, 100.0f * float(i) / kSteps));
    for (std::uint32_t k = 1; k + 1 < std::uint32_t(vertices.size()); ++k)
        indices.insert(indices.end(), { 0, k, k + 1 });
    return MeshData::create(vertices, indices);
}

TEST(MeshRaycasterTest, sliversAreCutIntoPiecesWithTightBoxes)
{
    const auto fan = sliverFan();
    const MeshRaycaster caster(fan->vertices(), fan->indices());
    const std::size_t triangles = fan->indices().size() / 3;
    // For the 80 triangles this asks for more than 100 references: at least a quarter more pieces
    // than triangles shows that slivers were cut.
    EXPECT_GT(caster.references().size(), triangles + triangles / 4);
    // Every triangle is still referenced.
    std::vector<bool> referenced(triangles, false);
    // Several pieces may name the same triangle; marking by triangle index checks coverage,
    // whatever the number of pieces.
    for (const auto &reference : caster.references())
        referenced[reference.triangle] = true;
    EXPECT_TRUE(std::all_of(referenced.begin(), referenced.end(), [](bool b) { return b; }));
}

enum class eMesh { Sphere, PizzaBox, SliverFan };

// One scene for the comparison: which mesh, whether its owner has a transform, and whether a ball
// can hide it.
struct AgreementCase
{
    const char *what;
    eMesh mesh;
    bool moved;
    bool occluder;
};

void PrintTo(const AgreementCase &c, std::ostream *out) { *out << c.what; }

class PickingAgreementTest : public testing::TestWithParam<AgreementCase>
{
};

TEST_P(PickingAgreementTest, seededRaysMatchTheLoopOverEveryTriangle)
{
    const AgreementCase &c = GetParam();
    ColliderMesh::MeshSet meshes;
    switch (c.mesh) {
    case eMesh::PizzaBox:
        for (const auto &mesh : pizzaBoxMeshes())
            meshes.insert(withDegenerateTriangles(mesh));
        break;
    case eMesh::Sphere: {
        const auto sphere = StandardSphere::makeMesh(3, 10.0f);
        // Rebuilt from its arrays as a plain mesh: a standard sphere would be met as an exact
        // shape, and the loop over triangles would rightly disagree. The occluding ball is rebuilt
        // for the same reason.
        meshes.insert(
            withDegenerateTriangles(MeshData::create(sphere->vertices(), sphere->indices())));
        break;
    }
    case eMesh::SliverFan:
        meshes.insert(withDegenerateTriangles(sliverFan()));
        break;
    }
    ColliderMesh::MeshSet occluders;
    if (c.occluder) {
        // Radius 6 around the owner's origin, inside the sphere of 10, so it hides the far side
        // but not the part a ray meets first from outside.
        const auto ball = StandardSphere::makeMesh(2, 6.0f);
        occluders.insert(MeshData::create(ball->vertices(), ball->indices()));
    }
    SceneWithRoot world;
    const auto owner = makeNode();
    if (c.moved) {
        // Rotation with unequal scale changes lengths by direction, which would expose distances
        // compared in the wrong space or a wrongly transformed direction.
        owner->setLocalTransform(glm::scale(
            glm::rotate(glm::translate(glm::mat4(1.0f), { 5, -3, 7 }), 0.8f, glm::vec3(1, 2, 0.5f)),
            glm::vec3(1.5f, 0.7f, 1.2f)));
    }
    world.root->addChild(owner);
    ColliderMesh collider(owner.get(), meshes, occluders);
    // Gets the very same sets as the collider, so any difference comes from the search and not
    // from the input.
    const BruteForce bruteForce(meshes, occluders);

    // Kept in world space, because the rays are made and cast there.
    AABB bounds;
    std::vector<glm::vec3> surface;
    for (const auto &mesh : meshes) {
        for (const auto &v : mesh->vertices())
            bounds.extend(glm::vec3(owner->worldTransform() * glm::vec4(v.position, 1.0f)));
        const auto &i = mesh->indices();
        for (std::size_t t = 0; t + 2 < i.size(); t += 97) {
            const glm::vec3 centre
                = (mesh->vertices()[i[t]].position + mesh->vertices()[i[t + 1]].position
                      + mesh->vertices()[i[t + 2]].position)
                / 3.0f;
            surface.push_back(glm::vec3(owner->worldTransform() * glm::vec4(centre, 1.0f)));
        }
    }
    // A fixed seed repeats the same rays on each run, so a reported ray number can be followed up.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Random point in the bounds, widened by `grow` times the size on each side: for an extent of
    // 0 to 10 and grow 0.5 it ranges from -5 to 15, and grow 0 stays within the box.
    const auto inBox = [&](float grow) {
        const glm::vec3 size = bounds.max() - bounds.min();
        return bounds.min() - size * grow
            + glm::vec3(unit(random), unit(random), unit(random)) * size * (1 + 2 * grow);
    };
    // Draws from the cube of -1 to 1 and keeps lengths between 0.1 and 1. Dropping the corners
    // avoids favouring the diagonals, and the lower limit keeps normalize() away from near-zero
    // vectors.
    const auto anyDirection = [&] {
        glm::vec3 d;
        do {
            d = glm::vec3(unit(random), unit(random), unit(random)) * 2.0f - 1.0f;
        } while (glm::length(d) < 0.1f || glm::length(d) > 1.0f);
        return glm::normalize(d);
    };

    int hits = 0, misses = 0;
    for (int ray = 0; ray < 3000; ++ray) {
        glm::vec3 origin, direction;
        // The three kinds of ray take turns, so each gets a third of the 3000.
        switch (ray % 3) {
        case 0: // from outside towards a point inside
            origin = inBox(1.0f);
            // The target lies within the unwidened bounds, which makes hits likely for this kind.
            direction = glm::normalize(inBox(0.0f) - origin);
            break;
        case 1: // anywhere, any way
            origin = inBox(0.5f);
            direction = anyDirection();
            break;
        default: // starting on a surface
            origin = surface[std::size_t(ray) % surface.size()];
            direction = anyDirection();
            break;
        }
        // Directions almost parallel to a world axis plane are left out and count neither as hit
        // nor as miss.
        if (glm::any(glm::lessThan(glm::abs(direction), glm::vec3(1e-6f))))
            continue;
        const auto expected = bruteForce.rayCast(owner->worldTransform(), origin, direction);
        const auto actual = collider.rayCast(origin, direction);
        // Stops at the first disagreement; the values below are dereferenced only after both sides
        // agree that there is a hit.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << "ray " << ray;
        if (!actual) {
            ++misses;
            continue;
        }
        ++hits;
        // Float error grows with the coordinates, so the tolerance follows the diagonal of the
        // bounds: 1e-5 for small scenes, 1e-3 for a diagonal of 100.
        const float scale = std::max(1.0f, glm::length(bounds.max() - bounds.min()));
        expectNear(*actual, *expected, 1e-5f * scale);
        EXPECT_NEAR(glm::length(*actual - origin), glm::length(*expected - origin), 1e-5f * scale);
    }
    // Agreement on nothing but misses would prove little, so both outcomes must have turned up in
    // number.
    EXPECT_GT(hits, 500);
    EXPECT_GT(misses, 100);
}

// The sphere gives many even triangles, the pizza box several separate meshes, the fan triangles
// that are cut into pieces. The moved cases add the owner's transform and the occluder cases the
// second search.
INSTANTIATE_TEST_SUITE_P(Meshes, PickingAgreementTest,
    testing::Values(AgreementCase { "sphere arrays", eMesh::Sphere, false, false },
        AgreementCase { "sphere arrays moved", eMesh::Sphere, true, false },
        AgreementCase { "sphere arrays with occluder", eMesh::Sphere, true, true },
        AgreementCase { "pizza box", eMesh::PizzaBox, false, false },
        AgreementCase { "pizza box moved", eMesh::PizzaBox, true, false },
        AgreementCase { "pizza box with occluder", eMesh::PizzaBox, false, true },
        AgreementCase { "sliver fan", eMesh::SliverFan, false, false },
        AgreementCase { "sliver fan moved", eMesh::SliverFan, true, false }),
    qv::test::NameFromWhat());

} // namespace
