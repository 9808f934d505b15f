/*
 * Checks the box that meshBoundingBox puts around the vertices of a list of meshes: six doubles,
 * the three minima before the three maxima. Each table row holds plain positions, which mesh()
 * turns into geometries, and the parameterised test compares the box with the row's component by
 * component. Two further tests state that an empty list gives an inverted box and that a null
 * pointer in the list is skipped.
 */
#include "app/common/MeshBounds.h"

#include "fold/engine/Snapshot.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using Positions = std::vector<glm::vec3>;

std::shared_ptr<quorvel::Geometry> mesh(const Positions &positions)
{
    auto geometry = std::make_shared<quorvel::Geometry>();
    for (const glm::vec3 &position : positions) {
        quorvel::Vertex vertex;
        vertex.position = position;
        geometry->vertices.push_back(vertex);
    }
    return geometry;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The largest finite float as a double. Without a vertex the minima hold it and the maxima hold
// its negative.
constexpr double kLargest = 3.4028234663852886e38;

struct BoxCase
{
    const char *what;
    std::vector<Positions> meshes;
    aux::MeshBox box;
};

void PrintTo(const BoxCase &c, std::ostream *out) { *out << c.what; }

class MeshBoundsTest : public ::testing::TestWithParam<BoxCase>
{
};

TEST_P(MeshBoundsTest, boxAroundEveryVertex)
{
    // The comparison below is exact, without a tolerance: 0.1f widened to double is not 0.1, so
    // that row expects double(0.1f).
    std::vector<std::shared_ptr<quorvel::Geometry>> geometries;
    for (const Positions &positions : GetParam().meshes)
        geometries.push_back(mesh(positions));
    const aux::MeshBox box = aux::meshBoundingBox(geometries);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(box[i], GetParam().box[i]) << "component " << i;
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshBoundsTest,
    ::testing::Values(BoxCase { "no mesh", {},
                          { kLargest, kLargest, kLargest, -kLargest, -kLargest, -kLargest } },
        BoxCase { "mesh without vertices", { {} },
            { kLargest, kLargest, kLargest, -kLargest, -kLargest, -kLargest } },
        BoxCase { "one vertex", { { { 1.0f, -2.0f, 3.0f } } }, { 1.0, -2.0, 3.0, 1.0, -2.0, 3.0 } },
        BoxCase { "over several meshes",
            { { { 0.0f, 0.0f, 0.0f }, { 1.0f, 5.0f, -1.0f } }, { { -4.0f, 2.0f, 7.5f } } },
            { -4.0, 0.0, -1.0, 1.0, 5.0, 7.5 } },
        BoxCase { "single precision widened exactly", { { { 0.1f, 0.0f, 0.0f } } },
            { double(0.1f), 0.0, 0.0, double(0.1f), 0.0, 0.0 } },
        BoxCase { "not a number changes nothing",
            { { { kNaN, 1.0f, kNaN }, { 2.0f, kNaN, 3.0f } } }, { 2.0, 1.0, 3.0, 2.0, 1.0, 3.0 } }),
    qv::test::NameFromWhat {});

TEST(MeshBoundsEdgeTest, emptyListGivesMinimaAboveMaxima)
{
    // On each axis the minimum exceeds the maximum, which is how a caller can tell an empty box
    // from that of a single vertex, where they are equal.
    const aux::MeshBox box = aux::meshBoundingBox({});
    EXPECT_GT(box[0], box[3]);
    EXPECT_GT(box[1], box[4]);
    EXPECT_GT(box[2], box[5]);
}

TEST(MeshBoundsEdgeTest, emptyPointerIsSkipped)
{
    const aux::MeshBox box = aux::meshBoundingBox({ nullptr, mesh({ { 1.0f, 2.0f, 3.0f } }) });
    EXPECT_EQ(box, (aux::MeshBox { 1.0, 2.0, 3.0, 1.0, 2.0, 3.0 }));
}

} // namespace
