// Grid and box lines as segment lists.
#include "app/renderer/scene/GeometryAux.h"
#include "app/renderer/core/AABB.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

// One call of gridLines() and the number of points it returns. Points come in pairs, so a line
// counts twice.
struct GridCase
{
    const char *what;
    int cells;
    // As the cases show: 1 adds the two negative half-axes, 2 adds two full centre lines, and 0 or
    // an unknown value adds nothing.
    int centreMode;
    bool border;
    float size;
    std::size_t points;
};

void PrintTo(const GridCase &c, std::ostream *out) { *out << c.what; }

class GridLinesTest : public testing::TestWithParam<GridCase>
{
};

TEST_P(GridLinesTest, drawsTheLinesOfTheSquare)
{
    const GridCase &c = GetParam();
    // Origin zero and an identity basis leave the square centred in z = 0, so half the size bounds
    // both coordinates.
    const auto points = GeometryAux::gridLines(
        c.cells, c.centreMode, glm::vec3(0), glm::mat3(1.0f), c.border, c.size);
    EXPECT_EQ(points.size(), c.points);
    for (const glm::vec3 &p : points) {
        EXPECT_LE(std::abs(p.x), c.size / 2);
        EXPECT_LE(std::abs(p.y), c.size / 2);
        EXPECT_EQ(p.z, 0.0f);
    }
}

// Lines stand at whole steps on both sides of the centre, in two directions. Twenty cells without
// border give offsets 1 to 9 each way: 18 * 2 * 2 = 72. The border adds offset 10: 80, plus 4 for
// the half-axes. Three cells halve to one offset, which counts as the border, so without it
// nothing is left.
INSTANTIATE_TEST_SUITE_P(Grids, GridLinesTest,
    testing::Values(GridCase { "minor", 20, 0, false, 20, 72 },
        GridCase { "major with half axes", 20, 1, true, 200, 84 },
        GridCase { "full centre lines", 4, 2, true, 4, 20 },
        GridCase { "unknown centre mode", 4, 7, true, 4, 16 },
        GridCase { "odd cells with border", 3, 0, true, 3, 8 },
        GridCase { "odd cells without border", 3, 0, false, 3, 0 },
        GridCase { "no cells", 0, 0, true, 3, 0 }),
    qv::test::NameFromWhat());

TEST(GridLines, oddCellsStopShortOfTheEdge)
{
    // Size 3 in 3 cells makes a step of 1, so the lines stand at -1 and 1 while their ends reach
    // 1.5. For each offset the line along x comes first, then the one along y.
    const auto points = GeometryAux::gridLines(3, 0, glm::vec3(0), glm::mat3(1.0f), true, 3);
    ASSERT_EQ(points.size(), 8u);
    EXPECT_EQ(points[0], glm::vec3(-1.5f, -1, 0));
    EXPECT_EQ(points[1], glm::vec3(1.5f, -1, 0));
    EXPECT_EQ(points[2], glm::vec3(-1, -1.5f, 0));
    EXPECT_EQ(points[4], glm::vec3(-1.5f, 1, 0));
}

TEST(GridLines, theOriginMovesBeforeTheBasisTurns)
{
    // glm takes columns: x turns into y and y into -x.
    const glm::mat3 xToY(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1));
    const auto points = GeometryAux::gridLines(2, 0, glm::vec3(1, 2, 3), xToY, true, 8);
    ASSERT_FALSE(points.empty());
    // (-4, -4, 0) plus the origin is (-3, -2, 3), which the basis turns into (2, -3, 3). Turning
    // first would give (5, -2, 3).
    EXPECT_EQ(points[0], glm::vec3(2, -3, 3)) << "the plane point (-4, -4)";
    // Two cells without border have no inner offsets, so just the half-axes remain, -y before -x.
    const auto halfAxes = GeometryAux::gridLines(2, 1, glm::vec3(0), glm::mat3(1.0f), false, 8);
    EXPECT_EQ(halfAxes,
        (std::vector<glm::vec3> { { 0, 0, 0 }, { 0, -4, 0 }, { 0, 0, 0 }, { -4, 0, 0 } }));
}

TEST(BoxLines, twelveEdgesFromTheCorners)
{
    const auto points = GeometryAux::makeBox(glm::vec3(0), glm::vec3(1, 2, 3));
    ASSERT_EQ(points.size(), 24u);
    EXPECT_EQ(points[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(points[1], glm::vec3(1, 0, 0));
    EXPECT_EQ(points[2], glm::vec3(1, 0, 0));
    EXPECT_EQ(points[3], glm::vec3(1, 2, 0));
    EXPECT_EQ(points[23], glm::vec3(1, 2, 3));
    // Every edge is parallel to one axis and joins two corners.
    for (std::size_t i = 0; i < 24; i += 2) {
        const glm::vec3 d = points[i + 1] - points[i];
        // A diagonal would change two coordinates and a repeated corner none, so exactly one may
        // differ.
        EXPECT_EQ((d.x != 0) + (d.y != 0) + (d.z != 0), 1) << "segment " << i / 2;
    }
    const auto fromEmpty = GeometryAux::makeBox(std::make_shared<AABB>());
    // The default box's min goes straight into the first corner, so callers must check for
    // emptiness beforehand.
    EXPECT_EQ(fromEmpty[0], glm::vec3(AABB().min())) << "an empty box is not rejected";
}

TEST(BoxLines, withoutABoxThereAreNoLines)
{
    try {
        GeometryAux::makeBox(std::shared_ptr<IAABB>());
        FAIL() << "an empty pointer made a box";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "GeometryAux::makeBox() expects app::renderer::AABB as box");
    }
    // The arguments are direction, start and length: (1, 2, 3) plus 2 * (0, 0, 1) ends at (1, 2,
    // 5).
    EXPECT_EQ(GeometryAux::makeSegment({ 0, 0, 1 }, { 1, 2, 3 }, 2),
        (std::vector<glm::vec3> { { 1, 2, 3 }, { 1, 2, 5 } }));
}

} // namespace
