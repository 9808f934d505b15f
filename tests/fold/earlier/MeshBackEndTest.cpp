#include "fold/earlier/creaseBends.h"
#include "fold/earlier/finishGeometry.h"
#include "fold/earlier/meshEdges.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using quorvel::sMesh;
using quorvel::sVertex;

sVertex vertex(glm::vec3 position, glm::vec3 normal, glm::dvec2 flatEdgeNormal = { 1.0, 0.0 })
{
    sVertex v;
    v.position = position;
    v.normal = normal;
    v.uv = { position.x / 200.0f, position.y / 200.0f };
    v.flatEdgeNormal = flatEdgeNormal;
    return v;
}

// A square panel of side 100 pt facing +z, its two triangles clockwise seen from the front.
// Each corner carries the flat normal of the outline edge the band chain ends there.
sMesh squarePanel(float side = 100.0f)
{
    sMesh mesh;
    const glm::vec3 up(0.0f, 0.0f, 1.0f);
    mesh.vertices = { vertex({ 0, 0, 0 }, up, { 0.0, -1.0 }),
        vertex({ side, 0, 0 }, up, { 1.0, 0.0 }), vertex({ side, side, 0 }, up, { 0.0, 1.0 }),
        vertex({ 0, side, 0 }, up, { -1.0, 0.0 }) };
    mesh.indices = { 0, 3, 2, 0, 2, 1 };
    return mesh;
}

// The square beside a second square panel, meshed with its own vertices, turned by 90 degrees
// about their shared edge x = 100: the second panel stands up (z 0 to 100) with the normal
// `standing`.
sMesh foldedPair(glm::vec3 standing)
{
    sMesh mesh = squarePanel();
    const auto b = std::uint32_t(mesh.vertices.size());
    mesh.vertices.push_back(vertex({ 100, 0, 0 }, standing));
    mesh.vertices.push_back(vertex({ 100, 0, 100 }, standing));
    mesh.vertices.push_back(vertex({ 100, 100, 100 }, standing));
    mesh.vertices.push_back(vertex({ 100, 100, 0 }, standing));
    // Wound as in the flat sheet, like the first panel.
    mesh.indices.insert(mesh.indices.end(), { b, b + 3, b + 2, b, b + 2, b + 1 });
    return mesh;
}

// Every u at the start of a band quad, and the last quad's end u.
std::vector<float> bandCornerU(const sMesh &band, std::size_t quads)
{
    std::vector<float> u;
    for (std::size_t q = 0; q < quads; ++q)
        u.push_back(band.vertices[4 * q].uv.x);
    u.push_back(band.vertices[4 * quads - 1].uv.x);
    return u;
}

TEST(MeshBackEnd, withoutThicknessTheBackMirrorsTheFrontAndThereIsNoBand)
{
    for (float thickness : { 0.0f, -1.0f }) {
        const sMesh generated = squarePanel();
        sMesh front, back, band;
        quorvel::finishGeometry(front, back, band, generated, 0, thickness);
        EXPECT_TRUE(band.vertices.empty() && band.indices.empty());
        ASSERT_EQ(front.vertices.size(), generated.vertices.size());
        EXPECT_EQ(front.indices, generated.indices);
        EXPECT_EQ(back.indices, (std::vector<std::uint32_t> { 2, 3, 0, 1, 2, 0 }));
        for (std::size_t i = 0; i < generated.vertices.size(); ++i) {
            EXPECT_EQ(back.vertices[i].position, generated.vertices[i].position);
            EXPECT_EQ(back.vertices[i].normal, -generated.vertices[i].normal);
            EXPECT_FLOAT_EQ(back.vertices[i].uv.x, 1.0f - generated.vertices[i].uv.x);
            EXPECT_EQ(back.vertices[i].uv.y, generated.vertices[i].uv.y);
        }
    }
}

TEST(MeshBackEnd, anEmptyMeshGivesThreeEmptyMeshesThatCentringLeavesAlone)
{
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, sMesh(), 1, 2.0f);
    quorvel::centreGeometry({ &front, &back, &band });
    EXPECT_TRUE(front.vertices.empty() && back.vertices.empty() && band.vertices.empty());
    EXPECT_TRUE(front.indices.empty() && back.indices.empty() && band.indices.empty());
}

TEST(MeshBackEnd, frontAndBackLieHalfTheThicknessOffTheMiddle)
{
    const sMesh generated = squarePanel();
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, generated, 0, 2.0f);
    for (std::size_t i = 0; i < generated.vertices.size(); ++i) {
        EXPECT_FLOAT_EQ(front.vertices[i].position.z, 1.0f);
        EXPECT_FLOAT_EQ(back.vertices[i].position.z, -1.0f);
    }
}

struct BandCase
{
    const char *name;
    int flute;
    float side;
    std::vector<float> cornerU; // at the start of each quad, then the end of the last
};

void PrintTo(const BandCase &c, std::ostream *out) { *out << c.name; }

class EdgeBandTest : public ::testing::TestWithParam<BandCase>
{
};

// Side 100, thickness 2: u runs in thicknesses, 50 per side; the chain runs bottom, left, top,
// right. A horizontal flute stops u along the horizontal edges, a vertical one along the vertical.
TEST_P(EdgeBandTest, squarePanelHasFourQuadsWhoseURunsAlongTheOutline)
{
    const BandCase &c = GetParam();
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, squarePanel(c.side), c.flute, 2.0f);
    ASSERT_EQ(band.vertices.size(), 16u);
    ASSERT_EQ(band.indices.size(), 24u);
    const std::vector<float> u = bandCornerU(band, 4);
    ASSERT_EQ(u.size(), c.cornerU.size());
    for (std::size_t i = 0; i < u.size(); ++i)
        EXPECT_NEAR(u[i], c.cornerU[i], 1e-4) << i;
    for (std::size_t q = 0; q < 4; ++q) {
        EXPECT_EQ(band.vertices[4 * q].uv.y, 0.0f);
        EXPECT_EQ(band.vertices[4 * q + 1].uv.y, 1.0f);
        EXPECT_FLOAT_EQ(band.vertices[4 * q].position.z, 1.0f);
        EXPECT_FLOAT_EQ(band.vertices[4 * q + 1].position.z, -1.0f);
        // The band faces away from the panel, within the sheet's plane.
        const glm::vec3 n = band.vertices[4 * q].normal;
        EXPECT_FLOAT_EQ(glm::length(n), 1.0f);
        EXPECT_EQ(n.z, 0.0f);
        EXPECT_EQ(band.vertices[4 * q].edgeNormal, glm::vec3(0.0f, 0.0f, 1.0f));
    }
    EXPECT_EQ(std::vector<std::uint32_t>(band.indices.begin(), band.indices.begin() + 6),
        (std::vector<std::uint32_t> { 0, 1, 2, 2, 1, 3 }));
}

INSTANTIATE_TEST_SUITE_P(Flutes, EdgeBandTest,
    ::testing::Values(BandCase { "off", 0, 100.0f, { 0, 50, 100, 150, 200 } },
        BandCase { "horizontal", 1, 100.0f, { 0, 0, 50, 50, 100 } },
        BandCase { "vertical", 2, 100.0f, { 0, 50, 50, 100, 100 } }),
    [](const ::testing::TestParamInfo<BandCase> &row) { return std::string(row.param.name); });

TEST(MeshBackEnd, anEdgeShorterThanTheMinimumGetsNoQuadAndKeepsU)
{
    // A sliver triangle adds an outline edge of 5e-5 pt at the square's corner 1.
    sMesh generated = squarePanel();
    generated.vertices.push_back(vertex({ 100.00005f, 0, 0 }, { 0, 0, 1 }, { 0.0, -1.0 }));
    generated.indices = { 0, 3, 2, 0, 2, 4, 4, 2, 1 };
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, generated, 0, 2.0f);
    EXPECT_EQ(band.vertices.size(), 16u);
    EXPECT_NEAR(band.vertices.back().uv.x, 200.0f, 1e-3);
}

TEST(MeshBackEnd, anEdgeAlongItsNormalTakesThePreviousBandNormal)
{
    // The panel is tilted so that its right edge runs along the start vertex's normal.
    sMesh generated = squarePanel();
    generated.vertices[1].normal = glm::vec3(0.0f, 1.0f, 0.0f);
    generated.vertices[2].normal = glm::vec3(0.0f, 1.0f, 0.0f);
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, generated, 0, 2.0f);
    for (const sVertex &v : band.vertices)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_TRUE(std::isfinite(v.normal[axis]));
    // The right edge (last quad, 2 -> 1) takes the top edge's band normal.
    EXPECT_EQ(band.vertices[12].normal, band.vertices[8].normal);
}

struct BendCase
{
    const char *name;
    glm::vec3 standing;
    bool bendInFront;
};

void PrintTo(const BendCase &c, std::ostream *out) { *out << c.name; }

class CreaseBendTest : public ::testing::TestWithParam<BendCase>
{
};

// Two panels at a right angle: one seam, eight segments per bend, arcs of nine indices, sixteen
// strip triangles on the outer side and two caps of ten vertices and eight triangles.
TEST_P(CreaseBendTest, rightAngleFoldGetsARoundedBendOnItsOuterSide)
{
    const BendCase &c = GetParam();
    const sMesh generated = foldedPair(c.standing);
    sMesh front, back, band;
    quorvel::finishGeometry(front, back, band, generated, 0, 2.0f);

    const std::size_t n = generated.vertices.size();
    const std::size_t triangles = generated.indices.size();
    const sMesh &bent = c.bendInFront ? front : back;
    const sMesh &plain = c.bendInFront ? back : front;
    EXPECT_EQ(bent.vertices.size(), n + 14);
    EXPECT_EQ(bent.indices.size(), triangles + 16 * 3);
    EXPECT_EQ(plain.vertices.size(), n);
    EXPECT_EQ(plain.indices.size(), triangles);
    // Eight band quads (six outline edges and the two crease edges), then the two caps.
    ASSERT_EQ(band.vertices.size(), 8 * 4 + 2 * 10u);
    EXPECT_EQ(band.indices.size(), 8 * 6 + 2 * 8 * 3u);
    // The bend's new vertices lie half a thickness from the crease line x = 100, z = 0.
    for (std::size_t v = n; v < bent.vertices.size(); ++v) {
        const glm::vec3 p = bent.vertices[v].position;
        EXPECT_NEAR(std::hypot(p.x - 100.0f, p.z), 1.0f, 1e-4) << v;
        EXPECT_NEAR(glm::length(bent.vertices[v].normal), 1.0f, 1e-5);
    }
    // Cap vertices share one u; the centre sits at v = 0.5, the rim on the bend's side.
    const float side = c.bendInFront ? 0.0f : 1.0f;
    for (std::size_t cap = 0; cap < 2; ++cap) {
        const std::size_t first = 32 + 10 * cap;
        EXPECT_EQ(band.vertices[first].uv.y, 0.5f);
        for (std::size_t k = 1; k < 10; ++k) {
            EXPECT_EQ(band.vertices[first + k].uv.x, band.vertices[32].uv.x);
            EXPECT_EQ(band.vertices[first + k].uv.y, side);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CreaseBendTest,
    ::testing::Values(BendCase { "standingOutwards", { 1.0f, 0.0f, 0.0f }, true },
        BendCase { "standingInwards", { -1.0f, 0.0f, 0.0f }, false }),
    [](const ::testing::TestParamInfo<BendCase> &row) { return std::string(row.param.name); });

TEST(MeshBackEnd, twoPanelsMakeOneSeamAndChainsOfOutlineAndCreaseEdges)
{
    const sMesh generated = foldedPair({ 1.0f, 0.0f, 0.0f });
    std::vector<quorvel::DirectedEdge> boundary = quorvel::findBoundaryEdges(generated.indices);
    ASSERT_EQ(boundary.size(), 8u);
    const auto seams = quorvel::findSeams(generated.vertices, boundary, 0.01);
    ASSERT_EQ(seams.size(), 1u);
    const auto ordered = quorvel::chainEdges(boundary, quorvel::seamTwins(seams));
    ASSERT_EQ(ordered.size(), 8u);
    // The two crease edges (on x = 100, z = 0) form a chain of their own at one end of the list.
    auto onCrease = [&](const quorvel::DirectedEdge &e) {
        return generated.vertices[e.first].position.x == 100.0f
            && generated.vertices[e.second].position.x == 100.0f
            && generated.vertices[e.first].position.z == 0.0f
            && generated.vertices[e.second].position.z == 0.0f;
    };
    const bool creaseFirst = onCrease(ordered[0]) && onCrease(ordered[1]);
    const bool creaseLast = onCrease(ordered[6]) && onCrease(ordered[7]);
    EXPECT_TRUE(creaseFirst || creaseLast);
    for (std::size_t i = creaseFirst ? 2 : 0; i < (creaseFirst ? 8u : 6u); ++i)
        EXPECT_FALSE(onCrease(ordered[i])) << i;
}

struct ArcCase
{
    const char *name;
    glm::vec3 ni, nj;
    int segs;
};

void PrintTo(const ArcCase &c, std::ostream *out) { *out << c.name; }

class BendArcTest : public ::testing::TestWithParam<ArcCase>
{
};

// Parallel and opposite normals leave every new vertex on vertex i; otherwise they turn on the
// circle from i's normal towards j's.
TEST_P(BendArcTest, arcsTurnTheNormalOrStayOnTheFirstVertex)
{
    const ArcCase &c = GetParam();
    sMesh mesh;
    mesh.vertices = { vertex({ 0, 0, 1 }, c.ni), vertex({ 1, 0, 0 }, c.nj) };
    std::vector<std::uint32_t> arc;
    quorvel::buildBendArc(mesh, c.segs, 0, 1, glm::dvec3(0.0), arc);
    ASSERT_EQ(arc.size(), std::size_t(c.segs + 1));
    EXPECT_EQ(arc.front(), 0u);
    EXPECT_EQ(arc.back(), 1u);
    const bool turns = glm::length(glm::cross(c.ni, c.nj)) > 0.0f;
    for (int n = 1; n < c.segs; ++n) {
        const sVertex &v = mesh.vertices[arc[std::size_t(n)]];
        EXPECT_NEAR(glm::length(v.position), 1.0f, 1e-5);
        if (turns) {
            const float expected = std::acos(glm::dot(c.ni, c.nj)) * float(n) / float(c.segs);
            EXPECT_NEAR(
                std::acos(std::clamp(glm::dot(v.normal, c.ni), -1.0f, 1.0f)), expected, 1e-4);
        } else {
            EXPECT_EQ(v.position, mesh.vertices[0].position);
            EXPECT_EQ(v.edgeNormal, glm::vec3(0.0f));
        }
        EXPECT_NEAR(v.uv.x,
            mesh.vertices[0].uv.x
                + (mesh.vertices[1].uv.x - mesh.vertices[0].uv.x) * float(n) / float(c.segs),
            1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Normals, BendArcTest,
    ::testing::Values(ArcCase { "rightAngle", { 0, 0, 1 }, { 1, 0, 0 }, 8 },
        ArcCase { "parallel", { 0, 0, 1 }, { 0, 0, 1 }, 2 },
        ArcCase { "opposite", { 0, 0, 1 }, { 0, 0, -1 }, 16 }),
    [](const ::testing::TestParamInfo<ArcCase> &row) { return std::string(row.param.name); });

TEST(MeshBackEnd, aShallowFoldStillGetsTwoSegmentsAndAFlatCreaseBendsToTheBack)
{
    const float angle = 0.5f; // below 33.75 degrees
    const glm::vec3 tilted(std::sin(angle), 0.0f, std::cos(angle));
    for (const glm::vec3 &standing : { tilted, glm::vec3(0.0f, 0.0f, 1.0f) }) {
        sMesh generated = squarePanel();
        const auto b = std::uint32_t(generated.vertices.size());
        const glm::vec3 out(std::cos(angle), 0.0f, -std::sin(angle));
        const bool flat = standing.x == 0.0f;
        const glm::vec3 dir = flat ? glm::vec3(1.0f, 0.0f, 0.0f) : out;
        generated.vertices.push_back(vertex({ 100, 0, 0 }, standing));
        generated.vertices.push_back(vertex(glm::vec3(100, 0, 0) + 100.0f * dir, standing));
        generated.vertices.push_back(vertex(glm::vec3(100, 100, 0) + 100.0f * dir, standing));
        generated.vertices.push_back(vertex({ 100, 100, 0 }, standing));
        generated.indices.insert(generated.indices.end(), { b, b + 3, b + 2, b, b + 2, b + 1 });
        sMesh front, back, band;
        quorvel::finishGeometry(front, back, band, generated, 0, 2.0f);
        // Two segments: one new vertex per arc, two strip triangles per segment pair.
        const std::size_t added
            = front.vertices.size() + back.vertices.size() - 2 * generated.vertices.size();
        EXPECT_EQ(added, 2u);
        if (flat) {
            EXPECT_EQ(back.vertices.size(), generated.vertices.size() + 2);
        }
        EXPECT_EQ(band.vertices.size(), 8 * 4 + 2 * 4u);
    }
}

TEST(MeshBackEnd, centringPutsTheBoxCentreAtTheOriginAndTheLowestZAtZero)
{
    sMesh a = squarePanel();
    sMesh b = foldedPair({ 1.0f, 0.0f, 0.0f });
    for (sVertex &v : b.vertices)
        v.position += glm::vec3(30.0f, -20.0f, -7.0f);
    quorvel::centreGeometry({ &a, &b });
    glm::vec3 low(1e9f), high(-1e9f);
    for (const sMesh *mesh : { &a, &b })
        for (const sVertex &v : mesh->vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
    EXPECT_FLOAT_EQ(low.x + high.x, 0.0f);
    EXPECT_FLOAT_EQ(low.y + high.y, 0.0f);
    EXPECT_FLOAT_EQ(low.z, 0.0f);
}

TEST(MeshBackEnd, copyTakesPositionsNormalsAndTextureCoordinates)
{
    const sMesh mesh = squarePanel();
    quorvel::Geometry geometry;
    quorvel::copyGeometry(geometry, mesh);
    EXPECT_EQ(geometry.indices, mesh.indices);
    ASSERT_EQ(geometry.vertices.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_EQ(geometry.vertices[i].position, mesh.vertices[i].position);
        EXPECT_EQ(geometry.vertices[i].normal, mesh.vertices[i].normal);
        EXPECT_EQ(geometry.vertices[i].uv, mesh.vertices[i].uv);
    }
}

} // namespace
