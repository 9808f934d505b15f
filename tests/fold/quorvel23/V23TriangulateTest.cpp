/*
 * Runs the panel triangulation of both engines and checks the triangles in two ways. One is by
 * geometry: area, direction, creases, lone points and, for V2, the neighbour table. The other is
 * by comparison with literal::triangulate, whose indices, neighbours and problems must be equal
 * entry for entry. Drawings first pass through the outline and grouping steps in triangulated(),
 * while made-up fronts go straight in through pointsInfo(). A last test holds EdgeTree against a
 * plain list of the same edges.
 */
#include "fold/engine/problemCodes.h"
#include "fold/quorvel23/EdgeTree.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel23/triangulate.h"
#include "tests/fold/quorvel23/LiteralSteps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

// The panel triangulation of engines V2 and V3 on real and made-up fronts.
namespace {

using namespace v23test;
using namespace quorvel::codes;
using quorvel23::GenerationInfo;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;
using quorvel23::sEdge;
using quorvel23::sFoldEdge;

struct Triangulated
{
    GenerationInfo info;
    std::vector<sEdge> outline;
    std::vector<sFoldEdge> lines;
    quorvel::Problems problems; // of the triangulation only
};

// The steps must run in this order: the outline steps fill t.info and yield the outline and crease
// edges, grouping turns these into the fold lines, and the triangulation needs all of them.
// Problems of the first two steps go to a list that is dropped, so they do not fail a test here.
Triangulated triangulated(const quorvel23::Rules &rules, const quorvel::DieDrawing &drawing)
{
    Triangulated t;
    quorvel::Problems earlier;
    auto steps = quorvel23::runOutlineSteps(rules, drawing, 0.5, t.info, earlier);
    t.lines = quorvel23::group(
        rules, t.info, steps.outline, earlier, steps.creaseEdges, drawing.width, drawing.height);
    // Copied after grouping, so it is the very front that the triangulation receives and a second
    // run can start from the same input.
    t.outline = steps.outline;
    quorvel23::triangulate(rules, t.info, steps.outline, t.lines, t.problems);
    return t;
}

// Negative when a, w, b run clockwise with y up: (0, 0), (0, 100), (100, 100) gives -5000.
double signedArea(const Point2 &a, const Point2 &w, const Point2 &b)
{
    return quorvel::cross(w - a, b - a) * 0.5;
}

// The creases meet at (100, 50), which is no end point of either, and part the 200 by 100
// rectangle into four panels of 100 by 50.
quorvel::DieDrawing crossingCreases()
{
    quorvel::DieDrawing drawing;
    drawing.width = drawing.height = 300;
    drawing.cuts = { rectangle(0, 0, 200, 100) };
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }), crease({ 0, 50 }, { 200, 50 }) };
    return drawing;
}

struct FixtureCase
{
    const char *layout; // empty: the crossing creases
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const FixtureCase &c, std::ostream *out) { *out << c.layout; }

// Both parameterised tests on this fixture run once for each layout listed below.
class V23TriangulationFixture : public ::testing::TestWithParam<FixtureCase>
{
};

// The triangles fill the outline less its holes, clockwise, with no edge across a crease, every
// lone point a corner; V2's neighbour table in step with the triangles and symmetric.
TEST_P(V23TriangulationFixture, fillsTheRegionWithoutCrossingACrease)
{
    const std::string layout = GetParam().layout;
    const quorvel::DieDrawing drawing
        = layout.empty() ? crossingCreases() : foldtest::loadLayout(layout);
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        const quorvel23::Rules &rules = *engine.rules;
        const Triangulated t = triangulated(rules, drawing);
        EXPECT_TRUE(t.problems.empty()) << describe(t.problems);
        const auto &at = t.info.positions;
        ASSERT_FALSE(t.info.indices.empty());

        double outlineArea = 0.0;
        std::set<std::uint32_t> lone;
        for (const sEdge &e : t.outline) {
            // Shoelace sum: over closed loops the half cross products add up to the signed area
            // whatever the order of the edges. Holes subtract themselves, and a lone point, stored
            // as an edge from a vertex to itself, adds zero. A clockwise 200 by 100 rectangle
            // gives -20000.
            outlineArea += quorvel::cross(at[e.from], at[e.to]) * 0.5;
            if (e.from == e.to)
                lone.insert(e.from);
        }
        double area = 0.0;
        std::set<std::uint32_t> corners(t.info.indices.begin(), t.info.indices.end());
        for (std::size_t i = 0; i < t.info.indices.size(); i += 3) {
            const Point2 a = at[t.info.indices[i]];
            const Point2 w = at[t.info.indices[i + 1]];
            const Point2 b = at[t.info.indices[i + 2]];
            const double triangle = signedArea(a, w, b);
            // Strictly below zero, so flat triangles fail as well as reversed ones. As no triangle
            // may have the opposite sign, none can hide another's area in the sum compared with
            // the outline.
            EXPECT_LT(triangle, 0.0) << "triangle " << i / 3;
            area += triangle;
            for (const auto &[p, q] : { std::pair(a, w), std::pair(w, b), std::pair(b, a) }) {
                for (const sFoldEdge &line : t.lines) {
                    // A side fails only if it crosses the crease and edgeAlongEdge does not hold
                    // for the pair; this lets sides that follow a crease pass.
                    EXPECT_FALSE(quorvel23::edgesCross(rules, p, q, line.start, line.end, 0.01)
                        && !quorvel23::edgeAlongEdge(line.start, line.end, p, q))
                        << "triangle " << i / 3 << " crosses a crease";
                }
            }
        }
        // The outline runs clockwise (the region on its right), holes the other way round.
        EXPECT_NEAR(area, outlineArea, 1e-6 * std::abs(outlineArea));
        // The area cannot show this: a triangle laid over a lone point without using it covers the
        // same region.
        for (std::uint32_t v : lone)
            EXPECT_TRUE(corners.count(v)) << "lone point " << v;

        // Compares addresses, which works because copying an Engine into the loop's list copies
        // only the pointer to its rules.
        if (&rules == &kV2Rules) {
            const auto &adjacency = t.info.adjacency;
            ASSERT_EQ(adjacency.size(), t.info.indices.size());
            for (std::size_t s = 0; s < adjacency.size(); ++s) {
                // A negative entry means the side has no neighbour. Any other entry is the slot of
                // the same side in the neighbouring triangle, and that slot must name this one
                // back.
                if (adjacency[s] < 0)
                    continue;
                const auto n = std::size_t(adjacency[s]);
                ASSERT_LT(n, adjacency.size());
                EXPECT_EQ(adjacency[n], std::int32_t(s));
                // Slot k runs from corner k + 2 to corner k; the neighbour runs back.
                auto slotEnds = [&](std::size_t slot) {
                    // Slot 4 has base 3 and runs from index entry 3 to entry 4; slot 3 runs from
                    // entry 5 to entry 3. Taking the remainder of slot + 2 works because base is a
                    // multiple of 3.
                    const std::size_t base = slot / 3 * 3;
                    return std::pair(t.info.indices[base + (slot + 2) % 3], t.info.indices[slot]);
                };
                const auto [from, to] = slotEnds(s);
                const auto [nFrom, nTo] = slotEnds(n);
                // Positions are compared, not vertex numbers, so two vertices at one place count
                // as the same end.
                EXPECT_TRUE(quorvel23::samePoint(rules, at[from], at[nTo], 0.2834645778382366)
                    && quorvel23::samePoint(rules, at[to], at[nFrom], 0.2834645778382366))
                    << "slot " << s;
            }
        } else {
            EXPECT_TRUE(t.info.adjacency.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, V23TriangulationFixture,
    ::testing::Values(FixtureCase { "" }, FixtureCase { "rectangle-crease.json" },
        FixtureCase { "tuck-end.json" }, FixtureCase { "tuck-end-box.json" },
        FixtureCase { "rectangle-window.json" }, FixtureCase { "curved-cut.json" },
        FixtureCase { ":/samples/30x30 Pizza Box.json" }),
    [](const ::testing::TestParamInfo<FixtureCase> &row) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must be
        // unique: "tuck-end-box.json" becomes "tuckendboxjson". The cast to unsigned char is
        // needed because std::isalnum is undefined for negative values.
        std::string name = row.param.layout;
        name.erase(std::remove_if(name.begin(), name.end(),
                       [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
            name.end());
        return name.empty() ? std::string("crossingCreases") : name;
    });

// The vertex list gets one default entry for each point, keeping it as long as the positions.
GenerationInfo pointsInfo(const std::vector<Point2> &points)
{
    GenerationInfo info;
    info.positions = points;
    info.vertices.resize(points.size());
    return info;
}

// The corner search skips far corners that cannot beat the best so far; the triangles, their
// neighbours and the problems are those of the scan that scores every front entry.
TEST_P(V23TriangulationFixture, equalsTheScanOfEveryCorner)
{
    const std::string layout = GetParam().layout;
    const quorvel::DieDrawing drawing
        = layout.empty() ? crossingCreases() : foldtest::loadLayout(layout);
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        const Triangulated t = triangulated(*engine.rules, drawing);
        GenerationInfo byScan = t.info;
        // The copy brings the finished results along. They are cleared so that the comparison sees
        // only what the scan itself produces.
        byScan.indices.clear();
        byScan.adjacency.clear();
        quorvel::Problems problems;
        literal::triangulate(*engine.rules, byScan, t.outline, t.lines, problems);
        EXPECT_EQ(t.info.indices, byScan.indices);
        EXPECT_EQ(t.info.adjacency, byScan.adjacency);
        EXPECT_TRUE(sameProblems(t.problems, problems));
    }
}

TEST(V23Triangulation, equalsTheScanOfEveryCornerAmongRandomLonePoints)
{
    // The fixed seed repeats the same points on every run with a given standard library; the
    // distribution's output may differ between libraries.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> inside(1.0, 99.0);
    for (int trial = 0; trial < 20; ++trial) {
        std::vector<Point2> points { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 } };
        std::vector<sEdge> front { { 0, 1, -1 }, { 1, 2, -1 }, { 2, 3, -1 }, { 3, 0, -1 } };
        for (int i = 0; i < 30; ++i) {
            // Draws inside braces are evaluated left to right, so x always comes before y; as
            // function arguments their order would be open.
            points.push_back({ inside(random), inside(random) });
            const auto v = std::uint32_t(points.size() - 1);
            // Lone points go in at the start, so the four sides of the square stay last and 3 -> 0
            // remains the final entry. The order of the front matters, since the triangulation
            // begins with its last edge.
            front.insert(front.begin(), sEdge { v, v, -1 });
        }
        for (const Engine &engine : { kV2, kV3 }) {
            GenerationInfo fast = pointsInfo(points), byScan = pointsInfo(points);
            quorvel::Problems fastProblems, scanProblems;
            quorvel23::triangulate(*engine.rules, fast, front, {}, fastProblems);
            literal::triangulate(*engine.rules, byScan, front, {}, scanProblems);
            EXPECT_EQ(fast.indices, byScan.indices) << engine.name << " trial " << trial;
            EXPECT_EQ(fast.adjacency, byScan.adjacency) << engine.name << " trial " << trial;
            EXPECT_TRUE(sameProblems(fastProblems, scanProblems));
        }
    }
}

TEST(V23Triangulation, convexQuadrilateralTakesTheWidestCornerForTheLastEdge)
{
    // Clockwise (y up): the region lies right of every edge. The last edge 3 -> 0 sees vertex 2
    // under about 54 degrees, vertex 1 under about 43.
    const std::vector<Point2> square { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 120, -30 } };
    for (const Engine &engine : { kV2, kV3 }) {
        GenerationInfo info = pointsInfo(square);
        quorvel::Problems problems;
        quorvel23::triangulate(*engine.rules, info,
            { { 0, 1, -1 }, { 1, 2, -1 }, { 2, 3, -1 }, { 3, 0, -1 } }, {}, problems);
        EXPECT_TRUE(problems.empty()) << engine.name;
        // The first triangle closes edge 3 -> 0 with vertex 2. That leaves the diagonal between 0
        // and 2, which vertex 1 closes.
        EXPECT_EQ(info.indices, (std::vector<std::uint32_t> { 0, 2, 3, 0, 1, 2 })) << engine.name;
        if (engine.rules == &kV2Rules) {
            // Only the diagonal is shared: slot 1 runs from vertex 0 to 2 and slot 3 from 2 back
            // to 0, so they name each other. The other four sides lie on the outline.
            EXPECT_EQ(info.adjacency, (std::vector<std::int32_t> { -1, 3, -1, 1, -1, -1 }));
        }
    }
}

// One front with the outcome expected of both engines: the problem codes in order and the number
// of triangles kept.
struct MadeUpFrontCase
{
    const char *name;
    std::vector<Point2> points;
    std::vector<sEdge> front;
    std::vector<std::int32_t> codes;
    std::size_t triangles;
    // Counted on the first problem only, and ignored when the case reports none.
    std::size_t highlightPoints;
};

void PrintTo(const MadeUpFrontCase &c, std::ostream *out) { *out << c.name; }

class V23MadeUpFront : public ::testing::TestWithParam<MadeUpFrontCase>
{
};

TEST_P(V23MadeUpFront, reportsWhatItCannotFill)
{
    const MadeUpFrontCase &c = GetParam();
    for (const Engine &engine : { kV2, kV3 }) {
        SCOPED_TRACE(engine.name);
        GenerationInfo info = pointsInfo(c.points);
        quorvel::Problems problems;
        quorvel23::triangulate(*engine.rules, info, c.front, {}, problems);
        EXPECT_EQ(codes(problems), c.codes) << describe(problems);
        EXPECT_EQ(info.indices.size(), 3 * c.triangles);
        // Guards problems[0]; a problem that should be there but is not has already failed the
        // comparison of codes.
        if (!problems.empty()) {
            EXPECT_EQ(problems[0]->points.size(), c.highlightPoints);
        }
        GenerationInfo byScan = pointsInfo(c.points);
        quorvel::Problems scanned;
        literal::triangulate(*engine.rules, byScan, c.front, {}, scanned);
        EXPECT_EQ(info.indices, byScan.indices);
        EXPECT_EQ(info.adjacency, byScan.adjacency);
        EXPECT_TRUE(sameProblems(problems, scanned));
        if (engine.rules == &kV2Rules) {
            // Only the kept triangles have slots, each naming a kept one that names it back.
            ASSERT_EQ(info.adjacency.size(), info.indices.size());
            for (std::size_t slot = 0; slot < info.adjacency.size(); ++slot) {
                const std::int32_t n = info.adjacency[slot];
                if (n == -1)
                    continue;
                // Only -1 may stand for "no neighbour" here: any other negative value turns into a
                // huge std::size_t and fails this check.
                ASSERT_LT(std::size_t(n), info.adjacency.size());
                EXPECT_EQ(info.adjacency[std::size_t(n)], std::int32_t(slot));
            }
        }
    }
}

// A simple polygon of n corners splits into n - 2 triangles. The five-point case therefore makes 3
// and keeps 2, and the seven-point case makes 5 and keeps 4, each losing the one on its short
// edge.
INSTANTIATE_TEST_SUITE_P(Fronts, V23MadeUpFront,
    ::testing::Values(MadeUpFrontCase { "onlyLonePoints", { { 0, 0 }, { 10, 10 } },
                          { { 0, 0, -1 }, { 1, 1, -1 } }, { kTriangulationFailed }, 0, 0 },
        MadeUpFrontCase { "aLoneEdge", { { 0, 0 }, { 100, 0 } }, { { 0, 1, -1 } },
            { kTriangulationFailed }, 0, 2 },
        // The last edge is shorter than the tolerance: its triangle is made but not kept.
        MadeUpFrontCase { "edgeShorterThanTheTolerance",
            { { 0, 0 }, { 0, 100 }, { 100, 100 }, { 100, 0 }, { 0.1, 0 } },
            { { 0, 1, -1 }, { 1, 2, -1 }, { 2, 3, -1 }, { 3, 4, -1 }, { 4, 0, -1 } }, {}, 2, 0 },
        // The first edge taken is shorter than the tolerance: the triangle made on it is left
        // out, and the others fill the rest.
        MadeUpFrontCase { "shortEdgeTakenFirst",
            { { 0, 0 }, { 0, 100 }, { 50, 150 }, { 100, 100 }, { 100, 0 }, { 50.1, 0 }, { 50, 0 } },
            { { 6, 0, -1 }, { 0, 1, -1 }, { 1, 2, -1 }, { 2, 3, -1 }, { 3, 4, -1 }, { 4, 5, -1 },
                { 5, 6, -1 } },
            {}, 4, 0 },
        // Lone points on a line through an edge's ends offer themselves again and again.
        MadeUpFrontCase { "lonePointsInLineWithAnEdge", { { 0, 0 }, { 200, 200 }, { 150, 150 } },
            { { 2, 2, -1 }, { 2, 1, -1 }, { 1, 1, -1 }, { 0, 0, -1 }, { 0, 1, -1 } },
            { kTriangleLimit }, 0, 0 }),
    qv::test::NameFromField<&MadeUpFrontCase::name>());

TEST(V23EdgeTree, answersAsAScanOverEveryStoredEdge)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-50.0, 450.0);
    std::vector<Point2> positions(400);
    for (Point2 &p : positions)
        p = { coordinate(random), coordinate(random) };
    std::uniform_int_distribution<std::uint32_t> vertex(0, 399);
    quorvel23::EdgeTree tree(positions);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stored;
    for (int i = 0; i < 300; ++i) {
        const std::uint32_t a = vertex(random), b = vertex(random);
        tree.insert(a, b);
        // An edge from a vertex to itself is offered to the tree but not listed, so the tree must
        // leave it out. A pair drawn twice is listed twice and must count twice.
        if (a != b)
            stored.emplace_back(a, b);
    }
    for (int i = 0; i < 100; ++i) {
        const std::size_t k = random() % stored.size();
        // The pair is read from the list before it is erased there, which keeps tree and list in
        // step through all 100 removals.
        EXPECT_TRUE(tree.remove(stored[k].first, stored[k].second));
        stored.erase(stored.begin() + std::ptrdiff_t(k));
    }
    EXPECT_FALSE(tree.remove(0, 0));
    for (const Engine &engine : { kV2, kV3 }) {
        for (int i = 0; i < 500; ++i) {
            const Point2 p = positions[vertex(random)];
            const Point2 q = positions[vertex(random)];
            auto crosses = [&](std::uint32_t f, std::uint32_t t) {
                return bool(
                    quorvel23::edgesCross(*engine.rules, p, q, positions[f], positions[t], 0.01));
            };
            std::size_t seen = 0;
            tree.anyNear(p, q, [&](std::uint32_t f, std::uint32_t t) {
                // The tree may offer edges that do not cross, as these are filtered here, but it
                // must neither miss a crossing edge nor offer one twice. Returning false keeps the
                // visit going, since the count needs every candidate.
                seen += crosses(f, t) ? 1 : 0;
                return false;
            });
            const auto expected = std::size_t(std::count_if(stored.begin(), stored.end(),
                [&](const auto &e) { return crosses(e.first, e.second); }));
            EXPECT_EQ(seen, expected) << engine.name << " query " << i;
        }
    }
}

} // namespace
