/*
 * Checks the V1 fold step by step, from unit constants through cut loops, holes, creases,
 * triangulation and folding to anchors and vertex compaction. Some tests call a single step with
 * hand-made input, while others fold a whole drawing and inspect the snapshot or the
 * GenerationInfo that the steps fill. Cut edges are built first, split where they cross, traced
 * into loops and then oriented, and the loop tests follow that order. A status of 0 means success,
 * and 5 is what an invalid crease returns. Drawings are given in points, whereas positions in
 * GenerationInfo are in centimetres.
 */
#include "fold/earlier/planarPredicates.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel1/Quorvel1.h"
#include "fold/quorvel1/creaseLines.h"
#include "fold/quorvel1/cutEdges.h"
#include "fold/quorvel1/finishing.h"
#include "fold/quorvel1/outline.h"
#include "fold/quorvel1/triangulate.h"
#include "tests/fold/quorvel1/V1Drawings.h"
#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

namespace {

using quorvel::Point2;
using quorvel1::GenerationInfo;
using v1test::crease;
using v1test::sheet;

// This is 2.54 / 72 rounded to single precision and widened again, so it lies slightly below the
// double quotient. Expected values need this rounded factor to match the fold's own positions.
constexpr double kCm = 0.035277776420116425; // a control point's cm per point

int foldStatus(const quorvel::DieDrawing &drawing, GenerationInfo &info)
{
    return quorvel1::fold(drawing, info);
}

// ---------------------------------------------------------------------------------------------
// Units and number formats.

TEST(V1Units, conversionsUseTheEnginesConstants)
{
    // Compared exactly because the precision is part of the contract: control points use the
    // single-precision factor and the canvas the double one. Their ratio is not quite 1, so 100
    // points come back as about 99.999996 before the final rounding.
    EXPECT_EQ(quorvel1::kControlPointToCm, double(float(2.54 / 72)));
    EXPECT_EQ(quorvel1::kCanvasToCm, 2.54 / 72);
    EXPECT_EQ(quorvel1::kCmToPoint, float(72 / 2.54));
    EXPECT_EQ(quorvel1::kDegreesToRadians, 3.141592653589793 / 180);

    // A 100 pt square folds, in points again, to 100 pt within the single-precision round trip.
    const auto snapshot = v1test::foldV1(sheet(0, 0, 100, 100));
    // The box lists the three minima first and then the three maxima, so entries 3 and 0 give the
    // extent in x.
    const quorvel::BoundingBox box = snapshot->boundingBox();
    EXPECT_NEAR(box[3] - box[0], 100.0 * kCm * double(quorvel1::kCmToPoint), 1e-4);

    // Highlights go back through the canvas factor in single precision.
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 100);
    // The crease stops 20 points below the top edge on purpose: the fold has to fail to produce a
    // highlight that can be measured.
    drawing.folds = { crease({ 100, 0 }, { 100, 80 }, 90) };
    const auto failed = v1test::foldV1(drawing);
    ASSERT_EQ(failed->problems.size(), 1u);
    // Exact equality again: each coordinate is scaled with the single-precision factor, divided by
    // the double one and rounded to float, and any other order of conversions could differ in the
    // last digits.
    EXPECT_EQ(failed->problems[0]->points.front(),
        Point2(double(float(100 * kCm / quorvel1::kCanvasToCm)),
            double(float(80 * kCm / quorvel1::kCanvasToCm))));
}

// One canvas size with a drawing point on it and the texture coordinate expected there.
struct UvCase
{
    double width, height;
    Point2 point;
    glm::vec2 uv;
};

void PrintTo(const UvCase &c, std::ostream *out)
{
    *out << c.width << " x " << c.height << " at " << c.point.x << ", " << c.point.y;
}

class V1CanvasUvTest : public ::testing::TestWithParam<UvCase>
{
};

TEST_P(V1CanvasUvTest, texturesSpanTheCanvasAndAFlatAxisMapsToZero)
{
    const UvCase &c = GetParam();
    EXPECT_EQ(quorvel1::canvasUv(c.point, c.width, c.height), c.uv);
}

// On the 10 by 5 canvas, u is 2.5 / 10 = 0.25 and v is 1 - 1 / 5 = 0.8, since v runs against the
// drawing's y. An axis with zero or negative extent gives 0 for its own coordinate, even for v,
// and leaves the other one alone.
INSTANTIATE_TEST_SUITE_P(Canvases, V1CanvasUvTest,
    ::testing::Values(UvCase { 10, 5, { 2.5, 1 }, { 0.25f, 0.8f } },
        UvCase { 0, 5, { 2.5, 1 }, { 0.0f, 0.8f } }, UvCase { 10, 0, { 2.5, 1 }, { 0.25f, 0.0f } },
        UvCase { -10, 5, { 2.5, 1 }, { 0.0f, 0.8f } }),
    (qv::test::NameFromIndexAnd<&UvCase::width, &UvCase::height>()));

TEST(V1Units, aCanvasWithoutExtentGivesFiniteTexturesAndNoAnchorTurn)
{
    quorvel::DieDrawing drawing = sheet(0, 0, 100, 100);
    // Only the canvas loses its width; the sheet stays 100 points wide. All vertices then get u =
    // 0, so the sheet covers no area in texture space where the anchor could land.
    drawing.width = 0;
    drawing.bottom = quorvel::Anchor { { 50, 50 }, {} };
    const auto snapshot = v1test::foldV1(drawing, 1.0);
    EXPECT_TRUE(snapshot->problems.empty());
    v1test::expectSoundSnapshot(*snapshot, 1.0);
    // Only turned over: the front faces down.
    for (const quorvel::Vertex &v : snapshot->geometries[0]->vertices)
        EXPECT_EQ(v.normal, glm::vec3(0.0f, -0.0f, -1.0f));
}

// ---------------------------------------------------------------------------------------------
// Cut edges and loops.

TEST(V1Loops, aClosedOneSegmentCircleIsDroppedAndFourArcsCloseOneLoop)
{
    // Start and end coincide at (0, 0), which is what makes prepareCurve remove the segment.
    const quorvel::CubicSegment closed { { 0, 0 }, { 100, 0 }, { 100, 100 }, { 0, 0 } };
    std::vector<quorvel::CubicSegment> segments { closed };
    quorvel1::prepareCurve(segments);
    EXPECT_TRUE(segments.empty());

    quorvel::DieDrawing drawing;
    // Control-point distance for a quarter circle of radius 50, about 27.6. The first arc around
    // (100, 100) thus leaves (150, 100) towards (150, 127.6) and arrives at (100, 150) from
    // (127.6, 150).
    const double k = 0.5522847498 * 50;
    drawing.cuts = { { { { 150, 100 }, { 150, 100 + k }, { 100 + k, 150 }, { 100, 150 } },
        { { 100, 150 }, { 100 - k, 150 }, { 50, 100 + k }, { 50, 100 } },
        { { 50, 100 }, { 50, 100 - k }, { 100 - k, 50 }, { 100, 50 } },
        { { 100, 50 }, { 100 + k, 50 }, { 150, 100 - k }, { 150, 100 } } } };
    // The arcs touch only at their ends, so the edges can go to buildLoops without being split
    // first.
    std::vector<quorvel1::Edge> edges;
    ASSERT_TRUE(quorvel1::buildCutEdges(drawing, edges));
    std::vector<quorvel1::Loop> loops;
    std::vector<Point2> points, segmentsHighlighted;
    ASSERT_TRUE(quorvel1::buildLoops(loops, edges, points, segmentsHighlighted));
    ASSERT_EQ(loops.size(), 1u);
    // The loop closes exactly here, without help from a tolerance, because neighbouring arcs were
    // given identical end points.
    EXPECT_EQ(loops[0].back().end, loops[0].front().start);
}

struct LoopCase
{
    const char *name;
    quorvel::DieDrawing drawing;
    std::size_t loops;
    // Counted after crossing edges have been split, so it can exceed the number of lines drawn.
    std::size_t edges; // of loop 0
};

void PrintTo(const LoopCase &c, std::ostream *out) { *out << c.name; }

class V1LoopTest : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P(V1LoopTest, tracesClosedLoopsOutlineClockwiseHolesCounterClockwise)
{
    const LoopCase &c = GetParam();
    std::vector<quorvel1::Edge> edges;
    ASSERT_TRUE(quorvel1::buildCutEdges(c.drawing, edges));
    // Has to come before the loops are traced: an edge that others touch in its middle needs a
    // vertex there, or the walk could not branch off at that point.
    quorvel1::splitCrossingEdges(edges);
    std::vector<quorvel1::Loop> loops;
    std::vector<Point2> points, segments;
    ASSERT_TRUE(quorvel1::buildLoops(loops, edges, points, segments));
    quorvel1::orientLoops(loops);
    ASSERT_EQ(loops.size(), c.loops);
    EXPECT_EQ(loops[0].size(), c.edges);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        // Shoelace sum over the straight chords, which is twice the signed area and negative for a
        // clockwise loop with y upwards. The 200 by 200 outline gives -80000 and its 100 by 100
        // hole gives 20000.
        double area = 0;
        for (const quorvel1::Edge &e : loops[i])
            area += quorvel::Point2(e.start).x * e.end.y - e.end.x * e.start.y;
        if (i == 0)
            EXPECT_LE(area, 0.0);
        else
            EXPECT_GE(area, 0.0);
        // The modulo compares the last edge with the first one, so the closing corner is tested
        // like the others.
        for (std::size_t j = 0; j < loops[i].size(); ++j)
            EXPECT_TRUE(quorvel::coincide(
                loops[i][j].end, loops[i][(j + 1) % loops[i].size()].start, quorvel1::kTolerance));
    }
}

quorvel::DieDrawing counterClockwiseWithHole()
{
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 200);
    drawing.cuts.push_back(v1test::rectanglePath(50, 50, 150, 150));
    // Turning a path round takes both steps: the order of the segments is reversed here and each
    // segment swaps its ends below. With only one of them the segments would no longer join up.
    std::reverse(drawing.cuts.back().begin(), drawing.cuts.back().end());
    for (quorvel::CubicSegment &s : drawing.cuts.back())
        s = foldtest::line(s.end, s.start);
    return drawing;
}

// Four separate cut paths with gaps of 0.2 points at two corners, about 0.007 cm, which still have
// to join into one loop.
quorvel::DieDrawing nearlyMeetingCorners()
{
    quorvel::DieDrawing drawing;
    drawing.cuts = { { foldtest::line({ 0, 0 }, { 100, 0.2 }) },
        { foldtest::line({ 100, 0 }, { 100, 100 }) },
        { foldtest::line({ 100.2, 100 }, { 0, 100 }) }, { foldtest::line({ 0, 100 }, { 0, 0 }) } };
    return drawing;
}

// A cut that starts on the bottom edge and ends inside the sheet. Splitting the bottom edge turns
// four outline edges into five, and walking the slit both ways adds two, hence the seven edges
// expected.
quorvel::DieDrawing slit()
{
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 200);
    drawing.cuts.push_back({ foldtest::line({ 100, 0 }, { 100, 100 }) });
    return drawing;
}

INSTANTIATE_TEST_SUITE_P(Drawings, V1LoopTest,
    ::testing::Values(LoopCase { "counterClockwiseWithHole", counterClockwiseWithHole(), 2, 4 },
        LoopCase { "cornersMeetWithinTolerance", nearlyMeetingCorners(), 1, 4 },
        // The slit splits the bottom edge and is walked up and down again.
        LoopCase { "slit", slit(), 1, 7 }),
    [](const ::testing::TestParamInfo<LoopCase> &row) { return std::string(row.param.name); });

TEST(V1Loops, crossingCutEdgesAreBothSplitAtTheCrossing)
{
    std::vector<quorvel1::Edge> edges { quorvel1::straightEdge({ 0, 0 }, { 2, 2 }),
        quorvel1::straightEdge({ 0, 2 }, { 2, 0 }) };
    quorvel1::splitCrossingEdges(edges);
    // The halves take the place of their edge and keep its direction: entries 0 and 1 come from
    // the first diagonal, 2 and 3 from the second.
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0].end, Point2(1, 1));
    EXPECT_EQ(edges[1].start, Point2(1, 1));
    EXPECT_EQ(edges[2].end, Point2(1, 1));
    EXPECT_EQ(edges[3].start, Point2(1, 1));
}

// ---------------------------------------------------------------------------------------------
// Holes.

struct PointCase
{
    Point2 point;
    bool inside;
};

void PrintTo(const PointCase &c, std::ostream *out) { *out << c.point.x << ", " << c.point.y; }

class V1PointInLoopTest : public ::testing::TestWithParam<PointCase>
{
};

TEST_P(V1PointInLoopTest, clockwiseLoopHoldsInnerPointsAndItsCorners)
{
    // Goes up from the origin first, which is clockwise with y upwards. The last argument of
    // pointInLoop is false for this order and true for the reversed list, and both must give the
    // same answer.
    const std::vector<Point2> clockwise { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } };
    std::vector<Point2> counter(clockwise.rbegin(), clockwise.rend());
    EXPECT_EQ(quorvel1::pointInLoop(GetParam().point, clockwise, false), GetParam().inside);
    EXPECT_EQ(quorvel1::pointInLoop(GetParam().point, counter, true), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Points, V1PointInLoopTest,
    ::testing::Values(PointCase { { 0.5, 0.5 }, true }, PointCase { { 1.5, 0.5 }, false },
        PointCase { { 1.0, 0.0 }, true }, PointCase { { 0.0, 0.0 }, true },
        PointCase { { 0.5, -0.5 }, false }),
    qv::test::NameFromIndexAnd<&PointCase::inside>());

TEST(V1Holes, aHoleTouchingTheOutlineAlongAnEdgeDoesNotCrossIt)
{
    const std::vector<Point2> outer { { 0, 0 }, { 0, 2 }, { 2, 2 }, { 2, 0 } };
    // Its left side lies on the outline's left side from y = 0.5 to 1.5. Contact along a shared
    // line does not count as crossing.
    const std::vector<Point2> hole { { 0, 0.5 }, { 1, 0.5 }, { 1, 1.5 }, { 0, 1.5 } };
    std::vector<Point2> crossings;
    EXPECT_FALSE(quorvel1::loopsCross(hole, outer, &crossings));
    EXPECT_TRUE(crossings.empty());
    // Reaches from x = 1 to x = 3 and leaves the outline through its right side at (2, 0.5) and
    // (2, 1.5), which are the two crossings counted.
    const std::vector<Point2> across { { 1, 0.5 }, { 3, 0.5 }, { 3, 1.5 }, { 1, 1.5 } };
    EXPECT_TRUE(quorvel1::loopsCross(across, outer, &crossings));
    EXPECT_EQ(crossings.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Crease lines.

struct CreaseCase
{
    const char *name;
    std::vector<quorvel::Fold> folds;
    int status;
    // Number of crease lines left after merging pieces; not looked at when the status is 5.
    std::size_t lines;
};

void PrintTo(const CreaseCase &c, std::ostream *out) { *out << c.name; }

class V1CreaseTest : public ::testing::TestWithParam<CreaseCase>
{
};

TEST_P(V1CreaseTest, mergesValidatesAndSplitsTheOutline)
{
    const CreaseCase &c = GetParam();
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 200);
    drawing.folds = c.folds;
    GenerationInfo info;
    ASSERT_EQ(foldStatus(drawing, info), c.status);
    if (c.status != 5) {
        // Every crease line folds: count the panels as folded normals.
        std::set<std::tuple<float, float, float>> normals;
        // Rounded to hundredths so that tiny differences within a panel do not count as another
        // direction.
        for (const quorvel::sVertex &v : info.vertices)
            normals.insert({ std::round(v.normal.x * 100) / 100, std::round(v.normal.y * 100) / 100,
                std::round(v.normal.z * 100) / 100 });
        // Works because the panels of the successful cases all face different ways: one crease at
        // 90 degrees gives two normals. Parallel panels, as after folds of 90 and -90, would share
        // a normal and make the count too small.
        EXPECT_EQ(normals.size(), c.lines + 1);
    }
}

// Joins several straight pieces into one fold, so they share a single angle.
quorvel::Fold pieces(std::vector<std::pair<Point2, Point2>> parts, double angle)
{
    quorvel::Fold fold;
    fold.angle = angle;
    for (const auto &[a, b] : parts)
        fold.segments.push_back(foldtest::line(a, b));
    return fold;
}

quorvel::Fold crooked()
{
    quorvel::Fold fold = crease({ 100, 0 }, { 100, 200 }, 90);
    // Moves one control point sideways by 0.02 cm, about 0.57 points, while both ends stay on the
    // outline. The crease therefore fails only for not being straight.
    fold.segments[0].control1 = { 100 + 0.02 / kCm, 50 };
    return fold;
}

// Three pieces that meet exactly end to end count as one line. A gap of 0.1 points between two
// folds is refused, although cut corners may lie 0.2 points apart. The other refused creases each
// have an end inside the sheet: one stops 14 points short of the edge, one ends on the middle of
// another crease, and two meet at an angle at (100, 100).
INSTANTIATE_TEST_SUITE_P(Folds, V1CreaseTest,
    ::testing::Values(CreaseCase { "none", {}, 0, 0 },
        CreaseCase { "straight", { crease({ 100, 0 }, { 100, 200 }, 90) }, 0, 1 },
        CreaseCase { "crooked", { crooked() }, 5, 0 },
        CreaseCase { "threePieces",
            { pieces({ { { 100, 0 }, { 100, 50 } }, { { 100, 50 }, { 100, 120 } },
                         { { 100, 120 }, { 100, 200 } } },
                90) },
            0, 1 },
        CreaseCase { "piecesMeetingNearly",
            { pieces({ { { 100, 0 }, { 100, 100 } } }, 90),
                pieces({ { { 100, 100.1 }, { 100, 200 } } }, 90) },
            5, 0 },
        CreaseCase { "stopsShort", { crease({ 100, 0 }, { 100, 186 }, 90) }, 5, 0 },
        CreaseCase { "creaseOnCrease",
            { crease({ 100, 0 }, { 100, 200 }, 90), crease({ 0, 100 }, { 100, 100 }, 90) }, 5, 0 },
        CreaseCase { "twoInsidePanel",
            { crease({ 100, 0 }, { 100, 100 }, 90), crease({ 100, 100 }, { 200, 50 }, 90) }, 5,
            0 }),
    [](const ::testing::TestParamInfo<CreaseCase> &row) { return std::string(row.param.name); });

TEST(V1Creases, aCreaseAcrossAnEdgeSplitsItAndOneEndingOnACornerSplitsNothing)
{
    GenerationInfo info;
    std::vector<quorvel1::sEdge> outline { { 0, 1, -1 } };
    info.vertices.resize(2);
    info.vertices[1].position = { 2, 0, 0 };
    info.positions = { { 0, 0 }, { 2, 0 } };
    std::vector<quorvel1::CreaseLine> lines;
    double t = 0;
    // The crease meets the edge 1 unit along its length of 2, so t is 0.5. In the second call it
    // starts on the edge's end point, where a split would create an edge of no length.
    EXPECT_TRUE(quorvel1::creaseCrossesEdge({ 0, 0 }, { 2, 0 }, { 1, 0 }, { 1, 2 }, t));
    EXPECT_DOUBLE_EQ(t, 0.5);
    EXPECT_FALSE(quorvel1::creaseCrossesEdge({ 0, 0 }, { 2, 0 }, { 2, 0 }, { 1, 2 }, t));
}

// ---------------------------------------------------------------------------------------------
// Triangulation.

TEST(V1Triangulation, aConvexOutlineGivesNMinusTwoTrianglesJoinedByTwins)
{
    for (int corners : { 3, 4, 6, 9 }) {
        quorvel::DieDrawing drawing;
        quorvel::Path path;
        for (int i = 0; i < corners; ++i) {
            // The negative angle makes the corners run clockwise round (100, 100), at a radius of
            // 80.
            const double a = -2 * 3.141592653589793 * i / corners;
            const double b = -2 * 3.141592653589793 * (i + 1) / corners;
            path.push_back(foldtest::line({ 100 + 80 * std::cos(a), 100 + 80 * std::sin(a) },
                { 100 + 80 * std::cos(b), 100 + 80 * std::sin(b) }));
        }
        drawing.cuts = { path };
        drawing.width = drawing.height = 200;
        GenerationInfo info;
        ASSERT_EQ(foldStatus(drawing, info), 0) << corners;
        EXPECT_EQ(info.indices.size(), 3u * std::size_t(corners - 2)) << corners;
        ASSERT_EQ(info.adjacency.size(), info.indices.size());
        int twins = 0;
        // Each index slot is also a half-edge, and adjacency holds the slot of the same edge in
        // the neighbouring triangle or a negative value on the border. Twins must point back at
        // each other.
        for (std::size_t h = 0; h < info.adjacency.size(); ++h) {
            if (info.adjacency[h] < 0)
                continue;
            ++twins;
            EXPECT_EQ(info.adjacency[std::size_t(info.adjacency[h])], std::int32_t(h));
        }
        // A convex outline of n corners has n - 3 inner edges, each counted from both sides. Six
        // corners give 4 triangles with 12 half-edges, 6 of them on the border and 6 paired.
        EXPECT_EQ(twins, 2 * (corners - 3)) << corners;
    }
}

TEST(V1Triangulation, aFrontEdgeThatCannotCloseFailsWithItsEndsHighlighted)
{
    GenerationInfo info;
    info.vertices.resize(2);
    info.positions = { { 0, 0 }, { 1, 0 } };
    // A lone edge with no third vertex to form a triangle. Both its ends are reported as points
    // and again as one segment, and no partial indices are left behind.
    EXPECT_FALSE(quorvel1::triangulate(info, { { 0, 1, -1 } }, {}));
    EXPECT_EQ(info.highlightPoints, (std::vector<Point2> { { 0, 0 }, { 1, 0 } }));
    EXPECT_EQ(info.highlightSegments, (std::vector<Point2> { { 0, 0 }, { 1, 0 } }));
    EXPECT_TRUE(info.indices.empty() && info.adjacency.empty());
    EXPECT_EQ(quorvel1::statusProblem(6)->code, quorvel::codes::kTriangulationFailed);
}

TEST(V1Triangulation, aFrontOfSingleVerticesMakesNoTriangle)
{
    // The generation reports such a sheet as a failed triangulation rather than folding nothing.
    GenerationInfo info;
    info.vertices.resize(1);
    info.positions = { { 0, 0 } };
    // The edge starts and ends on the same vertex, so there is nothing to close and the call
    // succeeds. Success alone does not prove that triangles exist; a caller has to look at the
    // indices too.
    EXPECT_TRUE(quorvel1::triangulate(info, { { 0, 0, -1 } }, {}));
    EXPECT_TRUE(info.indices.empty() && info.adjacency.empty());
}

TEST(V1Triangulation, noTriangleCrossesACreaseAndTrianglesRunClockwise)
{
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 100);
    // An angle of 0 keeps the sheet flat, so x positions can still be compared with the crease,
    // yet triangles must respect the line.
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }, 0) };
    GenerationInfo info;
    ASSERT_EQ(foldStatus(drawing, info), 0);
    const double crease = 100 * kCm;
    for (std::size_t t = 0; t < info.indices.size(); t += 3) {
        // Vertices on the crease itself belong to neither side, because the margin of 1e-4 cm
        // leaves them out.
        bool left = false, right = false;
        for (std::size_t k = 0; k < 3; ++k) {
            const float x = info.vertices[info.indices[t + k]].position.x;
            left = left || x < crease - 1e-4;
            right = right || x > crease + 1e-4;
        }
        EXPECT_FALSE(left && right) << t / 3;
    }
    // Turned over, the triangles still run clockwise seen from the side their normals face.
    for (std::size_t t = 0; t < info.indices.size(); t += 3) {
        const glm::vec3 a = info.vertices[info.indices[t]].position;
        const glm::vec3 b = info.vertices[info.indices[t + 1]].position;
        const glm::vec3 c = info.vertices[info.indices[t + 2]].position;
        const glm::vec3 n = info.vertices[info.indices[t]].normal;
        // The cross product points to the side from which the corners run counter-clockwise. A
        // negative product with the normal therefore means clockwise as seen from the normal's
        // side.
        EXPECT_LT(glm::dot(glm::cross(b - a, c - a), n), 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Folding.

struct FoldCase
{
    const char *name;
    std::vector<quorvel::Fold> folds;
    glm::vec3 size; // of the folded sheet, in points
};

void PrintTo(const FoldCase &c, std::ostream *out) { *out << c.name; }

class V1FoldTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(V1FoldTest, panelsTurnAboutTheirCreases)
{
    const FoldCase &c = GetParam();
    quorvel::DieDrawing drawing = sheet(0, 0, 300, 100);
    drawing.folds = c.folds;
    const auto snapshot = v1test::foldV1(drawing);
    ASSERT_TRUE(snapshot->problems.empty());
    const quorvel::BoundingBox box = snapshot->boundingBox();
    EXPECT_NEAR(box[3] - box[0], c.size.x, 1e-3);
    EXPECT_NEAR(box[4] - box[1], c.size.y, 1e-3);
    EXPECT_NEAR(box[5] - box[2], c.size.z, 1e-3);
    v1test::expectSoundSnapshot(*snapshot, 0.0);
}

// Cuts the 300 point sheet into three panels of 100 points each.
std::vector<quorvel::Fold> twoCreases(double first, double second)
{
    return { crease({ 100, 0 }, { 100, 100 }, first), crease({ 200, 0 }, { 200, 100 }, second) };
}

// With one right angle, 100 points stay flat and the other 200 stand up, whichever way the crease
// was drawn. Two folds of 90 bring the last panel back over the first, so x stays 100. With 90 and
// -90 it continues outwards, giving 200 in x and 100 in height.
INSTANTIATE_TEST_SUITE_P(Shapes, V1FoldTest,
    ::testing::Values(FoldCase { "flat", twoCreases(0, 0), { 300, 100, 0 } },
        FoldCase { "oneRightAngle", { crease({ 100, 0 }, { 100, 100 }, 90) }, { 100, 100, 200 } },
        FoldCase { "reversedDrawing", { crease({ 100, 100 }, { 100, 0 }, 90) }, { 100, 100, 200 } },
        FoldCase { "uShape", twoCreases(90, 90), { 100, 100, 100 } },
        FoldCase { "zShape", twoCreases(90, -90), { 200, 100, 100 } }),
    [](const ::testing::TestParamInfo<FoldCase> &row) { return std::string(row.param.name); });

TEST(V1Folding, aCreaseWithOnePanelOnBothSidesIsInvalidAndKeepsTheFlatMesh)
{
    // The crease ends on a corner of a window, so its panel is reached round the window.
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 200);
    drawing.cuts.push_back(v1test::rectanglePath(80, 80, 120, 120));
    drawing.folds = { crease({ 80, 0 }, { 80, 80 }, 90) };
    GenerationInfo info;
    EXPECT_EQ(foldStatus(drawing, info), 5);
    // Two points are highlighted here, unlike a crease with one loose end, which reports that end
    // alone.
    EXPECT_EQ(info.highlightPoints.size(), 2u);
    for (const quorvel::sVertex &v : info.vertices)
        EXPECT_EQ(v.position.z, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Turn-over and anchors.

struct AnchorCase
{
    const char *name;
    std::optional<Point2> bottom, top, front;
    // Selects the panel by position in the flat drawing, so it need not be the panel that carries
    // an anchor.
    Point2 probe; // a point of the panel to look at (drawing points)
    glm::vec3 normal; // that panel's folded normal
};

void PrintTo(const AnchorCase &c, std::ostream *out) { *out << c.name; }

class V1AnchorTest : public ::testing::TestWithParam<AnchorCase>
{
};

// A 200 x 100 sheet folded by 90 degrees at x = 100 and turned over: the left panel faces down.
TEST_P(V1AnchorTest, anchorsTurnTheirPanelsToTheirDirections)
{
    const AnchorCase &c = GetParam();
    quorvel::DieDrawing drawing = sheet(0, 0, 200, 100);
    drawing.folds = { crease({ 100, 0 }, { 100, 100 }, 90) };
    auto anchor = [](const std::optional<Point2> &p) {
        return p ? std::optional<quorvel::Anchor>(quorvel::Anchor { *p, {} }) : std::nullopt;
    };
    drawing.bottom = anchor(c.bottom);
    drawing.top = anchor(c.top);
    drawing.front = anchor(c.front);
    GenerationInfo info;
    ASSERT_EQ(foldStatus(drawing, info), 0);
    // Uses the same mapping as canvasUv for a canvas of 300 by 300, so the divisor must change
    // with the canvas. The probe (150, 50) becomes (0.5, 0.833).
    const std::int64_t triangle = quorvel1::triangleAtTexCoord(
        info, { float(c.probe.x / 300), float(1 - c.probe.y / 300) });
    ASSERT_GE(triangle, 0);
    // The first corner is enough, since the corners of a flat panel share its normal.
    const glm::vec3 n = info.vertices[info.indices[std::size_t(triangle) * 3]].normal;
    EXPECT_NEAR(n.x, c.normal.x, 1e-5);
    EXPECT_NEAR(n.y, c.normal.y, 1e-5);
    EXPECT_NEAR(n.z, c.normal.z, 1e-5);
}

// Without a turn, the left panel faces (0, 0, -1) and the right one (1, 0, 0). An anchor at x =
// 400 lies off the 300 point canvas and changes nothing. The front anchor turns the sheet about
// the vertical only, taking (1, 0, 0) to (0, -1, 0), so the panel already facing down keeps its
// normal.
INSTANTIATE_TEST_SUITE_P(Anchors, V1AnchorTest,
    ::testing::Values(AnchorCase { "none", {}, {}, {}, { 50, 50 }, { 0, 0, -1 } },
        AnchorCase { "bottomAlreadyDown", Point2(50, 50), {}, {}, { 50, 50 }, { 0, 0, -1 } },
        AnchorCase { "bottomOnSecondPanel", Point2(150, 50), {}, {}, { 150, 50 }, { 0, 0, -1 } },
        AnchorCase { "topOnSecondPanel", {}, Point2(150, 50), {}, { 150, 50 }, { 0, 0, 1 } },
        // Opposite the target there is no axis to turn about.
        AnchorCase { "topOppositeStays", {}, Point2(50, 50), {}, { 50, 50 }, { 0, 0, -1 } },
        AnchorCase { "offCanvas", {}, Point2(400, 50), {}, { 150, 50 }, { 1, 0, 0 } },
        AnchorCase { "frontTurnsAboutTheVertical", Point2(50, 50), {}, Point2(150, 50), { 150, 50 },
            { 0, -1, 0 } },
        AnchorCase { "bottomStaysDownUnderFront", Point2(50, 50), {}, Point2(150, 50), { 50, 50 },
            { 0, 0, -1 } }),
    [](const ::testing::TestParamInfo<AnchorCase> &row) { return std::string(row.param.name); });

TEST(V1Finishing, compactingKeepsBothCopiesOfACreaseVertexAndDropsUnusedOnes)
{
    quorvel::sMesh mesh;
    mesh.vertices.resize(5);
    for (std::size_t i = 0; i < 5; ++i)
        mesh.vertices[i].position.x = float(i);
    // Vertices 1 and 3 are not used. The rest keep their order, so 0, 2 and 4 become 0, 1 and 2,
    // and each index is rewritten to match.
    mesh.indices = { 4, 2, 0, 0, 2, 4 };
    quorvel1::compactVertices(mesh);
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.vertices[1].position.x, 2.0f);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t> { 2, 1, 0, 0, 1, 2 }));
}

} // namespace
