// The standard primitives: vertex and index counts, the first vertices of each builder, the
// winding, and the analytic ray tests.
#include "app/renderer/core/AABB.h"
#include "app/renderer/scene/StandardShapes.h"

#include "tests/app/renderer/scene/SceneTestKit.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>

using namespace app::renderer;

namespace {

using qv::test::expectNear;

constexpr float kPi = 3.1415927f;

// Every triangle turns clockwise when seen from the side its first corner's normal faces.
void expectClockwiseFromOutside(const MeshData &mesh)
{
    const auto &v = mesh.vertices();
    const auto &i = mesh.indices();
    // Reads three indices at a time without a bounds check, so the caller has to make sure first
    // that the indices fit the vertices.
    for (std::size_t t = 0; t < i.size(); t += 3) {
        const glm::vec3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        // The sum serves as the outward direction. Its length does not matter, because just the
        // sign of the product below is tested.
        const glm::vec3 n = v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal;
        // The cross product points at a viewer who sees the corners run counterclockwise, so
        // clockwise from outside means a negative product. The lower face of a 1 x 2 x 3 box
        // starts with corners (-0.5, 1), (-0.5, -1), (0.5, -1) at z = -1.5: turn is (0, 0, 2),
        // against the outward -z.
        const glm::vec3 turn = glm::cross(b - a, c - a);
        // The length is twice the triangle's area. With no area the product would be about zero
        // and fail the strict comparison below.
        if (glm::length(turn) < 1e-7f)
            continue; // degenerate rim triangles of a cone's apex
        EXPECT_LT(glm::dot(turn, n), 0.0f) << "triangle " << t / 3;
    }
}

struct CountCase
{
    // Besides labelling the case, the text steers the test: a name that begins with "sector" skips
    // the winding check.
    const char *what;
    // A function rather than a finished mesh, so that the builder runs inside the test and not
    // while the cases are being registered.
    std::function<MeshDataPtr()> make;
    std::size_t vertices;
    std::size_t indices;
    int kind;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const CountCase &c, std::ostream *out) { *out << c.what; }

class PrimitiveCountTest : public testing::TestWithParam<CountCase>
{
};

TEST_P(PrimitiveCountTest, buildsTheExpectedMesh)
{
    const MeshDataPtr mesh = GetParam().make();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices().size(), GetParam().vertices);
    EXPECT_EQ(mesh->indices().size(), GetParam().indices);
    EXPECT_EQ(mesh->kind(), GetParam().kind);
    // Exactly the meshes of a kind other than Arbitrary carry an analytic shape, the one the ray
    // tests below use.
    EXPECT_EQ(mesh->standardGeometry() != nullptr, GetParam().kind != int(eMeshShape::Arbitrary));
    // An assertion that ends the test, because the winding check would otherwise read past the
    // vertices.
    for (const std::uint32_t index : mesh->indices())
        ASSERT_LT(index, mesh->vertices().size());
    // A sector is a flat fan that turns about its normal with the angle.
    if (std::string(GetParam().what).rfind("sector", 0) != 0)
        expectClockwiseFromOutside(*mesh);
}

// Sphere levels of 1 and below all give 80 triangles, and each further level four times as many:
// 320, then 1280. A cone takes 12 indices per segment, 6 for the side and 3 for each disc, so the
// 36 for one segment show that it is raised to three. A top radius of 0 drops the top disc, 4 * 3
// = 12 indices fewer. A full ring of 4 by 3 has 5 * 4 = 20 vertices, since the seams are doubled,
// and 4 * 3 * 6 = 72 indices.
INSTANTIATE_TEST_SUITE_P(Builders, PrimitiveCountTest,
    testing::Values(CountCase { "sphere no subdivision",
                        [] { return StandardSphere::makeMesh(0, 1); }, 72, 240, 1 },
        CountCase { "sphere one", [] { return StandardSphere::makeMesh(1, 1); }, 72, 240, 1 },
        CountCase { "sphere negative", [] { return StandardSphere::makeMesh(-4, 1); }, 72, 240, 1 },
        CountCase { "sphere two", [] { return StandardSphere::makeMesh(2, 1); }, 312, 960, 1 },
        CountCase { "sphere three", [] { return StandardSphere::makeMesh(3, 1); }, 1272, 3840, 1 },
        CountCase { "box",
            [] {
                // Four vertices for each of six faces, so that every face has its own normals, and
                // two triangles per face.
                return StandardBox::makeMesh({ 1, 2, 3 });
            },
            24, 36, 0 },
        CountCase { "truncated cone", [] { return StandardTruncatedCone::makeMesh(4, 2, 1, 0.5f); },
            22, 48, 2 },
        CountCase { "cone one segment",
            [] { return StandardTruncatedCone::makeMesh(1, 2, 1, 0.5f); }, 18, 36, 2 },
        CountCase { "cone without top", [] { return StandardTruncatedCone::makeMesh(4, 2, 1, 0); },
            16, 36, 2 },
        CountCase {
            "full ring", [] { return makeRingMesh(4, 3, 2, 0.5f, 0, 6.2831855f); }, 20, 72, 3 },
        CountCase { "open ring", [] { return makeRingMesh(3, 3, 2, 0.5f, 0, 1.5f); }, 26, 72, 3 },
        CountCase { "ring raised counts",
            [] { return makeRingMesh(0, -1, 2, 0.5f, 0, 6.2831855f); }, 16, 54, 3 },
        CountCase { "sector",
            [] {
                // Eight segments make a full circle, so a step is pi / 4, about 0.785. A sweep of
                // 1 takes one whole step and a shorter one: the centre, three rim points and two
                // triangles.
                return makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 8, 0, 1);
            },
            4, 6, 3 },
        CountCase { "sector zero segments",
            [] {
                // The sweep of 1 fits into a single step here, which leaves the centre, two rim
                // points and one triangle.
                return makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 0, 0, 1);
            },
            3, 3, 3 },
        CountCase { "sector negative segments",
            [] {
                // A sweep of 3 still needs two triangles, so even a negative count yields a step
                // shorter than 3 radians.
                return makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, -5, 0, 3);
            },
            4, 6, 3 }),
    qv::test::NameFromWhat());

TEST(Primitives, theSphereKeepsTheBoxOfItsRadius)
{
    const auto sphere = StandardSphere::makeMesh(1, 2.0f);
    EXPECT_EQ(sphere->bounds()->min(), glm::vec3(-2));
    EXPECT_EQ(sphere->bounds()->max(), glm::vec3(2));
    for (const quorvel::Vertex &v : sphere->vertices()) {
        // Positions get a tolerance, while the bounds above must match the radius exactly.
        EXPECT_NEAR(glm::length(v.position), 2.0f, 1e-5f);
        expectNear(v.normal, v.position / 2.0f);
    }
}

TEST(Primitives, theBoxStartsWithItsLowerFace)
{
    const auto box = StandardBox::makeMesh({ 1, 2, 3 });
    // The sizes are full extents centred on the origin, so 1, 2, 3 become 0.5, 1, 1.5 to each
    // side. "Lower" means the face at minimum z.
    expectNear(box->vertices()[0].position, { 0.5f, -1, -1.5f });
    expectNear(box->vertices()[1].position, { -0.5f, -1, -1.5f });
    expectNear(box->vertices()[2].position, { -0.5f, 1, -1.5f });
    expectNear(box->vertices()[3].position, { 0.5f, 1, -1.5f });
    // The two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(std::vector<std::uint32_t>(box->indices().begin(), box->indices().begin() + 6),
        (std::vector<std::uint32_t> { 2, 1, 0, 3, 2, 0 }));
    EXPECT_EQ(box->bounds()->min(), glm::vec3(-0.5f, -1, -1.5f));
}

TEST(Primitives, ringCapsFaceAwayAlongTheArc)
{
    const auto ring = makeRingMesh(3, 3, 2, 0.5f, 0, 1.5f);
    // The tube's (3 + 1) * (3 + 1) vertices come first, then the two end caps with five vertices
    // each, 26 in all.
    const std::size_t firstCap = 4 * 4;
    // The arc leaves angle 0 towards +z, so the start cap faces back along -z. The end cap five
    // vertices on faces forwards, along the arc's tangent at 1.5.
    expectNear(ring->vertices()[firstCap].normal, { 0, 0, -1 });
    expectNear(ring->vertices()[firstCap + 5].normal, { -std::sin(1.5f), 0, std::cos(1.5f) });
}

TEST(Primitives, sectorsRunFromStartToEnd)
{
    const auto sector = makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 8, 0, 1);
    ASSERT_TRUE(sector);
    // Vertex 0 is the fan's centre. Its normal is the cross product of the two axes, x cross z =
    // -y.
    expectNear(sector->vertices()[0].normal, { 0, -1, 0 });
    expectNear(sector->vertices()[1].position, { 1, 0, 0 });
    expectNear(sector->vertices()[2].position, { std::cos(kPi / 4), 0, std::sin(kPi / 4) });
    expectNear(sector->vertices()[3].position, { std::cos(1.0f), 0, std::sin(1.0f) });
    EXPECT_EQ(sector->indices(), (std::vector<std::uint32_t> { 0, 1, 2, 0, 2, 3 }));

    // An end below the start steps downwards: 0.5, then 0.5 - 0.785 = -0.285. Another whole step
    // would pass -1, so the last rim point is set on the end angle itself.
    const auto backwards = makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 8, 0.5f, -1);
    ASSERT_EQ(backwards->vertices().size(), 4u);
    expectNear(backwards->vertices()[2].position,
        { std::cos(0.5f - kPi / 4), 0, std::sin(0.5f - kPi / 4) });
    expectNear(backwards->vertices()[3].position, { std::cos(-1.0f), 0, std::sin(-1.0f) });

    // A sweep of zero gives a null pointer rather than an empty mesh, whatever the angle, so
    // callers have to check the result.
    EXPECT_EQ(makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 8, 0.5f, 0.5f), nullptr);
    EXPECT_EQ(makeSectorMesh({ 1, 0, 0 }, { 0, 0, 1 }, 8, 0, 0), nullptr);
}

struct RayCase
{
    const char *what;
    std::function<MeshDataPtr()> make;
    glm::vec3 origin;
    glm::vec3 direction;
    // Empty when the ray is expected to miss.
    std::optional<glm::vec3> hit;
};

void PrintTo(const RayCase &c, std::ostream *out) { *out << c.what; }

class ShapeRayTest : public testing::TestWithParam<RayCase>
{
};

TEST_P(ShapeRayTest, meetsTheExactShape)
{
    const auto shape = GetParam().make()->standardGeometry();
    const auto hit = shape->intersectRay(GetParam().origin, GetParam().direction);
    // Stops the test on a mismatch, since the comparison below would otherwise dereference an
    // empty expected hit.
    ASSERT_EQ(hit.has_value(), GetParam().hit.has_value());
    if (hit)
        expectNear(*hit, *GetParam().hit);
}

const auto sphere2 = [] { return StandardSphere::makeMesh(1, 2); };
const auto box123 = [] { return StandardBox::makeMesh({ 1, 2, 3 }); };
// Height 2 about the origin, radius 1 at y = -1 and 0.5 at y = 1, so the radius at height y is
// 0.75 - 0.25 y.
const auto cone = [] { return StandardTruncatedCone::makeMesh(8, 2, 1, 0.5f); };

// Directions need not have unit length: (0, 0, 10) from z = -5 still meets the sphere at z = -2. A
// ray from inside reports where it leaves, a zero direction hits nothing, and a ray running within
// a box face counts as a hit. Down onto the cone, x = 0.2 lies within the top disc and stops at y
// = 1, while x = 0.8 passes it and meets the side where 0.75 - 0.25 y = 0.8, at y = -0.2.
INSTANTIATE_TEST_SUITE_P(Rays, ShapeRayTest,
    testing::Values(
        RayCase { "sphere entry", sphere2, { 0, 0, -5 }, { 0, 0, 10 }, glm::vec3(0, 0, -2) },
        RayCase { "sphere from the centre", sphere2, { 0, 0, 0 }, { 0, 0, 1 }, glm::vec3(0, 0, 2) },
        RayCase { "sphere pointing away", sphere2, { 0, 0, -5 }, { 0, 0, -1 }, std::nullopt },
        RayCase { "sphere beside", sphere2, { 3, 0, -5 }, { 0, 0, 1 }, std::nullopt },
        RayCase { "sphere zero direction", sphere2, { 0, 0, -5 }, { 0, 0, 0 }, std::nullopt },
        RayCase { "box entry", box123, { 0, 0, -5 }, { 0, 0, 2 }, glm::vec3(0, 0, -1.5f) },
        RayCase { "box from the centre", box123, { 0, 0, 0 }, { 1, 0, 0 }, glm::vec3(0.5f, 0, 0) },
        RayCase { "box miss", box123, { 5, 0, -5 }, { 0, 0, 1 }, std::nullopt },
        RayCase { "box behind", box123, { 0, 0, 5 }, { 0, 0, 1 }, std::nullopt },
        RayCase {
            "box grazing a face", box123, { 0.5f, 0, -5 }, { 0, 0, 1 }, glm::vec3(0.5f, 0, -1.5f) },
        RayCase { "box from inside along a face", box123, { 0.5f, 0, 0 }, { 0, 0, 1 },
            glm::vec3(0.5f, 0, 1.5f) },
        RayCase { "cone side", cone, { 0, 0, -5 }, { 0, 0, 1 }, glm::vec3(0, 0, -0.75f) },
        RayCase { "cone top disc", cone, { 0.2f, 5, 0 }, { 0, -1, 0 }, glm::vec3(0.2f, 1, 0) },
        RayCase { "cone side below the top", cone, { 0.8f, 5, 0 }, { 0, -1, 0 },
            glm::vec3(0.8f, -0.2f, 0) },
        RayCase { "cone along the axis from below", cone, { 0, -5, 0 }, { 0, 1, 0 },
            glm::vec3(0, -1, 0) },
        RayCase { "cone miss", cone, { 3, 0, -5 }, { 0, 0, 1 }, std::nullopt }),
    qv::test::NameFromWhat());

} // namespace
