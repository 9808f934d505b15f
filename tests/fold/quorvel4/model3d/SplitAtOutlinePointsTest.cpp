#include "fold/quorvel4/model3d/splitAtOutlinePoints.h"
#include "bench/common/Dielines.h"
#include "fold/engine/DieDrawing.h"
#include "fold/engine/Snapshot.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Loop.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/engine4/generate.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/Node.h"
#include "fold/quorvel4/model3d/Tessellator.h"
#include "tests/fold/quorvel4/model3d/MeshChecks.h"
#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace {

// One panel's tessellation before the split, as the panel triangulation makes it.
struct Tessellated
{
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> triangles;
};

Tessellated tessellate(const dielines::Panel &panel)
{
    std::vector<std::vector<glm::vec2>> contours;
    for (const auto &loop : panel.loops) {
        if (loop && !loop->points.empty())
            contours.emplace_back(loop->points.begin(), loop->points.end() - 1);
    }
    Tessellated result;
    dielines::tessellateContours(contours, result.points, result.triangles);
    return result;
}

// The split as it was first written, every point tried against every side: what the indexed
// split must still make, triangle for triangle and in the same order.
std::vector<std::uint32_t> referenceSplit(
    const std::vector<glm::vec2> &points, const std::vector<std::uint32_t> &triangles)
{
    using Triangle = std::array<std::uint32_t, 3>;
    const auto hasArea = [&](const Triangle &t) {
        const glm::dvec2 a(points[t[0]]), u = glm::dvec2(points[t[1]]) - a,
                                          v = glm::dvec2(points[t[2]]) - a;
        return std::fabs(u.x * v.y - u.y * v.x) > 1e-9 * glm::length(u) * glm::length(v);
    };
    const auto pointsOnSide = [&](std::uint32_t a, std::uint32_t b) {
        const glm::dvec2 from(points[a]), side = glm::dvec2(points[b]) - from;
        const double squared = glm::dot(side, side);
        std::vector<std::pair<double, std::uint32_t>> found;
        for (std::uint32_t p = 0; p < points.size(); ++p) {
            const glm::dvec2 offset = glm::dvec2(points[p]) - from;
            if (points[p] == points[a] || points[p] == points[b] || squared <= 0.0
                || std::fabs(side.x * offset.y - side.y * offset.x) > 1e-3 * std::sqrt(squared))
                continue;
            const double along = glm::dot(offset, side) / squared;
            if (along > 0.0 && along < 1.0)
                found.emplace_back(along, p);
        }
        std::sort(found.begin(), found.end());
        std::vector<std::uint32_t> between;
        for (const auto &entry : found) {
            if (between.empty() || points[between.back()] != points[entry.second])
                between.push_back(entry.second);
        }
        return between;
    };

    std::deque<Triangle> pending;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        pending.push_back({ triangles[i], triangles[i + 1], triangles[i + 2] });
    std::vector<std::uint32_t> result;
    while (!pending.empty()) {
        const Triangle t = pending.front();
        pending.pop_front();
        if (!hasArea(t))
            continue;
        bool split = false;
        for (std::size_t side = 0; side < 3 && !split; ++side) {
            const std::uint32_t a = t[side], b = t[(side + 1) % 3], apex = t[(side + 2) % 3];
            const std::vector<std::uint32_t> between = pointsOnSide(a, b);
            if (between.empty())
                continue;
            std::uint32_t from = a;
            for (const std::uint32_t point : between) {
                pending.push_back({ from, point, apex });
                from = point;
            }
            pending.push_back({ from, b, apex });
            split = true;
        }
        if (!split)
            result.insert(result.end(), t.begin(), t.end());
    }
    return result;
}

// Every panel of the drawing folded by engine V4, tessellated.
std::vector<Tessellated> panelsOf(const quorvel::DieDrawing &drawing)
{
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 1.0);
    std::vector<Tessellated> panels;
    if (!result.model)
        return panels;
    for (const auto &panel : result.model->dieline->panels)
        panels.push_back(tessellate(*panel));
    return panels;
}

class SplitAtOutlinePointsLayoutTest : public testing::TestWithParam<std::string>
{
};

TEST_P(SplitAtOutlinePointsLayoutTest, makesTheSameTrianglesAsTheReference)
{
    const std::vector<Tessellated> panels = panelsOf(foldtest::loadLayout(GetParam()));
    ASSERT_FALSE(panels.empty());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const Tessellated &panel = panels[i];
        std::vector<std::uint32_t> triangles = panel.triangles;
        ASSERT_EQ(
            dielines::splitAtOutlinePoints(panel.points, triangles), dielines::SplitOutcome::clean)
            << "panel " << i;
        EXPECT_EQ(triangles, referenceSplit(panel.points, panel.triangles)) << "panel " << i;
        EXPECT_EQ(qv::test::thinTriangles(panel.points, triangles), 0) << "panel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(FoldLayouts, SplitAtOutlinePointsLayoutTest,
    testing::Values("curved-cut.json", "near-miss-sheet.json", "rectangle-crease.json",
        "rectangle-window.json", "tuck-end-box.json", "tuck-end.json", "two-near-misses.json",
        "two-shapes.json", ":/samples/30x30 Pizza Box.json", ":/samples/20x20 Flat Sheet.json"),
    [](const testing::TestParamInfo<std::string> &layout) {
        return qv::test::NameFromWhat::sanitized(layout.param);
    });

// Dense outlines, where the tessellator lays slivers thinner than the tolerance along a side:
// the split still leaves a mesh whose triangles meet corner to corner, cover the panel once and
// all have area.
TEST(SplitAtOutlinePointsTest, denseOutlinesMeetCornerToCorner)
{
    struct Case
    {
        const char *what;
        quorvel::DieDrawing drawing;
        double area;
    };
    const Case cases[] {
        { "8000 cuts around an 800 pt square", bench::creasedSquare(8000, false), 800.0 * 800.0 },
        { "panels with 400 holes", bench::holedSquare(400), 0.0 },
        { "a circle of 4000 flat pieces", bench::creasedCircle(4000), 0.0 },
        { "a grid of 100 panels", bench::gridDieline(100, true), 0.0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        double area = 0.0;
        for (const Tessellated &panel : panelsOf(c.drawing)) {
            std::vector<std::uint32_t> triangles = panel.triangles;
            ASSERT_EQ(dielines::splitAtOutlinePoints(panel.points, triangles),
                dielines::SplitOutcome::clean);
            EXPECT_EQ(qv::test::thinTriangles(panel.points, triangles), 0);
            EXPECT_EQ(qv::test::sidePassings(panel.points, triangles), 0);
            area += qv::test::meshArea(panel.points, triangles);
            EXPECT_NEAR(qv::test::meshArea(panel.points, triangles),
                qv::test::meshArea(panel.points, panel.triangles), 1e-6 * area + 1e-6);
        }
        if (c.area > 0.0) {
            EXPECT_NEAR(area, c.area, 1e-3);
        }
    }
}

// 20,000 cuts around an 800 pt square, 0.16 pt apart: each sliver the tessellator fans from the
// crease's corner would walk down the side a point at a time. The split stops early, leaving
// the triangles as they were for the panel to be triangulated along its runs.
TEST(SplitAtOutlinePointsTest, givesUpOnFansAlongPointsTooDenseToSplit)
{
    for (const Tessellated &panel : panelsOf(bench::creasedSquare(20000, false))) {
        std::vector<std::uint32_t> triangles = panel.triangles;
        EXPECT_EQ(dielines::splitAtOutlinePoints(panel.points, triangles),
            dielines::SplitOutcome::gaveUp);
        EXPECT_EQ(triangles, panel.triangles);
    }
}

// The board a drawing's outline holds: the area inside its cuts, taken in order.
double outlineArea(const quorvel::DieDrawing &drawing)
{
    double twice = 0.0;
    for (const quorvel::Path &cut : drawing.cuts) {
        const quorvel::Point2 &a = cut.front().start, &b = cut.back().end;
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

struct NoisyFold
{
    const char *what;
    bench::Outline outline;
    double degrees;
};

class SplitAtOutlinePointsNoisyTest : public testing::TestWithParam<NoisyFold>
{
};

// An outline traced with noise leaves points within the tolerance of the sides the tessellator
// lays, some just beyond them: a piece split at such a point is larger than its triangle, and
// must be split on rather than dropped. Folded at any turn, the panels' meshes keep the board of
// the drawing and meet corner to corner.
TEST_P(SplitAtOutlinePointsNoisyTest, foldedPanelsKeepTheBoardOfTheDrawing)
{
    const quorvel::DieDrawing drawing
        = bench::noisyOutline(GetParam().outline, 20000, GetParam().degrees);
    quorvel4::GenerationResult result;
    quorvel4::generate(result, drawing, 1.0);
    ASSERT_TRUE(result.model);
    ASSERT_EQ(result.model->nodes.size(), 2u);
    double area = 0.0;
    for (const auto &node : result.model->nodes) {
        std::vector<glm::vec2> points;
        for (const quorvel::Vertex &vertex : node->vertices)
            points.emplace_back(vertex.position.x, vertex.position.y);
        area += qv::test::meshArea(points, node->indices);
    }
    const double drawn = outlineArea(drawing);
    EXPECT_NEAR(area, drawn, 1e-4 * drawn);
}

INSTANTIATE_TEST_SUITE_P(Outlines, SplitAtOutlinePointsNoisyTest,
    testing::Values(NoisyFold { "circle", bench::Outline::circle, 0.0 },
        NoisyFold { "circleTurned13", bench::Outline::circle, 13.0 },
        NoisyFold { "circleTurned30", bench::Outline::circle, 30.0 },
        NoisyFold { "circleTurned45", bench::Outline::circle, 45.0 },
        NoisyFold { "squareTurned13", bench::Outline::square, 13.0 },
        NoisyFold { "lShapeTurned30", bench::Outline::lShape, 30.0 }),
    [](const testing::TestParamInfo<NoisyFold> &row) { return std::string(row.param.what); });

} // namespace
