/*
 * Checks the edge band, the strip of quads that closes the cut edges of a thick sheet between its
 * front and back. bandOf builds one flat panel, runs it through prepareThickAnimatedSnapshot and
 * picks out the third geometry, and the tests then read its vertices in groups of four, one group
 * per edge. They cover how u advances for each flute direction, how a window adds a chain of its
 * own, and that no thickness means no band.
 */
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "tests/fold/quorvel4/mesh/MeshFixtures.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

namespace {

using meshtest::rect;

// One 100 x 50 panel, optionally with a 20 x 10 window, made thick.
std::shared_ptr<quorvel::Geometry> bandOf(
    bool window, double thickness, quorvel::PaperFluteSimulation flute)
{
    auto d = std::make_shared<dielines::Dieline>(rect(0, 0, 100, 50));
    auto panel = meshtest::addPanel(*d, "only", { { 0, 0 }, { 100, 0 }, { 100, 50 }, { 0, 50 } });
    if (window) {
        // The window is a second loop in the same panel, and its last point repeats the first to
        // close it.
        panel->beginLoop({ 40, 20 });
        for (const glm::vec2 &p :
            { glm::vec2(60, 20), glm::vec2(60, 30), glm::vec2(40, 30), glm::vec2(40, 20) })
            panel->addPoint(p);
    }
    d->fixOrientation();
    quorvel::FoldingParameters parameters;
    parameters.thickness = thickness;
    parameters.flute = flute;
    const auto result
        = dielines::prepareThickAnimatedSnapshot(dielines::buildModel3d(d), {}, parameters);
    // Front and back come first and the band third; a sheet without a band yields null here.
    if (result.snapshot->geometries.size() < 3)
        return nullptr;
    return result.snapshot->geometries[2];
}

struct FluteCase
{
    quorvel::PaperFluteSimulation flute;
    float endU;
};

void PrintTo(const FluteCase &c, std::ostream *out) { *out << "flute " << c.flute; }

class EdgeBandFluteTest : public ::testing::TestWithParam<FluteCase>
{
};

TEST_P(EdgeBandFluteTest, uRunsAlongTheEdgeOnlyAcrossTheFlutes)
{
    const auto band = bandOf(false, 2.0, GetParam().flute);
    ASSERT_TRUE(band);
    EXPECT_EQ(band->surface, quorvel::Geometry::Edge);
    ASSERT_EQ(band->vertices.size(), 16u) << "one chain of four edges";
    ASSERT_EQ(band->skin.size(), 16u);
    ASSERT_EQ(band->indices.size(), 24u);
    EXPECT_TRUE(band->outlineLines.points.empty());

    EXPECT_EQ(band->vertices[0].uv, glm::vec2(0, 0));
    EXPECT_EQ(band->vertices[1].uv, glm::vec2(0, 1));
    EXPECT_FLOAT_EQ(band->vertices[15].uv.x, GetParam().endU);
    for (std::size_t quad = 0; quad < 4; ++quad) {
        // Quads share no vertices: base and base + 1 are the front and back corner where the edge
        // starts, the next two those where it ends.
        const std::size_t base = quad * 4;
        // u is continuous along the chain; each quad's span follows its edge (h = 1).
        if (quad > 0) {
            EXPECT_FLOAT_EQ(band->vertices[base].uv.x, band->vertices[base - 1].uv.x);
        }
        if (GetParam().flute == quorvel::Off) {
            const glm::vec3 edge
                = band->vertices[base + 2].position - band->vertices[base].position;
            EXPECT_FLOAT_EQ(
                band->vertices[base + 2].uv.x - band->vertices[base].uv.x, glm::length(edge));
        }
        // The band faces outward, away from the panel's centre (50, 25).
        const glm::vec3 middle
            = (band->vertices[base].position + band->vertices[base + 2].position) * 0.5f;
        const glm::vec3 outward = middle - glm::vec3(50, 25, middle.z);
        EXPECT_GT(glm::dot(band->vertices[base].normal, outward), 0.0f) << quad;
        const std::uint32_t b = static_cast<std::uint32_t>(base);
        EXPECT_EQ(std::vector<std::uint32_t>(
                      band->indices.begin() + quad * 6, band->indices.begin() + quad * 6 + 6),
            (std::vector<std::uint32_t> { b, b + 1, b + 2, b + 2, b + 1, b + 3 }));
    }
}

// Off counts the whole outline, 100 + 50 + 100 + 50 = 300. Horizontal flutes leave just the two 50
// long sides to count, vertical ones the two 100 long sides.
INSTANTIATE_TEST_SUITE_P(Flutes, EdgeBandFluteTest,
    ::testing::Values(FluteCase { quorvel::Off, 300.0f }, FluteCase { quorvel::Horizontal, 100.0f },
        FluteCase { quorvel::Vertical, 200.0f }),
    qv::test::NameFromIndexAnd<&FluteCase::flute>());

TEST(EdgeBand, windowGivesASecondChainStartingAtZero)
{
    const auto band = bandOf(true, 2.0, quorvel::Off);
    ASSERT_TRUE(band);
    ASSERT_EQ(band->vertices.size(), 8u * 4u);
    std::size_t chainStarts = 0;
    // With flutes off, u grows along each edge, so 0 marks the start of a chain. Horizontal flutes
    // would not do: the first edge would add nothing and the second quad would start at 0 too.
    for (std::size_t base = 0; base < band->vertices.size(); base += 4)
        chainStarts += band->vertices[base].uv.x == 0.0f ? 1 : 0;
    EXPECT_EQ(chainStarts, 2u);
}

TEST(EdgeBand, noThicknessNoBand)
{
    EXPECT_FALSE(bandOf(false, 0.0, quorvel::Off));
    EXPECT_FALSE(bandOf(false, -1.0, quorvel::Off));
}

} // namespace
