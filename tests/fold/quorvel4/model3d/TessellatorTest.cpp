/*
 * Feeds contours to the tessellator and checks the triangles that come back against areas, sample
 * points and vertices worked out by hand. The parameterized tests run over a table of shapes and
 * share a helper that does one full pass: open, fill and close each contour, tessellate once, then
 * read the result. The remaining tests drive the tessellator call by call, to pin down how pieces
 * join, what a missing or repeated call does and which coordinate types survive the trip.
 * Throughout, the input points must come first in the output, so an index at or past the input
 * count means a vertex made at a crossing.
 */
#include "fold/quorvel4/model3d/Tessellator.h"
#include "tests/fold/quorvel4/model3d/MeshChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Contour = std::vector<glm::vec2>;

// Counter-clockwise rectangle, or clockwise for a hole.
Contour rectangle(float x0, float y0, float x1, float y1, bool hole = false)
{
    // Going up the left side first reverses the winding, so inside a counter-clockwise outline the
    // sum is 1 - 1 = 0 and the hole stays open.
    if (hole)
        return { { x0, y0 }, { x0, y1 }, { x1, y1 }, { x1, y0 } };
    return { { x0, y0 }, { x1, y0 }, { x1, y1 }, { x0, y1 } };
}

struct ShapeCase
{
    std::string name;
    std::vector<Contour> contours;
    // The exact area that should be filled, overlaps counted once: for the window, 100 x 60 less
    // 40 x 20 leaves 5200.
    double area;
    // Sample points kept off the lines a triangulation may use.
    std::vector<glm::vec2> covered; // each inside exactly one triangle
    std::vector<glm::vec2> empty; // inside none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShapeCase; failures then show the name rather than raw bytes.
void PrintTo(const ShapeCase &c, std::ostream *out) { *out << c.name; }

// Uses a fresh tessellator for each call, so nothing carries over from one shape to the next. Both
// output vectors are overwritten.
void tessellate(const std::vector<Contour> &contours, std::vector<glm::vec2> &points,
    std::vector<std::uint32_t> &indices)
{
    dielines::Tessellator tessellator;
    for (const Contour &contour : contours) {
        tessellator.beginContour();
        tessellator.addPoints(contour);
        tessellator.endContour();
    }
    tessellator.tessellate();
    tessellator.result(points, indices);
}

// Also the index of the first vertex the tessellator made itself, since those follow the input.
std::size_t inputCount(const std::vector<Contour> &contours)
{
    std::size_t n = 0;
    for (const Contour &c : contours)
        n += c.size();
    return n;
}

// The area terms follow from the corners. The concave shape is 30 x 30 less a notch of 10 x 20.
// Each overlapping hole is 40 x 40 = 1600, but the 20 x 20 they share is filled again, so each
// opens only 1200 and 7600 remains.
std::vector<ShapeCase> shapes()
{
    return {
        { "window", { rectangle(0, 0, 100, 60), rectangle(30, 20, 70, 40, true) }, 6000.0 - 800.0,
            { { 10.3f, 9.1f }, { 50.7f, 51.3f }, { 91.9f, 30.3f } },
            { { 50, 30 }, { 31, 21 }, { 69, 39 }, { 120, 30 } } },
        { "concave",
            { { { 0, 0 }, { 30, 0 }, { 30, 30 }, { 20, 30 }, { 20, 10 }, { 10, 10 }, { 10, 30 },
                { 0, 30 } } },
            900.0 - 200.0, { { 5.3f, 25.1f }, { 25.7f, 24.1f }, { 15.3f, 5.9f } },
            { { 15, 20 }, { 15, 29 } } },
        { "two holes",
            { rectangle(0, 0, 100, 50), rectangle(10, 10, 30, 30, true),
                rectangle(60, 10, 90, 40, true) },
            5000.0 - 400.0 - 900.0, { { 5.3f, 7.9f }, { 45.1f, 25.3f }, { 93.7f, 46.1f } },
            { { 20, 20 }, { 75, 25 } } },
        // Non-zero winding: where the two holes overlap the winding is -1, so it is filled.
        { "overlapping holes",
            { rectangle(0, 0, 100, 100), rectangle(20, 20, 60, 60, true),
                rectangle(40, 40, 80, 80, true) },
            10000.0 - 1200.0 - 1200.0, { { 11.3f, 8.7f }, { 50.3f, 51.9f }, { 88.1f, 93.3f } },
            { { 30, 30 }, { 70, 70 }, { 55, 45 } } },
    };
}

class TessellatorShapeTest : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(TessellatorShapeTest, coversExactlyTheShape)
{
    const ShapeCase &shape = GetParam();
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> indices;
    tessellate(shape.contours, points, indices);

    ASSERT_FALSE(indices.empty());
    ASSERT_EQ(indices.size() % 3, 0u);
    // Must precede the area and cover checks, which use these indices to look up points.
    for (std::uint32_t index : indices)
        ASSERT_LT(index, points.size());
    // The sum alone is not enough: an overlap and a gap of equal size would cancel out. The cover
    // counts below catch that.
    EXPECT_NEAR(qv::test::meshArea(points, indices), shape.area, 1e-6);
    for (const glm::vec2 &p : shape.covered)
        EXPECT_EQ(qv::test::coverCount(points, indices, p), 1) << p.x << ", " << p.y;
    for (const glm::vec2 &p : shape.empty)
        EXPECT_EQ(qv::test::coverCount(points, indices, p), 0) << p.x << ", " << p.y;

    // All triangles come out with one winding, none degenerate.
    const double first
        = qv::test::doubleTriangleArea(points[indices[0]], points[indices[1]], points[indices[2]]);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        const double area = qv::test::doubleTriangleArea(
            points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
        // The product is positive only when both areas are non-zero and have the same sign.
        // Triangle 0 is compared with itself, so a first triangle without area fails too.
        EXPECT_GT(area * first, 0.0) << "triangle " << i / 3;
    }

    // The input vertices lead the output, in input order.
    std::size_t k = 0;
    for (const Contour &contour : shape.contours) {
        for (const glm::vec2 &p : contour) {
            ASSERT_LT(k, points.size());
            EXPECT_EQ(points[k], p);
            ++k;
        }
    }
}

// Compares exactly, without a tolerance, and includes the order of points and triangles.
TEST_P(TessellatorShapeTest, isDeterministic)
{
    const ShapeCase &shape = GetParam();
    std::vector<glm::vec2> points1, points2, points3;
    std::vector<std::uint32_t> indices1, indices2, indices3;
    tessellate(shape.contours, points1, indices1);
    tessellate(shape.contours, points2, indices2);
    EXPECT_EQ(points1, points2);
    EXPECT_EQ(indices1, indices2);

    // Running the same tessellator again starts from scratch.
    dielines::Tessellator tessellator;
    for (const Contour &contour : shape.contours) {
        tessellator.beginContour();
        tessellator.addPoints(contour);
        tessellator.endContour();
    }
    tessellator.tessellate();
    // The contours are not added again, so the second run has to keep the input yet discard the
    // first run's output; otherwise points or triangles would be lost or doubled.
    tessellator.tessellate();
    tessellator.result(points3, indices3);
    EXPECT_EQ(points1, points3);
    EXPECT_EQ(indices1, indices3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TessellatorShapeTest, ::testing::ValuesIn(shapes()),
    [](const ::testing::TestParamInfo<ShapeCase> &row) {
        // GoogleTest allows only letters, digits and underscores in these names, so "two holes"
        // becomes "two_holes".
        std::string name = row.param.name;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// The top of the first hole (y = 60) meets the left side of the second (x = 40) at (40, 60), and
// its right side meets the second's bottom at (60, 40). Twelve input points therefore become
// fourteen.
TEST(TessellatorTest, crossingsAddVerticesAfterTheInput)
{
    const std::vector<Contour> contours = { rectangle(0, 0, 100, 100),
        rectangle(20, 20, 60, 60, true), rectangle(40, 40, 80, 80, true) };
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> indices;
    tessellate(contours, points, indices);

    const std::size_t inputs = inputCount(contours);
    ASSERT_EQ(points.size(), inputs + 2);
    std::vector<glm::vec2> made(points.begin() + inputs, points.end());
    // Sorted by x so that the test does not depend on the order in which crossings are found.
    std::sort(
        made.begin(), made.end(), [](const glm::vec2 &a, const glm::vec2 &b) { return a.x < b.x; });
    EXPECT_EQ(made[0], glm::vec2(40, 60));
    EXPECT_EQ(made[1], glm::vec2(60, 40));
    // A made vertex that no triangle refers to would leave the crossing unresolved, even with the
    // right point count.
    bool used = false;
    for (std::uint32_t index : indices)
        used = used || index >= inputs;
    EXPECT_TRUE(used);
}

TEST(TessellatorTest, degenerateInputGivesNoTriangles)
{
    const std::vector<std::vector<Contour>> cases = {
        { { { 0, 0 }, { 5, 0 }, { 10, 0 } } }, // collinear
        { { { 0, 0 }, { 5, 5 } } }, // two points
        {}, // nothing at all
    };
    for (const auto &contours : cases) {
        std::vector<glm::vec2> points;
        // Filled beforehand so that an empty vector afterwards proves the result replaced the old
        // contents. The input points are still returned: 3, 2 and 0 of them.
        std::vector<std::uint32_t> indices { 1, 2, 3 };
        tessellate(contours, points, indices);
        EXPECT_TRUE(indices.empty());
        EXPECT_EQ(points.size(), inputCount(contours));
    }
}

TEST(TessellatorTest, contourPiecesJoinWithoutDoubling)
{
    dielines::Tessellator tessellator;
    tessellator.beginContour();
    tessellator.addPoints(std::vector<glm::vec2> { { 0, 0 }, { 10, 0 } });
    tessellator.addPoints(std::vector<glm::vec2> { { 10.0005f, 0 }, { 10, 10 } }); // joint dropped
    tessellator.addPoints(std::vector<glm::vec2> { { 5, 20 } }); // too short: ignored
    // Pieces of different precision may share a contour. This one starts 10 away from the last
    // point kept, so its first point stays, unlike the joint 0.0005 away above.
    tessellator.addPoints(std::vector<glm::dvec2> { { 0, 10 }, { -1, 5 } });
    tessellator.endContour();
    tessellator.endContour(); // nothing open: no empty contour
    tessellator.tessellate();

    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> indices;
    tessellator.result(points, indices);
    const std::vector<glm::vec2> expected { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 }, { -1, 5 } };
    EXPECT_EQ(points, expected);
    // The square gives 100, and the corner at (-1, 5) adds a triangle of base 10 and height 1,
    // which is 5.
    EXPECT_NEAR(qv::test::meshArea(points, indices), 100.0 + 5.0, 1e-9);
}

TEST(TessellatorTest, resultKeepsPrecisionAndDepth)
{
    dielines::Tessellator tessellator;
    // No contour was begun: adding points opens one by itself.
    tessellator.addPoints(std::vector<glm::vec3> { { 0, 0, 2 }, { 1, 0, 2 }, { 1, 1, 3 } });
    tessellator.endContour();
    tessellator.tessellate();

    std::vector<glm::vec3> points3;
    std::vector<glm::dvec2> points2;
    std::vector<std::uint32_t> indices;
    tessellator.result(points3, indices);
    ASSERT_EQ(points3.size(), 3u);
    EXPECT_EQ(points3[2], glm::vec3(1, 1, 3));
    EXPECT_EQ(indices.size(), 3u);

    dielines::Tessellator precise;
    // The first two points are 1e-9 apart yet both come back, so close points within one piece are
    // not merged. One third in double would change if it passed through float, hence the exact
    // comparison below.
    precise.addPoints(std::vector<glm::dvec2> { { 0, 0 }, { 1e-9, 0 }, { 0.5, 1.0 / 3.0 } });
    precise.endContour();
    precise.tessellate();
    precise.result(points2, indices);
    ASSERT_EQ(points2.size(), 3u);
    EXPECT_EQ(points2[2].y, 1.0 / 3.0);
}

} // namespace

// A strip 400 pt tall and 3 pt wide whose long sides are traced with noise: they turn a sweep
// along x back at every other point, so the sweep runs along y. The triangles come out as along x:
// the strip and a tab across its side covered once, the input first, every triangle wound as a
// plain square's are, and the points made where the tab crosses the strip's side in their place.
TEST(TessellatorTest, uprightNoisySidesAreSweptAlongYWithTheSameResult)
{
    Contour strip;
    std::uint32_t seed = 3;
    const auto stray = [&seed] {
        // Unsigned arithmetic wraps, and the seed is fixed, so every run gets the same noise. The
        // top 24 bits fit a float exactly and give a stray from 0 up to, but not including, 0.1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24) * 0.1f;
    };
    for (int i = 0; i <= 2000; ++i)
        strip.emplace_back(13.0f + stray(), 0.2f * float(i));
    for (int i = 2000; i >= 0; --i)
        strip.emplace_back(10.0f - stray(), 0.2f * float(i));
    // Its long sides lie midway between the strip's points (200.4 and 200.6, 201.4 and 201.6), so
    // they cross the strip's right side between vertices. The left end, at x = 11, is inside the
    // strip, which leaves just two crossings. Where the two overlap the winding is 2, still filled
    // once.
    const Contour tab = rectangle(11.0f, 200.5f, 16.0f, 201.5f);

    std::vector<glm::vec2> squarePoints, points;
    std::vector<std::uint32_t> squareIndices, indices;
    tessellate({ rectangle(0, 0, 10, 10) }, squarePoints, squareIndices);
    tessellate({ strip, tab }, points, indices);

    ASSERT_FALSE(indices.empty());
    EXPECT_TRUE(std::equal(strip.begin(), strip.end(), points.begin()));
    const double squareWinding = qv::test::doubleTriangleArea(squarePoints[squareIndices[0]],
        squarePoints[squareIndices[1]], squarePoints[squareIndices[2]]);
    int wound = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
        wound += qv::test::doubleTriangleArea(
                     points[indices[i]], points[indices[i + 1]], points[indices[i + 2]])
                * squareWinding
            > 0.0;
    }
    EXPECT_EQ(wound, int(indices.size() / 3));
    const std::size_t inputs = strip.size() + tab.size();
    ASSERT_EQ(points.size(), inputs + 2);
    for (std::size_t i = inputs; i < points.size(); ++i) {
        // A crossing lies between two neighbouring strayed points, so its x stays within their
        // range, while its y must be exactly that of the tab's side.
        EXPECT_TRUE(points[i].x >= 13.0f && points[i].x <= 13.1f) << points[i].x;
        EXPECT_TRUE(points[i].y == 200.5f || points[i].y == 201.5f) << points[i].y;
    }
    // In turn: the strip's middle, near its top, the overlap with the tab, and the tab alone. The
    // last check, beside the strip and below the tab, must find nothing.
    for (const glm::vec2 sample : { glm::vec2(11.5f, 100.3f), glm::vec2(11.5f, 399.1f),
             glm::vec2(11.5f, 201.1f), glm::vec2(15.1f, 201.1f) })
        EXPECT_EQ(qv::test::coverCount(points, indices, sample), 1) << sample.x << ", " << sample.y;
    EXPECT_EQ(qv::test::coverCount(points, indices, { 15.1f, 150.3f }), 0);
}
