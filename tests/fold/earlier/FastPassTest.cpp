/*
 * Compares the hashed mesh passes with plain scans on random meshes, one for each seed from 1 to
 * 40. A mesh goes through boundary edges, seams, twins and chains, each stage working on results
 * of the ones before. Its triangles are then appended one by one, through a TriangleAppender and
 * through the scan, which must give equal indices.
 */
#include "fold/earlier/TriangleAppender.h"
#include "fold/earlier/meshEdges.h"
#include "tests/fold/earlier/LiteralScans.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A random mesh whose vertices sit on a few coordinates just below, at and just above the seam
// tolerance apart, with shared and repeated vertex indices, so that matches and near misses
// abound.
quorvel::sMesh randomMesh(std::mt19937 &random, std::size_t vertices, std::size_t triangles)
{
    const float steps[] = { 0.0f, 0.0099f, 0.01f, 0.0101f, 0.02f, 1.0f };
    std::uniform_int_distribution<int> step(0, 5);
    std::uniform_int_distribution<int> sign(0, 1);
    quorvel::sMesh mesh;
    for (std::size_t v = 0; v < vertices; ++v) {
        quorvel::sVertex vertex;
        vertex.position = { steps[step(random)], steps[step(random)], steps[step(random)] };
        vertex.normal = { 0.0f, 0.0f, sign(random) ? 1.0f : -0.0f };
        mesh.vertices.push_back(vertex);
    }
    // The upper bound is inclusive, hence the minus one; with no vertices at all the subtraction
    // would wrap around.
    std::uniform_int_distribution<std::uint32_t> index(0, std::uint32_t(vertices - 1));
    for (std::size_t t = 0; t < 3 * triangles; ++t)
        mesh.indices.push_back(index(random));
    return mesh;
}

class FastPassTest : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(FastPassTest, hashedPassesEqualTheLiteralScans)
{
    std::mt19937 random(GetParam());
    const quorvel::sMesh mesh = randomMesh(random, 24, 60);

    const auto boundary = quorvel::findBoundaryEdges(mesh.indices);
    // Stops the test on a difference, since the later stages take this result as input.
    ASSERT_EQ(boundary, literal::boundaryEdges(mesh.indices));
    const auto seams = quorvel::findSeams(mesh.vertices, boundary, 0.01);
    ASSERT_EQ(seams, literal::seams(mesh.vertices, boundary, 0.01));
    const auto twins = quorvel::seamTwins(seams);
    EXPECT_EQ(quorvel::chainEdges(boundary, twins), literal::chains(boundary, twins));

    quorvel::sMesh hashed;
    quorvel::sMesh scanned;
    quorvel::TriangleAppender appender(hashed);
    std::size_t panelStart = 0;
    for (std::size_t first = 0; first < mesh.indices.size(); first += 3) {
        // A panel starts every 21 indices, which is 7 triangles, so 60 triangles make 9 panels.
        // The scan gets the start of its panel as a vertex count, the counterpart of startPanel().
        if (first % 21 == 0) {
            appender.startPanel();
            panelStart = scanned.vertices.size();
        }
        appender.appendTriangle(mesh, first);
        literal::appendTriangle(scanned, mesh, first, panelStart);
    }
    EXPECT_EQ(hashed.indices, scanned.indices);
    ASSERT_EQ(hashed.vertices.size(), scanned.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, FastPassTest, ::testing::Range(1u, 41u), ::testing::PrintToStringParamName());

} // namespace
