// The export mesh: triangles without area dropped, every triangle wound the fold engine's way
// about its normals, unit normals, unused vertices gone with their skin.
#include "app/exporter/ExportMesh.h"
#include "app/exporter/pdf3d/SplitByUV.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using app::exporter::cleanTriangles;

quorvel::Vertex vertex(glm::vec3 position, glm::vec3 normal = { 0, 0, 1 }, glm::vec2 uv = {})
{
    return { position, normal, uv };
}

// Four vertices of a unit square in z = 0, normals up; the engine winds (0, 2, 1) and
// (1, 2, 3): clockwise seen from above.
quorvel::Geometry square()
{
    quorvel::Geometry g;
    g.vertices = { vertex({ 0, 0, 0 }, { 0, 0, 1 }, { 0, 0 }),
        vertex({ 1, 0, 0 }, { 0, 0, 1 }, { 1, 0 }), vertex({ 0, 1, 0 }, { 0, 0, 1 }, { 0, 1 }),
        vertex({ 1, 1, 0 }, { 0, 0, 1 }, { 1, 1 }) };
    g.indices = { 0, 2, 1, 1, 2, 3 };
    return g;
}

struct sCleanCase
{
    const char *what;
    std::vector<std::uint32_t> indices; // over the square's four vertices and `extra`
    std::vector<quorvel::Vertex> extra;
    std::vector<std::uint32_t> kept; // indices after cleaning
    std::size_t vertices; // left after cleaning
};

void PrintTo(const sCleanCase &c, std::ostream *out) { *out << c.what; }

class ExportMeshTest : public ::testing::TestWithParam<sCleanCase>
{
};

TEST_P(ExportMeshTest, KeepsOnlyTrianglesWithAreaWoundTheEngineWay)
{
    const sCleanCase &c = GetParam();
    quorvel::Geometry g = square();
    g.vertices.insert(g.vertices.end(), c.extra.begin(), c.extra.end());
    g.indices = c.indices;
    const quorvel::Geometry cleaned = app::exporter::exportGeometry(g);
    EXPECT_EQ(cleaned.indices, c.kept);
    EXPECT_EQ(cleaned.vertices.size(), c.vertices);
}

INSTANTIATE_TEST_SUITE_P(Meshes, ExportMeshTest,
    ::testing::Values(
        sCleanCase { "clean square", { 0, 2, 1, 1, 2, 3 }, {}, { 0, 2, 1, 1, 2, 3 }, 4 },
        sCleanCase { "wound the other way", { 0, 1, 2, 1, 2, 3 }, {}, { 0, 2, 1, 1, 2, 3 }, 4 },
        // A triangle along the square's edge (vertex 4 on it) and one naming a vertex twice.
        sCleanCase { "collapsed", { 0, 2, 1, 0, 4, 1, 1, 1, 3 }, { vertex({ 0.5f, 0, 0 }) },
            { 0, 2, 1 }, 3 },
        sCleanCase { "sliver a millionth high", { 0, 4, 1, 1, 2, 3 },
            { vertex({ 0.5f, 1e-7f, 0 }) }, { 0, 1, 2 }, 3 },
        sCleanCase { "missing vertex", { 0, 2, 9, 1, 2, 3 }, {}, { 0, 1, 2 }, 3 },
        sCleanCase { "nothing left", { 0, 0, 0 }, {}, {}, 0 }),
    qv::test::NameFromWhat());

TEST(ExportMesh, NormalsBecomeUnitAndSkinFollowsItsVertices)
{
    quorvel::Geometry g = square();
    g.vertices[0].normal = { 0, 0, 2 };
    g.vertices[1].normal = { 0, 0.1f, 0.99f }; // about 1 % short, as clipping leaves them
    g.vertices[3].normal = { 0, 0, 0 }; // takes its first triangle's direction
    g.vertices.push_back(vertex({ 5, 5, 0 })); // used by nothing
    for (std::uint16_t i = 0; i < 5; ++i)
        g.skin.push_back({ { i, 0, 0, 0 }, { 1, 0, 0, 0 } });
    g.indices = { 0, 2, 1, 1, 2, 3 };
    const quorvel::Geometry cleaned = app::exporter::exportGeometry(g);
    ASSERT_EQ(cleaned.vertices.size(), 4u);
    for (const auto &v : cleaned.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-6f);
    EXPECT_EQ(cleaned.vertices[3].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(cleaned.vertices[1].uv, glm::vec2(1, 0));
    ASSERT_EQ(cleaned.skin.size(), 4u);
    EXPECT_EQ(cleaned.skin[3].bones[0], 3);

    // A not finite position stays, so the writers refuse it.
    g.vertices[0].position.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(app::exporter::exportGeometry(g).vertices[0].position.x));
}

// In the rest pose of a skinned mesh, the flat sheet, a band along a crease has no width yet:
// its triangles are kept when their corners follow different bones, and wound by how they lie
// once folded; a triangle whose corners all follow one bone stays flat in every pose.
TEST(ExportMesh, KeepsTheBandsAlongCreasesOfASkinnedMesh)
{
    quorvel::Geometry rest;
    // Vertices 0 and 1 on bone 0, vertex 2 on bone 1, vertex 3 on bone 0: all on one line.
    for (int i = 0; i < 4; ++i)
        rest.vertices.push_back(vertex({ float(i), 0, 0 }));
    rest.skin = { { { 0, 0, 0, 0 }, { 1, 0, 0, 0 } }, { { 0, 0, 0, 0 }, { 1, 0, 0, 0 } },
        { { 1, 0, 0, 0 }, { 1, 0, 0, 0 } }, { { 0, 7, 0, 0 }, { 1, 0, 0, 0 } } };
    rest.indices = { 0, 1, 2, 0, 1, 3 };
    // Folded, vertex 2 has risen: (0, 2, 1) is the engine's way about normals up.
    quorvel::Geometry folded = rest;
    folded.vertices[2].position = { 2, 1, 0 };
    const quorvel::Geometry cleaned = app::exporter::exportGeometry(rest, &folded);
    EXPECT_EQ(cleaned.indices, (std::vector<std::uint32_t> { 0, 2, 1 }));
    EXPECT_EQ(cleaned.vertices.size(), 3u);
    EXPECT_EQ(cleaned.skin.size(), 3u);
    // Without a skin the same triangles are flat for good.
    rest.skin.clear();
    EXPECT_TRUE(app::exporter::exportGeometry(rest).indices.empty());
}

TEST(ExportMesh, CleansTheTilesOfTheU3dExportToo)
{
    std::vector<SplitByUV::Vertex> vertices { { { 0, 0, 0 }, { 0, 0, 3 }, {} },
        { { 1, 0, 0 }, { 0, 0, 3 }, {} }, { { 2, 0, 0 }, { 0, 0, 3 }, {} },
        { { 0, 1, 0 }, { 0, 0, 3 }, {} } };
    std::vector<std::uint32_t> indices { 0, 1, 2, 0, 1, 3 };
    cleanTriangles(vertices, indices);
    EXPECT_EQ(indices, (std::vector<std::uint32_t> { 0, 2, 1 }));
    EXPECT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[2].normal, glm::vec3(0, 0, 1));
}

} // namespace
