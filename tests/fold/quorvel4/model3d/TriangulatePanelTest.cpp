#include "fold/quorvel4/model3d/triangulatePanel.h"
#include "bench/common/Dielines.h"
#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Crease.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/dielines/Rect.h"
#include "fold/quorvel4/engine4/generate.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Tessellator.h"
#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"
#include "fold/quorvel4/model3d/tessellateInBands.h"
#include "fold/quorvel4/model3d/triangulateAlongRuns.h"
#include "tests/fold/quorvel4/model3d/MeshChecks.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

namespace {

using dielines::Rect;

Rect canvas(float x0, float y0, float x1, float y1)
{
    Rect rect;
    rect.min = { x0, y0 };
    rect.max = { x1, y1 };
    return rect;
}

// A panel of closed loops, as the orientation fix leaves them, with the creases it folds along.
std::shared_ptr<dielines::Panel> panelOf(const std::vector<std::vector<glm::vec2>> &loops,
    const std::vector<std::array<glm::vec2, 2>> &creases = {})
{
    auto panel = std::make_shared<dielines::Panel>();
    for (const auto &points : loops) {
        auto loop = std::make_shared<dielines::Loop>();
        loop->points = points;
        loop->points.push_back(points.front());
        panel->loops.push_back(loop);
    }
    for (const auto &ends : creases) {
        auto crease = std::make_shared<dielines::Crease>();
        crease->p0 = ends[0];
        crease->p1 = ends[1];
        panel->creases.push_back(crease);
    }
    return panel;
}

std::vector<glm::vec2> positions(const std::vector<quorvel::Vertex> &vertices)
{
    std::vector<glm::vec2> points;
    for (const auto &v : vertices)
        points.emplace_back(v.position.x, v.position.y);
    return points;
}

const std::vector<glm::vec2> kSquare { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 0, 10 } };

TEST(TriangulatePanelTest, squareGetsFlatVerticesCanvasUvAndReversedTriangles)
{
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    dielines::triangulatePanel(vertices, indices, canvas(0, 0, 10, 10), panelOf({ kSquare }));

    ASSERT_EQ(vertices.size(), 4u);
    const std::vector<glm::vec2> uv { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 0 } };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].position, glm::vec3(kSquare[i], 0.0f));
        EXPECT_EQ(vertices[i].normal, glm::vec3(0, 0, 1));
        EXPECT_EQ(vertices[i].uv, uv[i]);
    }

    dielines::Tessellator tessellator;
    tessellator.addPoints(kSquare);
    tessellator.endContour();
    tessellator.tessellate();
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> triangles;
    tessellator.result(points, triangles);
    ASSERT_EQ(triangles.size(), 6u);
    ASSERT_EQ(indices.size(), 6u);
    for (std::size_t t = 0; t < 6; t += 3) {
        EXPECT_EQ(indices[t], triangles[t + 2]);
        EXPECT_EQ(indices[t + 1], triangles[t + 1]);
        EXPECT_EQ(indices[t + 2], triangles[t]);
    }
    EXPECT_NEAR(qv::test::meshArea(positions(vertices), indices), 100.0, 1e-9);
}

TEST(TriangulatePanelTest, appendsAfterExistingMesh)
{
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    const auto panel = panelOf({ kSquare });
    dielines::triangulatePanel(vertices, indices, canvas(0, 0, 10, 10), panel);
    const std::vector<std::uint32_t> first = indices;
    dielines::triangulatePanel(vertices, indices, canvas(0, 0, 10, 10), panel);

    ASSERT_EQ(vertices.size(), 8u);
    ASSERT_EQ(indices.size(), 2 * first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(indices[first.size() + i], first[i] + 4);
}

TEST(TriangulatePanelTest, windowStaysOpen)
{
    // Outer counter-clockwise, hole clockwise.
    const auto panel = panelOf({ { { 0, 0 }, { 100, 0 }, { 100, 60 }, { 0, 60 } },
        { { 30, 20 }, { 30, 40 }, { 70, 40 }, { 70, 20 } } });
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    dielines::triangulatePanel(vertices, indices, canvas(0, 0, 100, 60), panel);

    const auto points = positions(vertices);
    EXPECT_NEAR(qv::test::meshArea(points, indices), 6000.0 - 800.0, 1e-6);
    EXPECT_EQ(qv::test::coverCount(points, indices, { 50.3f, 30.7f }), 0);
    EXPECT_EQ(qv::test::coverCount(points, indices, { 10.3f, 30.7f }), 1);
    for (const auto &v : vertices) {
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x / 100.0f);
        EXPECT_FLOAT_EQ(v.uv.y, 1.0f - v.position.y / 60.0f);
    }
}

struct CornerCase
{
    const char *what;
    std::vector<std::vector<glm::vec2>> loops;
    double area;
};

void PrintTo(const CornerCase &c, std::ostream *out) { *out << c.what; }

class TriangulatePanelCornerTest : public testing::TestWithParam<CornerCase>
{
};

// What meets a panel along its outline (hinge strips, the triangles around a hole) ends at its
// outline points: no triangle side may run past one, or the seam shows single background
// pixels.
TEST_P(TriangulatePanelCornerTest, trianglesMeetCornerToCorner)
{
    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    dielines::triangulatePanel(
        vertices, indices, canvas(0, 0, 1000, 1000), panelOf(GetParam().loops));
    const auto points = positions(vertices);
    EXPECT_EQ(qv::test::sidePassings(points, indices), 0);
    EXPECT_NEAR(qv::test::meshArea(points, indices), GetParam().area, 1e-3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        EXPECT_NE(qv::test::doubleTriangleArea(
                      points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]),
            0.0)
            << "a triangle without area";
    }
}

INSTANTIATE_TEST_SUITE_P(Outlines, TriangulatePanelCornerTest,
    testing::Values(
        // The floor of a carton: the walls' creases end short of its corners on every side.
        CornerCase { "crease ends along every side",
            { { { 0, 0 }, { 9, 0 }, { 870, 0 }, { 879, 0 }, { 879, 9 }, { 879, 870 }, { 879, 879 },
                { 870, 879 }, { 9, 879 }, { 0, 879 }, { 0, 870 }, { 0, 9 } } },
            879.0 * 879.0 },
        CornerCase { "many points in a row",
            { { { 0, 0 }, { 100, 0 }, { 200, 0 }, { 300, 0 }, { 400, 0 }, { 400, 50 },
                { 0, 50 } } },
            400.0 * 50.0 },
        // A handle of two slots whose lower sides line up.
        CornerCase { "holes in a row",
            { { { 0, 0 }, { 800, 0 }, { 800, 300 }, { 0, 300 } },
                { { 110, 132 }, { 110, 144 }, { 190, 144 }, { 190, 132 } },
                { { 610, 132 }, { 610, 144 }, { 690, 144 }, { 690, 132 } } },
            800.0 * 300.0 - 2 * 80.0 * 12.0 }),
    qv::test::NameFromWhat());

TEST(TriangulatePanelTest, degeneratePanelsGiveNoTriangles)
{
    const std::vector<std::shared_ptr<dielines::Panel>> panels {
        panelOf({ { { 0, 0 }, { 5, 0 }, { 10, 0 } } }), // collinear
        std::make_shared<dielines::Panel>(), // no loop
    };
    for (const auto &panel : panels) {
        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(vertices, indices, canvas(0, 0, 10, 10), panel);
        EXPECT_TRUE(indices.empty());
    }
}

// A canvas without extent along an axis must not put infinities into the mesh.
TEST(TriangulatePanelTest, flatOrEmptyCanvasKeepsUvFinite)
{
    const std::vector<Rect> canvases { canvas(0, 0, 0, 10), canvas(0, 0, 10, 0), Rect {} };
    for (const Rect &rect : canvases) {
        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(vertices, indices, rect, panelOf({ kSquare }));
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(indices.size(), 6u);
        for (const auto &v : vertices) {
            EXPECT_TRUE(std::isfinite(v.uv.x));
            EXPECT_TRUE(std::isfinite(v.uv.y));
        }
    }
}

// A rectangle whose sides are cuts `spacing` apart, counter-clockwise from one cut into its
// bottom side, as a curve flattened by another tool reaches the fold.
std::vector<glm::vec2> denseRectangle(float width, float height, float spacing)
{
    const glm::vec2 corners[] { { 10, 10 }, { 10 + width, 10 }, { 10 + width, 10 + height },
        { 10, 10 + height } };
    std::vector<glm::vec2> points;
    for (int side = 0; side < 4; ++side) {
        const glm::vec2 from = corners[side], to = corners[(side + 1) % 4];
        const int cuts = int(std::lround(glm::distance(from, to) / spacing));
        for (int i = 0; i < cuts; ++i)
            points.push_back(from + (to - from) * (float(i) / float(cuts)));
    }
    std::rotate(points.begin(), points.begin() + 1, points.end());
    return points;
}

// Points 0.032 pt apart are closer than the split can tell from the sides the tessellator lays
// along them: it loses area or gives up (leaving the triangles as they were), and the panel is
// triangulated along its straight runs instead. The mesh keeps the panel's area, covers it once and
// meets corner to corner, with no triangle too thin to have area.
TEST(TriangulatePanelTest, outlinesTooDenseToSplitKeepTheirAreaAndMeetCornerToCorner)
{
    struct Case
    {
        const char *what;
        float width, height;
        bool checkEveryPoint; // against every side: quadratic, so only on the small panel
    };
    const Case cases[] {
        { "a 25 x 12.5 pt rectangle", 25.0f, 12.5f, true },
        { "a 200 x 100 pt rectangle", 200.0f, 100.0f, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec2> outline = denseRectangle(c.width, c.height, 0.032f);

        std::vector<glm::vec2> fanPoints;
        std::vector<std::uint32_t> fans;
        dielines::tessellateContours({ outline }, fanPoints, fans);
        std::vector<std::uint32_t> split = fans;
        const dielines::SplitOutcome outcome = dielines::splitAtOutlinePoints(fanPoints, split);
        EXPECT_NE(outcome, dielines::SplitOutcome::clean);
        if (outcome == dielines::SplitOutcome::gaveUp) {
            EXPECT_EQ(split, fans);
        }

        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(
            vertices, indices, canvas(0, 0, c.width + 20, c.height + 20), panelOf({ outline }));
        const std::vector<glm::vec2> points = positions(vertices);
        const double area = double(c.width) * c.height;
        EXPECT_NEAR(qv::test::meshArea(points, indices), area, 1e-9 * area);
        EXPECT_EQ(qv::test::thinTriangles(points, indices), 0);
        if (c.checkEveryPoint) {
            EXPECT_EQ(qv::test::sidePassings(points, indices), 0);
        }
        // Sample points off any simple fraction of the sides, so none falls on a triangle's side.
        int uncovered = 0;
        for (int i = 0; i < 23; ++i) {
            for (int j = 0; j < 11; ++j) {
                const glm::vec2 sample { 10 + c.width * (i + 0.5137f) / 23,
                    10 + c.height * (j + 0.4719f) / 11 };
                uncovered += qv::test::coverCount(points, indices, sample) != 1;
            }
        }
        EXPECT_EQ(uncovered, 0);
    }
}

// A circle flattened into 3,000 pieces 0.063 pt apart: its runs meet at angles too small to
// tell from straight, so points lie on two sides of one triangle and runs cannot triangulate
// it. The split's mesh stands, a little area short but meeting corner to corner.
TEST(TriangulatePanelTest, finelyFlattenedCurvesKeepTheSplitsMesh)
{
    const int pieces = 3000;
    const double radius = 30.0, pi = std::acos(-1.0);
    std::vector<glm::vec2> outline;
    for (int i = 0; i < pieces; ++i) {
        const double angle = 2 * pi * i / pieces;
        outline.emplace_back(60 + radius * std::cos(angle), 60 + radius * std::sin(angle));
    }
    std::vector<glm::vec2> unused;
    std::vector<std::uint32_t> runTriangles;
    EXPECT_FALSE(dielines::triangulateAlongRuns({ outline }, {}, unused, runTriangles));

    std::vector<quorvel::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    dielines::triangulatePanel(vertices, indices, canvas(0, 0, 120, 120), panelOf({ outline }));
    const std::vector<glm::vec2> points = positions(vertices);
    const double area = 0.5 * pieces * radius * radius * std::sin(2 * pi / pieces);
    EXPECT_NEAR(qv::test::meshArea(points, indices), area, 1e-4 * area);
    EXPECT_EQ(qv::test::thinTriangles(points, indices), 0);
    EXPECT_EQ(qv::test::sidePassings(points, indices), 0);
}

// A hole of the panels below: its loop, clockwise, and whether it holds a point.
struct Hole
{
    std::vector<glm::vec2> loop;
    std::function<bool(const glm::vec2 &)> holds;
};

Hole squareHole(glm::vec2 corner, float side)
{
    return { { corner, corner + glm::vec2(0, side), corner + glm::vec2(side, side),
                 corner + glm::vec2(side, 0) },
        [=](const glm::vec2 &p) {
            return p.x > corner.x && p.x < corner.x + side && p.y > corner.y
                && p.y < corner.y + side;
        } };
}

Hole diamondHole(glm::vec2 centre, float reach)
{
    return { { centre - glm::vec2(reach, 0), centre + glm::vec2(0, reach),
                 centre + glm::vec2(reach, 0), centre - glm::vec2(0, reach) },
        [=](const glm::vec2 &p) {
            return std::fabs(p.x - centre.x) + std::fabs(p.y - centre.y) < reach;
        } };
}

// Whether the point lies strictly inside the segment, within 1e-3.
bool strictlyOn(const glm::vec2 &p, const glm::vec2 &a, const glm::vec2 &b)
{
    const glm::dvec2 side = glm::dvec2(b) - glm::dvec2(a), offset = glm::dvec2(p) - glm::dvec2(a);
    const double length = glm::length(side), along = glm::dot(offset, side) / (length * length);
    return std::fabs(side.x * offset.y - side.y * offset.x) <= 1e-3 * length && along > 1e-6
        && along < 1 - 1e-6;
}

// How many of the points lie strictly inside one of the creases.
std::size_t pointsOnCreases(
    const std::vector<glm::vec2> &points, const std::vector<std::array<glm::vec2, 2>> &creases)
{
    std::size_t on = 0;
    for (const auto &ends : creases) {
        on += std::size_t(std::count_if(points.begin(), points.end(),
            [&](const glm::vec2 &p) { return strictlyOn(p, ends[0], ends[1]); }));
    }
    return on;
}

// How many of the triangles do not wind counter-clockwise with area.
int woundOtherwise(
    const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &triangles)
{
    int otherwise = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        otherwise += qv::test::doubleTriangleArea(
                         points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]])
            <= 0.0;
    }
    return otherwise;
}

double loopArea(const std::vector<glm::vec2> &loop)
{
    double twice = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i)
        twice += qv::test::doubleTriangleArea({ 0, 0 }, loop[i], loop[(i + 1) % loop.size()]);
    return std::fabs(twice) / 2;
}

double loopLength(const std::vector<glm::vec2> &loop)
{
    double length = 0.0;
    for (std::size_t i = 0; i < loop.size(); ++i)
        length += glm::distance(glm::dvec2(loop[i]), glm::dvec2(loop[(i + 1) % loop.size()]));
    return length;
}

// Whether the point lies inside the loop, by the number of its sides a ray to the right crosses.
bool insideLoop(const std::vector<glm::vec2> &loop, const glm::vec2 &p)
{
    bool inside = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const glm::vec2 &a = loop[i], &b = loop[(i + 1) % loop.size()];
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside;
}

// A panel of many holes goes to the tessellator in bands, cut across the holes. The bands meet
// corner to corner along the cuts, the mesh keeps the panel's area and covers it once outside
// the holes, and the creases keep their own two ends only, for the hinge to meet.
TEST(TriangulatePanelTest, manyHolesAreTessellatedInBandsThatMeetCornerToCorner)
{
    const std::vector<glm::vec2> square { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 100 } };
    const std::array<glm::vec2, 2> bottom { glm::vec2(0, 0), glm::vec2(100, 0) };
    const std::array<glm::vec2, 2> left { glm::vec2(0, 100), glm::vec2(0, 0) };
    // A round panel flattened as another tool would, so that the cuts cross many short sides.
    std::vector<glm::vec2> round;
    for (int i = 0; i < 720; ++i) {
        const double angle = std::acos(-1.0) * i / 360;
        round.emplace_back(50 + 50 * std::cos(angle), 50 + 50 * std::sin(angle));
    }
    std::vector<Hole> grid, jittered, diamonds, roundGrid;
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column) {
            const glm::vec2 corner(5.0f * float(column) + 1.5f, 5.0f * float(row) + 1.5f);
            grid.push_back(squareHole(corner, 2.0f));
            if (glm::distance(corner + 1.0f, glm::vec2(50, 50)) < 46.0f)
                roundGrid.push_back(grid.back());
            // Offsets of up to half a point that put no two holes in line.
            const float shift = float((row * 20 + column) * 7919 % 1000) / 1000.0f;
            jittered.push_back(squareHole(corner + glm::vec2(shift, 1.0f - shift) - 0.5f, 2.0f));
        }
    }
    // Rows of diamonds, every other one shifted by half the pitch, overlap across every line of
    // constant x or y.
    for (int row = 0; row < 39; ++row) {
        for (int column = 0; column < 20 - row % 2; ++column) {
            diamonds.push_back(diamondHole(
                { 5.0f * float(column) + 2.5f + 2.5f * float(row % 2), 2.5f * float(row) + 2.5f },
                1.8f));
        }
    }
    struct Case
    {
        const char *what;
        const std::vector<glm::vec2> &outline;
        const std::vector<Hole> &holes;
        std::vector<std::array<glm::vec2, 2>> creases;
        bool banded; // whether cuts can be found
    };
    const Case cases[] {
        { "a grid of square holes, creased along the bottom", square, grid, { bottom }, true },
        { "square holes in no line", square, jittered, { bottom }, true },
        { "diamonds that every cut passes through", square, diamonds, { bottom }, true },
        { "creased along the left side: cut the other way", square, grid, { left }, true },
        { "creased along two sides: no cut keeps clear", square, grid, { bottom, left }, false },
        { "a round panel", round, roundGrid, {}, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<glm::vec2>> loops { c.outline };
        double area = loopArea(c.outline);
        double perimeter = loopLength(c.outline);
        std::size_t loopPoints = c.outline.size();
        for (const Hole &hole : c.holes) {
            loops.push_back(hole.loop);
            area -= loopArea(hole.loop);
            perimeter += loopLength(hole.loop);
            loopPoints += hole.loop.size();
        }
        const auto panel = panelOf(loops, c.creases);

        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(vertices, indices, canvas(0, 0, 100, 100), panel);
        const std::vector<glm::vec2> points = positions(vertices);

        EXPECT_EQ(points.size() > loopPoints, c.banded);
        EXPECT_NEAR(qv::test::meshArea(points, indices), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(points, indices), perimeter, 1e-6 * perimeter);
        EXPECT_EQ(qv::test::sidePassings(points, indices), 0);
        EXPECT_EQ(qv::test::thinTriangles(points, indices), 0);
        EXPECT_EQ(pointsOnCreases(points, c.creases), 0);
        int wrong = 0;
        for (int i = 0; i < 61; ++i) {
            for (int j = 0; j < 59; ++j) {
                const glm::vec2 sample { 100.0f * (float(i) + 0.5137f) / 61,
                    100.0f * (float(j) + 0.4719f) / 59 };
                const bool inPanel = insideLoop(c.outline, sample)
                    && std::none_of(c.holes.begin(), c.holes.end(),
                        [&](const Hole &hole) { return hole.holds(sample); });
                wrong += qv::test::coverCount(points, indices, sample) != (inPanel ? 1 : 0);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace

// A side from `from` to `to` in `pieces` pieces, its points between them strayed off it by up to
// `stray` of a piece's length, each by a fixed random share: as tracing tools and rounded
// coordinates write a straight cut. The side's last point is left to the next side.
void addNoisySide(std::vector<glm::vec2> &contour, glm::dvec2 from, glm::dvec2 to, int pieces,
    double stray, std::uint32_t &seed)
{
    const glm::dvec2 across = glm::dvec2(from.y - to.y, to.x - from.x) * (stray / pieces);
    for (int i = 0; i < pieces; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double share = i == 0 ? 0.0 : double(seed >> 8) / double(1 << 23) - 1.0;
        contour.emplace_back(from + (to - from) * (double(i) / pieces) + across * share);
    }
}

// A square of 800 pt turned by `degrees` about its centre, counter-clockwise, its bottom side one
// straight crease and its other sides `pieces` noisy pieces each.
struct NoisySquare
{
    std::vector<glm::vec2> contour;
    std::array<glm::vec2, 2> crease;
};

NoisySquare noisySquare(int pieces, double degrees)
{
    const double turn = degrees * std::acos(-1.0) / 180.0;
    const auto turned = [&](glm::dvec2 p) {
        p -= 410.0;
        return glm::dvec2(p.x * std::cos(turn) - p.y * std::sin(turn),
                   p.x * std::sin(turn) + p.y * std::cos(turn))
            + 410.0;
    };
    const glm::dvec2 corners[] { turned({ 10, 10 }), turned({ 810, 10 }), turned({ 810, 810 }),
        turned({ 10, 810 }) };
    NoisySquare square;
    std::uint32_t seed = 7;
    square.contour.emplace_back(corners[0]);
    for (int side = 1; side < 4; ++side)
        addNoisySide(square.contour, corners[side], corners[(side + 1) % 4], pieces, 1.0 / 3, seed);
    square.crease = { glm::vec2(corners[0]), glm::vec2(corners[1]) };
    return square;
}

// A circle of `radius` pt (400 unless told) about (410, 410) flattened into `pieces` points, each
// strayed off the circle as above.
std::vector<glm::vec2> noisyCircle(int pieces, double stray, double radius = 400)
{
    std::vector<glm::vec2> contour;
    std::uint32_t seed = 11;
    const double pi = std::acos(-1.0), spacing = 2 * pi * radius / pieces;
    for (int i = 0; i < pieces; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double angle = 2 * pi * i / pieces;
        const double strayed
            = radius + stray * spacing * (double(seed >> 8) / double(1 << 23) - 1.0);
        contour.emplace_back(410 + strayed * std::cos(angle), 410 + strayed * std::sin(angle));
    }
    return contour;
}

// Single outlines of thousands of points go to the tessellator in bands across their sides where
// a sweep along x or y would turn back at many of their points (sides strayed off at a steep
// angle to both), whole where it would not. The output starts with the outline's points in
// order; the bands meet corner to corner along the cuts, lay no triangle along a cut, keep the
// outline's area, cover it once, and add no point to the crease.
TEST(TriangulatePanelTest, longOutlinesAreTessellatedInBandsThatMeetCornerToCorner)
{
    struct Case
    {
        std::string what;
        std::vector<glm::vec2> contour;
        std::vector<std::array<glm::vec2, 2>> creases;
        int samples; // per row and column of the coverage check
        bool banded; // whether a sweep along x or y would turn back at many points
    };
    std::vector<Case> cases;
    // At 45 degrees the noise is too small to turn a sweep back along any side.
    for (const double degrees : { 0.0, 0.2, 17.0, 45.0, 90.0 }) {
        NoisySquare square = noisySquare(2500, degrees);
        cases.push_back({ "a noisy square turned by " + std::to_string(degrees) + " degrees",
            std::move(square.contour), { square.crease }, 21, degrees != 45.0 });
    }
    cases.push_back({ "a circle of 30,000 points", noisyCircle(30000, 0.0), {}, 9, false });
    cases.push_back(
        { "a noisy circle of 30,000 points", noisyCircle(30000, 1.0 / 3), {}, 9, true });
    // Points 0.006 pt apart, as a 400 pt circle of 200,000 cuts: along every line across the
    // circle's middle, a point stands closer than four times the tolerance, and the cuts run
    // as far from them as their gaps allow.
    cases.push_back({ "a noisy circle of 60,000 points 0.006 pt apart",
        noisyCircle(60000, 1.0 / 3, 60), {}, 9, true });

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<glm::vec2> points;
        std::vector<std::uint32_t> triangles;
        dielines::tessellateInBands({ c.contour }, c.creases, points, triangles);

        ASSERT_EQ(points.size() > c.contour.size(), c.banded) << "cut into bands";
        EXPECT_TRUE(std::equal(c.contour.begin(), c.contour.end(), points.begin()));
        const double area = loopArea(c.contour), perimeter = loopLength(c.contour);
        EXPECT_NEAR(qv::test::meshArea(points, triangles), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(points, triangles), perimeter, 1e-6 * perimeter);
        int alongCuts = 0;
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const bool allMade = std::all_of(triangles.begin() + std::ptrdiff_t(i),
                triangles.begin() + std::ptrdiff_t(i + 3),
                [&](std::uint32_t corner) { return corner >= c.contour.size(); });
            alongCuts += allMade
                && qv::test::doubleTriangleArea(
                       points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]])
                    == 0.0;
        }
        EXPECT_EQ(alongCuts, 0);
        EXPECT_EQ(pointsOnCreases(points, c.creases), 0);
        int wrong = 0;
        for (int i = 0; i < c.samples; ++i) {
            for (int j = 0; j < c.samples; ++j) {
                const glm::vec2 sample { 820.0f * (float(i) + 0.5137f) / float(c.samples),
                    820.0f * (float(j) + 0.4719f) / float(c.samples) };
                wrong += qv::test::coverCount(points, triangles, sample)
                    != (insideLoop(c.contour, sample) ? 1 : 0);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// Beside a crease at a slant, which no cut across x or y may cross, the sides it meets would
// turn a sweep along the cuts back at every point of the band along it: the cuts run along the
// crease instead, each point they make as far from the crease as the others on its cut. The
// bands still meet corner to corner and keep the panel's area.
TEST(TriangulatePanelTest, cutsBesideASlantedCreaseRunAlongIt)
{
    // Turned 13 degrees, the sides' points turn a sweep along x back at every other point.
    for (const double degrees : { 13.0 }) {
        SCOPED_TRACE(degrees);
        quorvel4::GenerationResult result;
        quorvel4::generate(
            result, bench::noisyOutline(bench::Outline::square, 40000, degrees), 1.0);
        ASSERT_TRUE(result.model);
        const auto &panel = result.model->dieline->panels.front();
        ASSERT_EQ(panel->loops.size(), 1u);
        ASSERT_EQ(panel->creases.size(), 1u);
        const std::vector<glm::vec2> outline(
            panel->loops[0]->points.begin(), panel->loops[0]->points.end() - 1);
        const std::array<glm::vec2, 2> crease { panel->creases[0]->p0, panel->creases[0]->p1 };
        std::vector<glm::vec2> points;
        std::vector<std::uint32_t> triangles;
        dielines::tessellateInBands({ outline }, { crease }, points, triangles);

        ASSERT_GT(points.size(), outline.size());
        EXPECT_TRUE(std::equal(outline.begin(), outline.end(), points.begin()));
        const glm::dvec2 from(crease[0]), along = glm::normalize(glm::dvec2(crease[1]) - from);
        std::vector<double> away;
        for (std::size_t i = outline.size(); i < points.size(); ++i) {
            const glm::dvec2 offset = glm::dvec2(points[i]) - from;
            away.push_back(along.x * offset.y - along.y * offset.x);
        }
        std::sort(away.begin(), away.end());
        const auto cuts = std::size_t(std::distance(away.begin(),
            std::unique(away.begin(), away.end(),
                [](double a, double b) { return std::fabs(a - b) < 1e-3; })));
        EXPECT_LT(4 * cuts, away.size()) << "cuts along the crease";
        const double area = loopArea(outline), perimeter = loopLength(outline);
        EXPECT_NEAR(qv::test::meshArea(points, triangles), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(points, triangles), perimeter, 1e-6 * perimeter);
    }
}

namespace {

// The panel above the crease of a creased comb, in its own frame: the crease from (0, 0) to
// (4000, 0) along its bottom, its top 200 pt above with `teeth` teeth, the slots between them half
// the pitch wide and `depth` deep.
std::vector<glm::vec2> combAboveACrease(int teeth, float depth)
{
    const float width = 4000, top = 200, pitch = width / float(teeth);
    std::vector<glm::vec2> contour { { 0, 0 }, { width, 0 }, { width, top } };
    for (int tooth = 0; tooth + 1 < teeth; ++tooth) {
        const float slot = width - float(tooth) * pitch - pitch / 2;
        const float after = width - float(tooth + 1) * pitch;
        contour.insert(contour.end(),
            { { slot, top }, { slot, top - depth }, { after, top - depth }, { after, top } });
    }
    contour.push_back({ 0, top });
    return contour;
}

} // namespace

// Beside a crease along them, which no line across it may cross, the cuts could not bring a comb
// of thousands of teeth down to size, and the sweep walked all the teeth at each of them: the bands
// clear of the crease are cut into cells across the teeth, at any turn, where the teeth are too
// shallow for spikes (2 pt deep, 1 pt wide); teeth 40 pt deep are cut off at their bases first,
// as spikes, and the comb's core is swept whole. The cells meet corner to corner with the bands
// and each other, lay no triangle along a cut, keep the panel's area, cover it once, and add no
// point to the crease.
TEST(TriangulatePanelTest, combsBesideACreaseAreCutIntoCellsAcrossTheirTeeth)
{
    for (const float depth : { 40.0f, 2.0f }) {
        const bool spikes = depth == 40.0f;
        for (const double degrees : { 0.0, 13.0 }) {
            SCOPED_TRACE("teeth " + std::to_string(depth) + " pt deep, turned "
                + std::to_string(degrees) + " degrees");
            const double turn = degrees * std::acos(-1.0) / 180.0;
            const glm::dvec2 along(std::cos(turn), std::sin(turn));
            const auto turned = [&](const glm::vec2 &p) {
                return glm::vec2(along.x * p.x - along.y * p.y, along.y * p.x + along.x * p.y);
            };
            const auto unturned = [&](const glm::vec2 &p) {
                return glm::dvec2(along.x * p.x + along.y * p.y, along.x * p.y - along.y * p.x);
            };
            std::vector<glm::vec2> contour = combAboveACrease(2000, depth);
            for (glm::vec2 &p : contour)
                p = turned(p);
            const std::array<glm::vec2, 2> crease { contour[0], contour[1] };
            std::vector<glm::vec2> points;
            std::vector<std::uint32_t> triangles;
            dielines::tessellateInBands({ contour }, { crease }, points, triangles);

            ASSERT_TRUE(std::equal(contour.begin(), contour.end(), points.begin()));
            // Lines across the teeth make points on the teeth's tops and the slots' bottoms.
            int onTeeth = 0;
            for (std::size_t i = contour.size(); i < points.size(); ++i) {
                const double height = unturned(points[i]).y;
                onTeeth
                    += std::fabs(height - 200) < 1e-2 || std::fabs(height - (200 - depth)) < 1e-2;
            }
            if (spikes) {
                EXPECT_EQ(points.size(), contour.size()) << "the teeth cut off, the core whole";
            } else {
                EXPECT_GT(onTeeth, 0) << "cut across the teeth";
            }
            const double area = loopArea(contour), perimeter = loopLength(contour);
            EXPECT_NEAR(qv::test::meshArea(points, triangles), area, 1e-6 * area);
            EXPECT_NEAR(qv::test::boundaryLength(points, triangles), perimeter, 1e-6 * perimeter);
            int alongCuts = 0;
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const bool allMade = std::all_of(triangles.begin() + std::ptrdiff_t(i),
                    triangles.begin() + std::ptrdiff_t(i + 3),
                    [&](std::uint32_t corner) { return corner >= contour.size(); });
                alongCuts += allMade
                    && qv::test::doubleTriangleArea(
                           points[triangles[i]], points[triangles[i + 1]], points[triangles[i + 2]])
                        == 0.0;
            }
            EXPECT_EQ(alongCuts, 0);
            EXPECT_EQ(std::count_if(points.begin(), points.end(),
                          [&](const glm::vec2 &p) { return strictlyOn(p, crease[0], crease[1]); }),
                0);
            int wrong = 0;
            for (int i = 0; i < 41; ++i) {
                for (int j = 0; j < 9; ++j) {
                    const glm::vec2 sample = turned({ 4000.0f * (float(i) + 0.5137f) / 41.0f,
                        210.0f * (float(j) + 0.4719f) / 9.0f });
                    wrong += qv::test::coverCount(points, triangles, sample)
                        != (insideLoop(contour, sample) ? 1 : 0);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
    }
}

namespace {

// A star about (0, 0) of `spikes` spikes, its inner corners `inner` pt and its tips 1800 pt out,
// counter-clockwise from the inner corner at 0 degrees, the whole turned by `degrees`. With
// `noisy`, each corner strays along and across its spike by a fixed random share (up to a
// third of the way to its neighbours, and 5 pt in or 20 pt out). With `half`, only the part from
// the inner corner at 0 degrees to the one at about 180, closed along the line between them.
struct Star
{
    int spikes;
    float inner;
    double degrees;
    bool noisy;
    bool half;

    std::vector<glm::vec2> contour() const
    {
        const double pi = std::acos(-1.0), turn = degrees * pi / 180.0, step = pi / spikes;
        const int count = half ? 2 * (spikes / 2) + 1 : 2 * spikes;
        std::uint32_t seed = 5;
        const auto share = [&] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1 << 23) - 1.0;
        };
        std::vector<glm::vec2> points;
        for (int i = 0; i < count; ++i) {
            const bool tip = i % 2 == 1;
            double radius = tip ? 1800.0 : double(inner), angle = turn + step * i;
            if (noisy && (!half || (i != 0 && i + 1 != count))) {
                angle += step * share() / 3;
                radius += tip ? 20 * share() : 5 * share();
            }
            points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        }
        return points;
    }
};

} // namespace

// A ring of long, thin spikes turned the sweep back at nearly every point and the bands could not
// split it (each cut crosses the spikes along it): the spikes' tips are cut off as triangles and
// the core left is tessellated, whole where it is round. Stars and sunbursts of any count and
// turn, whole or halved by a crease, plain and noisy: every triangle wound as the outline, the
// outline's area kept, no crack or T-junction, no triangle without area, each spike and the core
// covered once and the gaps between the spikes not at all.
TEST(TriangulatePanelTest, ringsOfSpikesAreCutAtTheirTipsAndCoveredOnce)
{
    struct Case
    {
        const char *what;
        Star star;
        bool madePoints; // whether the core left goes to the tessellator in bands
    };
    const Case cases[] {
        { "600 spikes", { 600, 1700, 0.0, false, false }, false },
        { "5,000 spikes turned 13 degrees", { 5000, 1700, 13.0, false, false }, false },
        { "20,000 spikes", { 20000, 1700, 0.0, false, false }, false },
        { "the half of 5,000 spikes above a crease", { 5000, 1700, 0.0, false, true }, false },
        { "the half of 20,000 spikes turned 13 degrees", { 20000, 1700, 13.0, false, true },
            false },
        { "a sunburst of 3,000 spikes turned 45 degrees", { 3000, 600, 45.0, false, false },
            false },
        { "2,000 noisy spikes turned 30 degrees", { 2000, 1700, 30.0, true, false }, true },
        { "the half of 3,000 noisy spikes", { 3000, 1700, 0.0, true, true }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<glm::vec2> contour = c.star.contour();
        std::vector<std::array<glm::vec2, 2>> creases;
        if (c.star.half)
            creases.push_back({ contour.back(), contour.front() });
        std::vector<glm::vec2> points;
        std::vector<std::uint32_t> triangles;
        dielines::tessellateInBands({ contour }, creases, points, triangles);

        ASSERT_TRUE(std::equal(contour.begin(), contour.end(), points.begin()));
        EXPECT_EQ(points.size() > contour.size(), c.madePoints);
        EXPECT_EQ(woundOtherwise(points, triangles), 0);
        const double area = loopArea(contour), perimeter = loopLength(contour);
        EXPECT_NEAR(qv::test::meshArea(points, triangles), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(points, triangles), perimeter, 1e-6 * perimeter);
        // The tips' triangles; the core's inner corners of the densest stars stand within 1e-3 of
        // a line three by three, and the tessellator lays triangles without area between them
        // as on any round outline that dense.
        const auto isTip
            = [&](std::uint32_t corner) { return corner < contour.size() && corner % 2 == 1; };
        std::vector<std::uint32_t> atTips;
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
            if (isTip(triangles[i]) || isTip(triangles[i + 1]) || isTip(triangles[i + 2]))
                atTips.insert(atTips.end(), triangles.begin() + std::ptrdiff_t(i),
                    triangles.begin() + std::ptrdiff_t(i + 3));
        }
        EXPECT_GE(atTips.size(), contour.size() / 2 * 3);
        EXPECT_EQ(qv::test::thinTriangles(points, atTips), 0);
        if (contour.size() <= 1200) {
            EXPECT_EQ(qv::test::sidePassings(points, triangles), 0);
        }
        EXPECT_EQ(pointsOnCreases(points, creases), 0);
        // Inside some 150 spikes half way along, between them beyond the inner corners, and on a
        // grid over the whole.
        std::vector<glm::vec2> samples;
        const std::size_t every = std::max<std::size_t>(contour.size() / 300, 1) * 2;
        for (std::size_t tip = 1; tip + 1 < contour.size(); tip += every) {
            const glm::dvec2 base
                = (glm::dvec2(contour[tip - 1]) + glm::dvec2(contour[tip + 1])) / 2.0;
            samples.emplace_back((base + glm::dvec2(contour[tip])) / 2.0);
            const glm::dvec2 tips
                = (glm::dvec2(contour[tip])
                      + glm::dvec2(contour[tip + 2 < contour.size() ? tip + 2 : tip]))
                / 2.0;
            samples.emplace_back(
                glm::dvec2(contour[tip + 1]) + (tips - glm::dvec2(contour[tip + 1])) * 0.9);
        }
        for (int i = 0; i < 15; ++i) {
            for (int j = 0; j < 15; ++j)
                samples.emplace_back(3700.0f * (float(i) + 0.5137f) / 15 - 1850.0f,
                    3700.0f * (float(j) + 0.4719f) / 15 - 1850.0f);
        }
        int wrong = 0;
        for (const glm::vec2 &sample : samples) {
            wrong += qv::test::coverCount(points, triangles, sample)
                != (insideLoop(contour, sample) ? 1 : 0);
        }
        EXPECT_EQ(wrong, 0) << "of " << samples.size() << " samples";

        // The panel's mesh, split where the core's triangles meet its outline's points. Where
        // the core's inner corners stand within the tolerance of a line three by three (at the
        // ends of the sweep of the densest stars), the split drops the tessellator's triangles
        // without area between them, and a few tips' bases are left open by less than the
        // tolerance: those sides stay under 2e-5 of the outline (swept whole, without the tips
        // cut, the 20,000 spikes left 4e-4 of it open and lost area).
        const auto panel = panelOf({ contour }, creases);
        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(vertices, indices, canvas(-1800, -1800, 1800, 1800), panel);
        const std::vector<glm::vec2> meshPoints = positions(vertices);
        EXPECT_NEAR(qv::test::meshArea(meshPoints, indices), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(meshPoints, indices), perimeter, 2e-5 * perimeter);
    }
}

namespace {

// A crimped ring about (0, 0) of `teeth` teeth, as bench::crimpedDisc() draws its rim, the whole
// turned by `degrees`: counter-clockwise from the root at 0 degrees, each tooth a root 400 pt out,
// a tip `depth` pt nearer the middle on the same ray (farther out for a negative depth), a tip and
// a root on the ray half a pitch on. The disc's teeth stand between its slots: along the rim
// from each root to the next tooth's, or between the tips for a negative depth. With `rounded`
// above 2, each tooth of the disc ends in that many points bulging out by half its width. With
// `noisy`, each point strays along the rim by up to a sixteenth of a pitch and across it by up to
// a twentieth of the depth, a fixed random share. With `pieces` above 1, the side from each root
// to its tip (the far side of a tooth of the disc) is that many cuts, bowed by `bow`. With
// `half`, only the part from the root at 0 degrees to the one at 180, closed along the crease
// between their tips, as the fold cuts the disc along a diameter that runs along the two slots'
// sides. With `hole`, the ring is a hole in a square, wound clockwise, and the panel's teeth are
// the ring's slots, pointing to its middle.
struct CrimpedRing
{
    int teeth;
    float depth;
    double degrees;
    int rounded = 2;
    bool noisy = false;
    bool half = false;
    bool hole = false;
    int pieces = 1; // cuts along each tooth's first side, from its root to its tip
    double bow = 0.0; // how far those bow along the rim, in shares of half a pitch
};

struct DrawnRing
{
    std::vector<std::vector<glm::vec2>> contours;
    std::vector<std::array<glm::vec2, 2>> creases;
    // Each of the panel's teeth in the contours' running numbers: the corner at its base before
    // it, the points of its end, the corner after it.
    std::vector<std::vector<std::uint32_t>> teeth;
};

DrawnRing draw(const CrimpedRing &ring)
{
    const double pi = std::acos(-1.0), turn = ring.degrees * pi / 180.0;
    const double pitch = 2 * pi / ring.teeth, rim = 400, tips = rim - ring.depth;
    std::uint32_t seed = 17;
    const auto share = [&] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1 << 23) - 1.0;
    };
    std::vector<glm::vec2> points;
    const auto at = [&](double angle, double radius) {
        if (ring.noisy) {
            angle += pitch / 16 * share();
            radius += std::fabs(ring.depth) / 20 * share();
        }
        points.emplace_back(radius * std::cos(angle + turn), radius * std::sin(angle + turn));
        return std::uint32_t(points.size() - 1);
    };
    // The points between the ends of a tooth of the disc, from one angle to the other.
    const auto between
        = [&](double from, double to, double radius, std::vector<std::uint32_t> &end) {
              for (int i = 1; i + 1 < ring.rounded; ++i) {
                  const double along = double(i) / (ring.rounded - 1);
                  end.push_back(at(from + (to - from) * along,
                      radius + radius * (to - from) / 2 * std::sin(pi * along)));
              }
          };
    // Per tooth drawn: its root, its tips and its second root, with the points between.
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    struct Tooth
    {
        std::uint32_t root = kNone, tip = kNone, secondTip = kNone, secondRoot = kNone;
        std::vector<std::uint32_t> side; // the points between the root and the tip
        std::vector<std::uint32_t> beyond; // the points between the second root and the next
        std::vector<std::uint32_t> tipsBetween; // the points between the tips
    };
    std::vector<Tooth> drawn;
    const int count = ring.half ? ring.teeth / 2 : ring.teeth;
    for (int k = 0; k < count; ++k) {
        const double angle = pitch * k, next = angle + pitch / 2;
        Tooth tooth;
        // The half starts where the crease leaves the slot's side, at its tip.
        if (!ring.half || k > 0) {
            tooth.root = at(angle, rim);
            for (int i = 1; i < ring.pieces; ++i) {
                const double along = double(i) / ring.pieces;
                tooth.side.push_back(at(
                    angle + ring.bow * pitch / 2 * std::sin(pi * along), rim - ring.depth * along));
            }
        }
        tooth.tip = at(angle, tips);
        if (ring.depth < 0)
            between(angle, next, tips, tooth.tipsBetween);
        tooth.secondTip = at(next, tips);
        tooth.secondRoot = at(next, rim);
        if (ring.depth > 0)
            between(next, angle + pitch, rim, tooth.beyond);
        drawn.push_back(tooth);
    }
    DrawnRing result;
    if (ring.half) {
        Tooth end;
        end.root = at(pi, rim);
        end.tip = at(pi, tips);
        result.creases.push_back({ points[end.tip], points[drawn.front().tip] });
        drawn.push_back(end);
    }
    for (std::size_t k = 0; k < std::size_t(count); ++k) {
        const Tooth &tooth = drawn[k];
        std::vector<std::uint32_t> panelTooth;
        if (ring.hole) {
            panelTooth = { tooth.root, tooth.tip, tooth.secondTip, tooth.secondRoot };
        } else if (ring.depth > 0) {
            const Tooth &after = drawn[(k + 1) % drawn.size()];
            panelTooth = { tooth.secondTip, tooth.secondRoot };
            panelTooth.insert(panelTooth.end(), tooth.beyond.begin(), tooth.beyond.end());
            panelTooth.push_back(after.root);
            panelTooth.insert(panelTooth.end(), after.side.begin(), after.side.end());
            panelTooth.push_back(after.tip);
        } else if (tooth.root != kNone) {
            panelTooth = { tooth.root, tooth.tip };
            panelTooth.insert(panelTooth.end(), tooth.tipsBetween.begin(), tooth.tipsBetween.end());
            panelTooth.insert(panelTooth.end(), { tooth.secondTip, tooth.secondRoot });
        }
        if (!panelTooth.empty())
            result.teeth.push_back(panelTooth);
    }
    if (!ring.hole) {
        result.contours.push_back(std::move(points));
        return result;
    }
    const float side = 420;
    result.contours.push_back(
        { { -side, -side }, { side, -side }, { side, side }, { -side, side } });
    const auto size = std::uint32_t(points.size());
    for (std::vector<std::uint32_t> &tooth : result.teeth) {
        for (std::uint32_t &corner : tooth)
            corner = 4 + size - 1 - corner;
        std::reverse(tooth.begin(), tooth.end());
    }
    std::reverse(points.begin(), points.end());
    result.contours.push_back(std::move(points));
    return result;
}

// How many of the teeth lie in triangles with corners beyond them and their base: none where each
// was cut off at its base (the base's corners, and the points the bands made on it, shared with
// the core).
int teethNotCutOff(const std::vector<glm::vec2> &points,
    const std::vector<std::uint32_t> &triangles,
    const std::vector<std::vector<std::uint32_t>> &teeth)
{
    std::vector<int> toothOf(points.size(), -1);
    for (std::size_t k = 0; k < teeth.size(); ++k) {
        for (std::size_t i = 1; i + 1 < teeth[k].size(); ++i)
            toothOf[teeth[k][i]] = int(k);
    }
    std::vector<bool> reachedBeyond(teeth.size(), false);
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        for (std::size_t j = 0; j < 3; ++j) {
            const int tooth = toothOf[triangles[i + j]];
            if (tooth < 0)
                continue;
            const std::vector<std::uint32_t> &own = teeth[std::size_t(tooth)];
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t corner = triangles[i + k];
                reachedBeyond[std::size_t(tooth)] = reachedBeyond[std::size_t(tooth)]
                    || (std::find(own.begin(), own.end(), corner) == own.end()
                        && !strictlyOn(points[corner], points[own.front()], points[own.back()]));
            }
        }
    }
    return int(std::count(reachedBeyond.begin(), reachedBeyond.end(), true));
}

} // namespace

// A crimped rim is a ring of long, thin teeth between long, thin slots, which turned the sweep
// back at nearly every point, and the bands could not split it (each cut crosses the teeth along
// it): each tooth, whose end is two points or a rounded run of them, is cut off at its base as
// a few triangles, and the round core left is swept whole. Discs whose teeth point out or whose
// slots point in, of any depth and turn, a hole whose teeth point to its middle, the half beside
// a crease, rounded and noisy ends: every triangle wound as the outline, the outline's area kept,
// no crack or T-junction, the teeth and the core covered once and the slots not at all, as the
// tessellator covers the drawings of a few hundred teeth whole.
TEST(TriangulatePanelTest, crimpedRimsAreCutAtTheirTeethsBasesAndCoveredOnce)
{
    struct Case
    {
        const char *what;
        CrimpedRing ring;
        bool banded; // the core left, whose sides stray, cut into bands
        int mostLeft = 0; // teeth left to the core (noise dents some rounded ends)
    };
    const Case cases[] {
        { "2,000 teeth 40 pt deep", { 2000, 40, 0.0 }, false },
        { "2,000 teeth turned 13 degrees", { 2000, 40, 13.0 }, false },
        { "2,000 teeth pointing out 40 pt", { 2000, -40, 13.0 }, false },
        { "5,000 teeth 200 pt deep turned 30 degrees", { 5000, 200, 30.0 }, false },
        { "3,000 teeth 2 pt deep", { 3000, 2, 45.0 }, false },
        { "the half of 4,000 teeth above a crease", { 4000, 40, 13.0, 2, false, true }, false },
        { "1,000 teeth with rounded ends of 8 points", { 1000, 40, 13.0, 8 }, false },
        { "2,000 teeth, a side of each in 3 cuts in a line",
            { 2000, 40, 13.0, 2, false, false, false, 3 }, false },
        { "2,000 teeth, a side of each in 8 cuts bowed in",
            { 2000, 40, 0.0, 2, false, false, false, 8, -0.3 }, false },
        { "2,000 teeth, a side of each in 8 cuts bowed out",
            { 2000, 40, 30.0, 2, false, false, false, 8, 0.3 }, false },
        { "1,000 teeth pointing out with rounded ends", { 1000, -40, 0.0, 8 }, false },
        { "a hole of 2,000 teeth pointing to its middle", { 2000, 40, 13.0, 2, false, false, true },
            false },
        { "2,000 noisy teeth turned 45 degrees", { 2000, 40, 45.0, 2, true }, true },
        { "300 teeth", { 300, 40, 0.0 }, false },
        { "300 noisy teeth with rounded ends", { 300, 40, 13.0, 6, true }, true, 30 },
        { "a hole of 300 noisy teeth", { 300, 40, 13.0, 2, true, false, true }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DrawnRing ring = draw(c.ring);
        std::size_t pointCount = 0;
        for (const std::vector<glm::vec2> &contour : ring.contours)
            pointCount += contour.size();
        std::vector<glm::vec2> points;
        std::vector<std::uint32_t> triangles;
        dielines::tessellateInBands(ring.contours, ring.creases, points, triangles);

        ASSERT_GE(points.size(), pointCount);
        EXPECT_EQ(points.size() > pointCount, c.banded) << "the core cut into bands";
        EXPECT_LE(teethNotCutOff(points, triangles, ring.teeth), c.mostLeft);
        EXPECT_EQ(woundOtherwise(points, triangles), 0);
        double area = loopArea(ring.contours[0]), perimeter = loopLength(ring.contours[0]);
        if (c.ring.hole) {
            area -= loopArea(ring.contours[1]);
            perimeter += loopLength(ring.contours[1]);
        }
        EXPECT_NEAR(qv::test::meshArea(points, triangles), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(points, triangles), perimeter, 1e-6 * perimeter);
        if (pointCount <= 2000 && !c.ring.noisy) {
            EXPECT_EQ(qv::test::sidePassings(points, triangles), 0);
        }
        EXPECT_EQ(pointsOnCreases(points, ring.creases), 0);

        // Half way along some 150 teeth, in the slots between them, and on a grid over the whole.
        std::vector<glm::vec2> samples;
        const std::size_t every = std::max<std::size_t>(ring.teeth.size() / 150, 1);
        const auto middleOf = [&](const std::vector<std::uint32_t> &tooth) {
            glm::dvec2 base
                = (glm::dvec2(points[tooth.front()]) + glm::dvec2(points[tooth.back()]));
            glm::dvec2 end(0.0);
            for (std::size_t i = 1; i + 1 < tooth.size(); ++i)
                end += glm::dvec2(points[tooth[i]]);
            return base / 4.0 + end / (2.0 * double(tooth.size() - 2));
        };
        for (std::size_t k = 0; k + 1 < ring.teeth.size(); k += every) {
            const glm::dvec2 inTooth = middleOf(ring.teeth[k]);
            samples.emplace_back(inTooth);
            samples.emplace_back((inTooth + middleOf(ring.teeth[k + 1])) / 2.0);
        }
        for (int i = 0; i < 15; ++i) {
            for (int j = 0; j < 15; ++j)
                samples.emplace_back(880.0f * (float(i) + 0.5137f) / 15 - 440.0f,
                    880.0f * (float(j) + 0.4719f) / 15 - 440.0f);
        }
        const auto inside = [&](const glm::vec2 &p) {
            return insideLoop(ring.contours[0], p)
                && !(c.ring.hole && insideLoop(ring.contours[1], p));
        };
        int wrong = 0;
        for (const glm::vec2 &sample : samples)
            wrong += qv::test::coverCount(points, triangles, sample) != (inside(sample) ? 1 : 0);
        EXPECT_EQ(wrong, 0) << "of " << samples.size() << " samples";
        // The tessellator alone covers the small rings as the bands do.
        if (pointCount <= 2000) {
            std::vector<glm::vec2> wholePoints;
            std::vector<std::uint32_t> wholeTriangles;
            dielines::tessellateContours(ring.contours, wholePoints, wholeTriangles);
            EXPECT_NEAR(qv::test::meshArea(points, triangles),
                qv::test::meshArea(wholePoints, wholeTriangles), 1e-6 * area);
            int differ = 0;
            for (const glm::vec2 &sample : samples) {
                differ += qv::test::coverCount(points, triangles, sample)
                    != qv::test::coverCount(wholePoints, wholeTriangles, sample);
            }
            EXPECT_EQ(differ, 0);
        }

        // The panel's mesh, split where the core's triangles meet its outline's points. Where
        // the core's points stand within the tolerance of a line three by three (at the ends of
        // its sweep), the split drops the tessellator's triangles without area between them, as
        // on any round outline that dense (a circle of 4,000 points 360 pt out alike), and leaves
        // their sliver open by less than the tolerance: a few points of sides at each end.
        const auto panel = panelOf(ring.contours, ring.creases);
        std::vector<quorvel::Vertex> vertices;
        std::vector<std::uint32_t> indices;
        dielines::triangulatePanel(vertices, indices, canvas(-440, -440, 440, 440), panel);
        const std::vector<glm::vec2> meshPoints = positions(vertices);
        EXPECT_NEAR(qv::test::meshArea(meshPoints, indices), area, 1e-6 * area);
        EXPECT_NEAR(qv::test::boundaryLength(meshPoints, indices), perimeter, 16.0);
        if (pointCount <= 2000) {
            EXPECT_EQ(qv::test::sidePassings(meshPoints, indices), 0);
        }
    }
}

// The crimped disc of the fold benchmark, folded as drawn and turned: the crease across it parts
// it into two panels along the diameter, and the meshes of the two, each tessellated with its
// teeth cut off, keep the area of the disc between them, and each covers its own panel once.
TEST(TriangulatePanelTest, aCrimpedDiscFoldsIntoTwoHalvesThatKeepItsArea)
{
    for (const double degrees : { 0.0, 13.0 }) {
        SCOPED_TRACE(degrees);
        const quorvel::DieDrawing drawing = bench::crimpedDisc(3000, 40, degrees);
        std::vector<glm::vec2> rim;
        for (const quorvel::Path &cut : drawing.cuts)
            rim.emplace_back(cut.front().start);
        quorvel4::GenerationResult result;
        quorvel4::generate(result, drawing, 1.0);
        ASSERT_TRUE(result.model);
        const auto &panels = result.model->dieline->panels;
        ASSERT_EQ(panels.size(), 2u);
        double area = 0.0;
        for (const auto &panel : panels) {
            ASSERT_EQ(panel->loops.size(), 1u);
            const std::vector<glm::vec2> outline(
                panel->loops[0]->points.begin(), panel->loops[0]->points.end() - 1);
            std::vector<quorvel::Vertex> vertices;
            std::vector<std::uint32_t> indices;
            dielines::triangulatePanel(vertices, indices, canvas(0, 0, 820, 820), panel);
            const std::vector<glm::vec2> points = positions(vertices);
            const double panelArea = qv::test::meshArea(points, indices);
            EXPECT_NEAR(panelArea, loopArea(outline), 1e-6 * panelArea);
            area += panelArea;
            int wrong = 0;
            for (int i = 0; i < 41; ++i) {
                for (int j = 0; j < 41; ++j) {
                    const glm::vec2 sample { 820.0f * (float(i) + 0.5137f) / 41.0f,
                        820.0f * (float(j) + 0.4719f) / 41.0f };
                    wrong += qv::test::coverCount(points, indices, sample)
                        != (insideLoop(outline, sample) ? 1 : 0);
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        EXPECT_NEAR(area, loopArea(rim), 1e-6 * area);
    }
}
