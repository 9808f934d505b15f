#include "DrawingBuilder.h"

#include "fold/quorvel4/EdgesList.h"
#include "fold/quorvel4/PointsList.h"
#include "fold/quorvel4/planarGeometry.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quorvel4;
using namespace quorvel4test;

namespace {

constexpr double kPi = 3.141592653589793;

// A LoopFinder over fixed bounds, fed edge by edge.
struct Graph
{
    explicit Graph(DrawingBounds bounds = { 0, 0, 100, 100 })
        : finder(bounds, problems)
    { }

    void cut(Point2 a, Point2 b) { finder.addEdge(a, b, nullptr); }
    void fold(Point2 a, Point2 b)
    {
        const quorvel::Fold f = crease(a, b);
        finder.addEdge(a, b, &f);
    }
    PointIndex at(Point2 p) { return finder.pointsList().findOrAdd(p); }
    bool joined(Point2 a, Point2 b)
    {
        const PointIndex i = at(a);
        const PointIndex j = at(b);
        for (PointIndex n : finder.points()[i].neighbours) {
            if (n == j)
                return true;
        }
        return false;
    }
    std::size_t count(std::int32_t code) const
    {
        std::size_t n = 0;
        for (const auto &problem : problems)
            n += problem->code == code ? 1 : 0;
        return n;
    }

    quorvel::Problems problems;
    LoopFinder finder;
};

// Every edge of the graph is in the edge tree once, and nothing else is.
void expectTreeMatchesGraph(const LoopFinder &finder)
{
    std::vector<EdgeKey> stored;
    std::vector<const EdgesList::Node *> pending { finder.edgesList().root().get() };
    while (!pending.empty()) {
        const EdgesList::Node *node = pending.back();
        pending.pop_back();
        stored.insert(stored.end(), node->edges.begin(), node->edges.end());
        if (node->low) {
            pending.push_back(node->low.get());
            pending.push_back(node->high.get());
        }
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, finder.edges());
}

struct SnapCase
{
    double offset;
    bool samePoint;
};

void PrintTo(const SnapCase &c, std::ostream *out) { *out << "offset " << c.offset; }

class Snapping : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P(Snapping, mergesPointsCloserThanOneHundredthOfAPoint)
{
    quorvel::DieDrawing drawing;
    drawing.cuts.push_back({ line({ 0, 0 }, { 50, 0 }) });
    drawing.cuts.push_back({ line({ 50 + GetParam().offset, 0 }, { 50, 40 }) });
    const auto run = runStages(drawing, 0.5, Stage::Input);
    EXPECT_EQ(run->finder->points().size(), GetParam().samePoint ? 3u : 4u);
}

INSTANTIATE_TEST_SUITE_P(Distances, Snapping,
    ::testing::Values(SnapCase { 0.0, true }, SnapCase { 0.009, true }, SnapCase { -0.009, true },
        SnapCase { 0.0099999, true }, SnapCase { 0.0100001, false }, SnapCase { 0.011, false },
        SnapCase { -0.011, false }),
    qv::test::NameFromIndexAnd<&SnapCase::offset>());

TEST(PointsTree, splitsAFullLeafAndFindsPointsNearTheSplitFromBothSides)
{
    PointsList points(DrawingBounds { 0, 0, 100, 50 });
    // 31 points keep one leaf; the 32nd splits it across x = 50 (the leaf is wider).
    for (int i = 0; i < 31; ++i)
        points.findOrAdd(Point2 { 1.0 + 3.0 * i, 10.0 });
    EXPECT_TRUE(points.root()->isLeaf());
    const PointIndex nearSplit = points.findOrAdd(Point2 { 49.995, 30.0 });
    ASSERT_FALSE(points.root()->isLeaf());
    EXPECT_EQ(points.root()->axis, 0);
    EXPECT_DOUBLE_EQ(points.root()->split, 50.0);
    EXPECT_EQ(points.root()->low->bounds, (DrawingBounds { 0, 0, 50, 50 }));
    EXPECT_EQ(points.root()->high->bounds, (DrawingBounds { 50, 0, 100, 50 }));
    // Stored on both sides, so both descents find it.
    EXPECT_EQ(points.findOrAdd(Point2 { 50.004, 30.0 }), nearSplit);
    EXPECT_EQ(points.findOrAdd(Point2 { 49.990, 30.0 }), nearSplit);
    EXPECT_EQ(points.size(), 32u);
    // So is a point added after the split, whichever side it is added from.
    const PointIndex late = points.findOrAdd(Point2 { 50.004, 20.0 });
    EXPECT_EQ(points.findOrAdd(Point2 { 49.997, 20.0 }), late);
    const PointIndex lateLow = points.findOrAdd(Point2 { 49.996, 25.0 });
    EXPECT_EQ(points.findOrAdd(Point2 { 50.0, 25.0 }), lateLow);
    EXPECT_EQ(points.size(), 34u);
    // The nearest of two candidates wins.
    const PointIndex left = points.findOrAdd(Point2 { 20.0, 40.0 });
    const PointIndex right = points.findOrAdd(Point2 { 20.012, 40.0 });
    EXPECT_NE(left, right);
    EXPECT_EQ(points.findOrAdd(Point2 { 20.007, 40.0 }), right);

    quorvel::Problems problems;
    LoopFinder finder(DrawingBounds { 0, 0, 100, 50 }, problems);
    for (int i = 0; i < 32; ++i)
        finder.pointsList().findOrAdd(Point2 { 1.0 + 3.0 * i, 10.0 });
    const quorvel::ProblemPtr overlay = finder.pointsTreeOverlay();
    EXPECT_EQ(overlay->code, 0);
    EXPECT_EQ(overlay->title, "Points tree");
    EXPECT_EQ(overlay->description, "");
    // The split line, shortened by min(2.5 % of its length, 10 pt) at both ends.
    ASSERT_EQ(overlay->segments.size(), 2u);
    EXPECT_EQ(overlay->segments[0], Point2(50.0, 1.25));
    EXPECT_EQ(overlay->segments[1], Point2(50.0, 48.75));
}

TEST(EdgesTree, isCompleteToDepthFourAndStoresEdgesWhereTheyFit)
{
    PointsList points(DrawingBounds { 0, 0, 160, 80 });
    EdgesList edges(points, DrawingBounds { 0, 0, 160, 80 });
    EdgesList::NodeSlots nodes;
    edges.collect(DrawingBounds { -1, -1, 200, 200 }, nodes);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), nullptr), 1);
    // The wider root splits x at 80; pre-order puts its low child second.
    EXPECT_EQ(nodes[0], edges.root().get());
    EXPECT_EQ(nodes[1], edges.root()->low.get());
    EXPECT_EQ(edges.root()->low->bounds, (DrawingBounds { 0, 0, 80, 80 }));
    // The square low child splits y.
    EXPECT_EQ(edges.root()->low->low->bounds, (DrawingBounds { 0, 0, 80, 40 }));

    const PointIndex a = points.findOrAdd({ 70, 10 });
    const PointIndex b = points.findOrAdd({ 90, 10 }); // straddles x = 80: stays at the root
    const PointIndex c = points.findOrAdd({ 1, 1 });
    const PointIndex d = points.findOrAdd({ 2, 2 }); // deep in a leaf
    edges.add(b, a);
    edges.add(c, d);
    EXPECT_EQ(edges.root()->edges, (std::vector<EdgeKey> { { a, b } }));
    const EdgesList::Node *leaf = edges.root().get();
    while (leaf->low)
        leaf = leaf->low.get();
    EXPECT_EQ(leaf->edges, (std::vector<EdgeKey> { { c, d } }));
    EXPECT_EQ(edges.size(), 2u);

    edges.collect(c, d, nodes);
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), nullptr), 32 - 5); // one path to a leaf
    edges.remove(d, c);
    EXPECT_TRUE(leaf->edges.empty());
    EXPECT_EQ(edges.size(), 1u);
}

// edgesNear stands in for walking the nodes a box overlaps and measuring how far each edge's
// segment, where its ends are now, stays from the query's: it must give the same edges in the
// same order, also for edges that reach outside the drawing, long edges across the drawing,
// removed edges and ends moved after their edge was added.
// The distance between two segments the long way: zero when they cross, else the nearest of
// each end to the other segment.
double distanceBetween(const Point2 &p1, const Point2 &p2, const Point2 &q1, const Point2 &q2)
{
    const auto side = [](const Point2 &a, const Point2 &b, const Point2 &c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    if (side(p1, p2, q1) * side(p1, p2, q2) < 0 && side(q1, q2, p1) * side(q1, q2, p2) < 0)
        return 0.0;
    return std::sqrt(
        std::min({ squaredDistanceToSegment(p1, q1, q2), squaredDistanceToSegment(p2, q1, q2),
            squaredDistanceToSegment(q1, p1, p2), squaredDistanceToSegment(q2, p1, p2) }));
}

std::vector<EdgeKey> walkedEdges(const EdgesList &edges, const PointsList &points,
    const DrawingBounds &nodeBox, const Point2 &from, const Point2 &to, double reach)
{
    EdgesList::NodeSlots nodes;
    edges.collect(nodeBox, nodes);
    std::vector<EdgeKey> found;
    for (const EdgesList::Node *node : nodes) {
        if (!node)
            break;
        for (const EdgeKey &edge : node->edges) {
            if (distanceBetween(points.position(edge.first), points.position(edge.second), from, to)
                <= reach)
                found.push_back(edge);
        }
    }
    return found;
}

DrawingBounds boxOf(const Point2 &a, const Point2 &b)
{
    return DrawingBounds { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
        std::max(a.y, b.y) };
}

// A fixed pseudo-random sequence of numbers in [0, range).
struct Draws
{
    std::uint32_t state;
    double operator()(double range)
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * range;
    }
};

TEST(EdgesTree, nearEdgesMatchAWalkOfTheOverlappedNodes)
{
    const DrawingBounds bounds { 0, 0, 1000, 600 };
    PointsList points(bounds);
    EdgesList edges(points, bounds);
    // A fixed pseudo-random drawing: short edges everywhere, some long ones, some outside.
    Draws next { 12345 };
    std::vector<EdgeKey> added;
    for (int i = 0; i < 600; ++i) {
        const Point2 a { next(1100) - 50, next(700) - 50 };
        const double reach = i % 50 == 0 ? 900.0 : 30.0;
        const Point2 b { a.x + next(reach) - reach / 2, a.y + next(reach) - reach / 2 };
        const PointIndex p = points.findOrAdd(a), q = points.findOrAdd(b);
        if (p == q)
            continue;
        edges.add(p, q);
        added.push_back(edgeKey(p, q));
    }
    for (std::size_t i = 0; i < added.size(); i += 7)
        edges.remove(added[i].first, added[i].second);
    for (std::size_t i = 3; i < added.size(); i += 11)
        points.point(added[i].first).position += Point2(0.009, -0.009);
    // An end moved across a grid line (the grid has 128 cells a side): the edge is still found
    // from its new place.
    const double gridLine = 1000.0 / 128 * 10;
    const PointIndex movedEnd = points.findOrAdd({ gridLine - 0.004, 300 });
    edges.add(movedEnd, points.findOrAdd({ gridLine - 3, 303 }));
    points.point(movedEnd).position.x = gridLine + 0.004;
    const Point2 atMovedEnd { gridLine + 0.004, 300 };
    const DrawingBounds atMovedEndBox = boxOf(atMovedEnd, atMovedEnd);
    EXPECT_EQ(edges.edgesNear(atMovedEndBox, atMovedEnd, atMovedEnd, 0.05).size(), 1u);
    EXPECT_EQ(edges.edgesNear(atMovedEndBox, atMovedEnd, atMovedEnd, 0.05),
        walkedEdges(edges, points, atMovedEndBox, atMovedEnd, atMovedEnd, 0.05));

    for (int query = 0; query < 400; ++query) {
        // Segments at any angle, short and across the drawing.
        const Point2 from { next(1100) - 50, next(700) - 50 };
        const double length = query % 20 == 0 ? 1200.0 : next(40);
        const double angle = next(2 * kPi);
        const Point2 to = from + length * Point2(std::cos(angle), std::sin(angle));
        const double reach = query % 3 == 0 ? 0.05 : next(2);
        const DrawingBounds nodeBox = boxOf(from, to);
        EXPECT_EQ(edges.edgesNear(nodeBox, from, to, reach),
            walkedEdges(edges, points, nodeBox, from, to, reach))
            << "query " << query;
    }
}

// Short edges are listed in finer grids than long ones: a dense outline of cuts a few
// hundredths of a point long, with long edges across it, and a noisy line of cuts whose points
// stray off it, still give every query the edges a walk of the nodes finds, whether it is as
// short as a cut or crosses the drawing at any angle, and an end moved a little past a fine
// cell's side after its edge was added is still found there.
TEST(EdgesTree, nearShortEdgesMatchAWalkOfTheOverlappedNodes)
{
    const DrawingBounds bounds { 0, 0, 1000, 600 };
    PointsList points(bounds);
    EdgesList edges(points, bounds);
    const auto add = [&](const Point2 &a, const Point2 &b) {
        edges.add(points.findOrAdd(a), points.findOrAdd(b));
    };
    const double cut = 0.032;
    for (int i = 0; i < 3000; ++i) {
        add({ 100 + i * cut, 100 }, { 100 + (i + 1) * cut, 100 });
        add({ 100, 100 + i * cut }, { 100 + cut / 2, 100 + (i + 1) * cut });
    }
    Draws next { 777 };
    Point2 last { 300, 300 };
    for (int i = 0; i < 4000; ++i) {
        const Point2 point { 300 + (i + 1) * 0.1, 300 + (i + 1) * 0.05 + next(0.06) - 0.03 };
        add(last, point);
        last = point;
    }
    add({ 90, 90 }, { 300, 110 });
    add({ 100, 50 }, { 100, 400 });
    add({ 0, 0 }, { 1000, 600 });
    // A side of the cells of the grid the short edges are listed in, 1000 / 128 / 16 pt wide.
    const double line = 224 * 1000.0 / 128 / 16;
    const PointIndex movedEnd = points.findOrAdd({ line - 0.004, 100.5 });
    const PointIndex otherEnd = points.findOrAdd({ line - 0.02, 100.51 });
    edges.add(movedEnd, otherEnd);
    points.point(movedEnd).position.x = line + 0.005;
    const Point2 atMovedEnd { line + 0.005, 100.5 };
    const DrawingBounds atMovedEndBox = boxOf(atMovedEnd, atMovedEnd);
    const std::vector<EdgeKey> atEnd = edges.edgesNear(atMovedEndBox, atMovedEnd, atMovedEnd, 0.05);
    EXPECT_NE(std::find(atEnd.begin(), atEnd.end(), edgeKey(movedEnd, otherEnd)), atEnd.end());
    EXPECT_EQ(atEnd, walkedEdges(edges, points, atMovedEndBox, atMovedEnd, atMovedEnd, 0.05));

    for (int query = 0; query < 600; ++query) {
        // Along one of the two rows of cuts, or along the noisy line.
        const double along = 95 + next(110), across = 99.9 + next(0.2);
        Point2 from { query % 2 == 0 ? along : across, query % 2 == 0 ? across : along };
        if (query % 5 == 0)
            from = Point2 { 300 + next(400), 300 + next(200) };
        const double size = query % 30 == 0 ? 900.0 : query % 3 == 0 ? next(5) : next(0.1);
        const double angle = query % 4 == 0 ? std::atan2(0.5, 1.0) : next(2 * kPi);
        const Point2 to = from + size * Point2(std::cos(angle), std::sin(angle));
        const DrawingBounds nodeBox = boxOf(from, to);
        EXPECT_EQ(edges.edgesNear(nodeBox, from, to, 0.05),
            walkedEdges(edges, points, nodeBox, from, to, 0.05))
            << "query " << query;
    }
}

// A stored edge exactly at the reach from a query is near it; one a hair farther is not. The
// query runs along the edge, across past its end and slanted away from its other end, in
// drawings of three sizes (their edges are filed in grids of different levels).
TEST(EdgesTree, anEdgeExactlyAtTheReachIsNearAndOnePastItIsNot)
{
    // Powers of two throughout: every distance below is exact in binary.
    const double reach = 0.0625;
    for (const double scale : { 1.0, 1.0 / 64, 64.0 }) {
        SCOPED_TRACE(scale);
        const DrawingBounds bounds { 0, 0, 1024 * scale, 1024 * scale };
        PointsList points(bounds);
        EdgesList edges(points, bounds);
        const double y = 512 * scale, left = 128 * scale, right = 256 * scale;
        edges.add(points.findOrAdd({ left, y }), points.findOrAdd({ right, y }));
        const struct
        {
            Point2 from, to;
            int axis; // the one the query moves along, away from the edge
            double away;
        } atReach[] = {
            { { 0, y + reach }, { 512 * scale, y + reach }, 1, 1.0 }, // along, above
            { { right + reach, y - 4 }, { right + reach, y + 4 }, 0, 1.0 }, // past the end
            { { left - reach, y }, { left - reach - 8, y + 8 }, 0, -1.0 }, // off the other end
        };
        // Every node of the tree takes part: the reach alone decides.
        const DrawingBounds everyNode { 0, 0, 1024 * scale, 1024 * scale };
        for (const auto &query : atReach) {
            EXPECT_EQ(edges.edgesNear(everyNode, query.from, query.to, reach).size(), 1u);
            Point2 from = query.from, to = query.to;
            const double moved = std::nextafter(from[query.axis], query.away * 1e300);
            to[query.axis] += moved - from[query.axis];
            from[query.axis] = moved;
            EXPECT_TRUE(edges.edgesNear(everyNode, from, to, reach).empty())
                << from.x << " " << from.y;
        }
    }
}

struct IntersectionCase
{
    const char *name;
    Point2 p1, p2, q1, q2;
    bool meets;
    Point2 at;
};

void PrintTo(const IntersectionCase &c, std::ostream *out) { *out << c.name; }

class Intersections : public ::testing::TestWithParam<IntersectionCase>
{
};

TEST_P(Intersections, meetOnTheFirstSegment)
{
    const IntersectionCase &c = GetParam();
    const auto x = intersectSegments(c.p1, c.p2, c.q1, c.q2);
    ASSERT_EQ(x.has_value(), c.meets);
    if (c.meets) {
        EXPECT_NEAR(x->x, c.at.x, 1e-12);
        EXPECT_NEAR(x->y, c.at.y, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Segments, Intersections,
    ::testing::Values(
        IntersectionCase { "cross", { 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, true, { 5, 5 } },
        IntersectionCase {
            "touchAtEnd", { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 5 }, true, { 10, 0 } },
        IntersectionCase { "tJunction", { 0, 0 }, { 10, 0 }, { 4, 0 }, { 4, 5 }, true, { 4, 0 } },
        IntersectionCase { "parallel", { 0, 0 }, { 10, 0 }, { 0, 1 }, { 10, 1 }, false, {} },
        IntersectionCase {
            "collinearOverlap", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 15, 0 }, false, {} },
        IntersectionCase { "apart", { 0, 0 }, { 10, 0 }, { 11, -1 }, { 11, 1 }, false, {} },
        IntersectionCase { "beyondSecond", { 0, 0 }, { 10, 0 }, { 5, 1 }, { 5, 3 }, false, {} },
        // Lines that coincide up to rounding: the determinant is noise and the parameters
        // point at different places; the segments lie end to end 0.012 pt apart.
        IntersectionCase { "nearlyCoincidentApart", { 49.031503426155503, 5.8889695027921576 },
            { 52.760686047364416, 5.6630800470274911 }, { 32.234854516843107, 6.9064004698936756 },
            { 49.019131685988846, 5.8897189017723024 }, false, {} }),
    [](const auto &row) { return std::string(row.param.name); });

struct TurnCase
{
    Point2 u, v;
    double angle;
};

void PrintTo(const TurnCase &c, std::ostream *out)
{
    *out << "(" << c.u.x << ", " << c.u.y << ") to (" << c.v.x << ", " << c.v.y << ")";
}

class TurnAngles : public ::testing::TestWithParam<TurnCase>
{
};

TEST_P(TurnAngles, areSignedCounterClockwise)
{
    EXPECT_DOUBLE_EQ(turnAngle(GetParam().u, GetParam().v), GetParam().angle);
}

INSTANTIATE_TEST_SUITE_P(Directions, TurnAngles,
    ::testing::Values(TurnCase { { 1, 0 }, { 1, 0 }, 0.0 },
        TurnCase { { 1, 0 }, { 0, 1 }, kPi / 2 }, TurnCase { { 1, 0 }, { 0, -1 }, -kPi / 2 },
        TurnCase { { 1, 0 }, { -1, 0 }, kPi }, TurnCase { { 0, 1 }, { 1, 0 }, -kPi / 2 }),
    qv::test::NameFromIndexAnd<&TurnCase::angle>());

TEST(PlanarGraph, mergesDuplicatesAndOverlaps)
{
    Graph twice;
    for (int round = 0; round < 2; ++round) {
        twice.cut({ 0, 0 }, { 50, 0 });
        twice.cut({ 50, 0 }, { 50, 50 });
        twice.cut({ 50, 50 }, { 0, 50 });
        twice.cut({ 0, 50 }, { 0, 0 });
    }
    EXPECT_EQ(twice.count(0x40002), 4u);
    EXPECT_EQ(twice.finder.edges().size(), 4u);
    expectTreeMatchesGraph(twice.finder);

    // A collinear overlap keeps only the part that sticks out; the shared part is reported.
    Graph overlap;
    overlap.cut({ 0, 0 }, { 10, 0 });
    overlap.cut({ 5, 0 }, { 15, 0 });
    ASSERT_EQ(overlap.count(0x40002), 1u);
    EXPECT_EQ(overlap.problems[0]->segments, (std::vector<Point2> { { 5, 0 }, { 10, 0 } }));
    EXPECT_EQ(overlap.problems[0]->points, (std::vector<Point2> { { 5, 0 }, { 10, 0 } }));
    EXPECT_TRUE(overlap.joined({ 0, 0 }, { 10, 0 }));
    EXPECT_TRUE(overlap.joined({ 10, 0 }, { 15, 0 }));
    EXPECT_EQ(overlap.finder.edges().size(), 2u);
    expectTreeMatchesGraph(overlap.finder);

    // A short edge inside a long one vanishes into it.
    Graph inside;
    inside.cut({ 0, 0 }, { 10, 0 });
    inside.cut({ 3, 0 }, { 4, 0 });
    EXPECT_EQ(inside.finder.edges(), (std::vector<EdgeKey> { { 0, 1 } }));
    // A long edge over a short one keeps both outer parts.
    Graph around;
    around.cut({ 3, 0 }, { 4, 0 });
    around.cut({ 0, 0 }, { 10, 0 });
    EXPECT_TRUE(around.joined({ 0, 0 }, { 3, 0 }));
    EXPECT_TRUE(around.joined({ 3, 0 }, { 4, 0 }));
    EXPECT_TRUE(around.joined({ 4, 0 }, { 10, 0 }));
    EXPECT_EQ(around.finder.edges().size(), 3u);
}

TEST(PlanarGraph, overlapReachingBackOverAnEdgeAlreadyJoinedIsOneRun)
{
    // The new edge runs back over (0, 0) onto (-5, 0), which is already joined to it: the part
    // left beyond the first edge it lies on is the second edge, and the two are one stretch.
    Graph graph(DrawingBounds { -10, -10, 10, 10 });
    graph.cut({ 0, 0 }, { 10, 0 });
    graph.cut({ -5, 0 }, { 0, 0 });
    graph.cut({ -5, 0 }, { 5, 0 });
    ASSERT_EQ(graph.problems.size(), 1u);
    EXPECT_EQ(graph.problems[0]->code, 0x40002);
    EXPECT_EQ(graph.problems[0]->segments, (std::vector<Point2> { { -5, 0 }, { 5, 0 } }));
    EXPECT_EQ(graph.problems[0]->points, (std::vector<Point2> { { -5, 0 }, { 5, 0 } }));
    EXPECT_EQ(graph.finder.edges().size(), 2u);
    expectTreeMatchesGraph(graph.finder);
}

TEST(PlanarGraph, creasesOverCutsKeepOnlyTheirOuterParts)
{
    Graph onCut;
    onCut.cut({ 0, 0 }, { 100, 0 });
    onCut.fold({ 20, 0 }, { 60, 0 });
    EXPECT_TRUE(onCut.finder.creases().empty());
    EXPECT_EQ(onCut.count(0x40002), 1u);

    Graph beyond;
    beyond.cut({ 0, 0 }, { 100, 0 });
    beyond.fold({ 80, 0 }, { 130, 0 });
    EXPECT_TRUE(beyond.joined({ 0, 0 }, { 100, 0 }));
    EXPECT_TRUE(beyond.finder.points()[beyond.at({ 80, 0 })].neighbours.empty());
    EXPECT_FALSE(beyond.finder.isCrease(beyond.at({ 0, 0 }), beyond.at({ 100, 0 })));
    EXPECT_TRUE(beyond.joined({ 100, 0 }, { 130, 0 }));
    EXPECT_TRUE(beyond.finder.isCrease(beyond.at({ 100, 0 }), beyond.at({ 130, 0 })));
    EXPECT_EQ(beyond.finder.creases().size(), 1u);
    EXPECT_EQ(beyond.finder.creases().begin()->second.angle, 90.0);
}

// A crease from the end of a side of many short cuts, at a shallow angle to it, lies within the
// snapping distance of the first few cuts only: the part left beyond each cut it lies on is
// measured against the line drawn, not its own, so it leaves the side there and keeps to that
// line up to its far end, instead of turning onto cut after cut along the whole side.
TEST(PlanarGraph, creaseAtAShallowAngleToASideKeepsToTheLineDrawn)
{
    Graph graph({ 0, 0, 1000, 100 });
    const double cut = 0.16;
    for (int i = 0; i < 5000; ++i)
        graph.cut({ i * cut, 0 }, { (i + 1) * cut, 0 });
    const Point2 from { 0, 0 }, to { 800, 8 }; // 0.57 degrees off the side
    graph.fold(from, to);

    ASSERT_FALSE(graph.finder.creases().empty());
    bool reachesItsEnd = false;
    for (const auto &entry : graph.finder.creases()) {
        for (const PointIndex end : { entry.first.first, entry.first.second }) {
            const Point2 p = graph.finder.points()[end].position;
            EXPECT_LT(squaredDistanceFromLine(from, to, p), PointsList::kSnapDistanceSquared)
                << p.x << ", " << p.y;
            reachesItsEnd = reachesItsEnd || p == to;
        }
    }
    EXPECT_TRUE(reachesItsEnd);
    // Within 0.01 pt of the line drawn for its first 1 pt, over six cuts: one stretch.
    EXPECT_EQ(graph.count(0x40002), 1u);
}

TEST(PlanarGraph, splitsCrossingsAndTJunctions)
{
    Graph x;
    x.cut({ 0, 0 }, { 10, 10 });
    x.fold({ 0, 10 }, { 10, 0 });
    EXPECT_EQ(x.finder.points().size(), 5u);
    EXPECT_EQ(x.finder.edges().size(), 4u);
    EXPECT_EQ(x.finder.points()[4].position, Point2(5, 5));
    EXPECT_EQ(x.finder.points()[4].neighbours.size(), 4u);
    // The crease's halves stay creases, the cut's halves cuts.
    EXPECT_EQ(x.finder.creases().size(), 2u);
    EXPECT_TRUE(x.finder.isCrease(4, x.at({ 0, 10 })));
    EXPECT_FALSE(x.finder.isCrease(4, x.at({ 0, 0 })));
    expectTreeMatchesGraph(x.finder);

    Graph t;
    t.cut({ 0, 0 }, { 10, 0 });
    t.cut({ 4, 5 }, { 4, 0 });
    EXPECT_EQ(t.finder.points().size(), 4u);
    EXPECT_TRUE(t.joined({ 0, 0 }, { 4, 0 }));
    EXPECT_TRUE(t.joined({ 4, 0 }, { 10, 0 }));
    EXPECT_TRUE(t.joined({ 4, 5 }, { 4, 0 }));
    EXPECT_EQ(t.finder.edges().size(), 3u);

    // The same junction drawn the other way round: the new edge is split at the stored end.
    Graph reverse;
    reverse.cut({ 4, 5 }, { 4, 0 });
    reverse.cut({ 0, 0 }, { 10, 0 });
    EXPECT_TRUE(reverse.joined({ 0, 0 }, { 4, 0 }));
    EXPECT_TRUE(reverse.joined({ 4, 0 }, { 10, 0 }));
    EXPECT_EQ(reverse.finder.edges().size(), 3u);

    // A long edge crossing many: every crossing becomes a point.
    Graph comb;
    for (int i = 1; i < 20; ++i)
        comb.cut({ i * 5.0, -10 }, { i * 5.0, 10 });
    comb.cut({ 0, 0 }, { 100, 0 });
    EXPECT_EQ(comb.finder.edges().size(), 19u * 2 + 20);
    expectTreeMatchesGraph(comb.finder);
}

struct HangingCase
{
    const char *name;
    double gap;
    bool creases;
    bool repaired;
    std::int32_t code; // 0: repaired silently or not at all
};

void PrintTo(const HangingCase &c, std::ostream *out) { *out << c.name; }

class HangingEnds : public ::testing::TestWithParam<HangingCase>
{
};

TEST_P(HangingEnds, areJoinedWhenTheyStopJustShort)
{
    const HangingCase &c = GetParam();
    Graph graph;
    if (c.creases) {
        graph.fold({ 50, 10 }, { 50, 90 });
        graph.fold({ 10, 50 }, { 50 - c.gap, 50 });
    } else {
        graph.cut({ 50, 10 }, { 50, 90 });
        graph.cut({ 10, 50 }, { 50 - c.gap, 50 });
    }
    const PointIndex inner = graph.at({ 10, 50 });
    const PointIndex end = graph.at({ 50 - c.gap, 50 });
    EXPECT_EQ(graph.finder.fixHangingEnd(inner, end), c.repaired);
    graph.finder.fixHangingEnds();
    std::vector<std::int32_t> codes;
    for (const auto &problem : graph.problems)
        codes.push_back(problem->code);
    EXPECT_EQ(codes, c.code ? std::vector<std::int32_t> { c.code } : std::vector<std::int32_t> {});
    // Repaired: the vertical edge is split where the hanging edge meets it.
    const PointIndex middle = graph.at({ 50, 50 });
    EXPECT_EQ(graph.finder.points()[middle].neighbours.size(), c.repaired ? 3u : 0u);
    expectTreeMatchesGraph(graph.finder);
}

INSTANTIATE_TEST_SUITE_P(Gaps, HangingEnds,
    ::testing::Values(HangingCase { "tinyGapMovedSilently", 0.0005, false, true, 0 },
        HangingCase { "smallGapMoved", 0.005, false, true, 0x40008 },
        HangingCase { "gapBridged", 0.2, false, true, 0x40009 },
        HangingCase { "gapTooWide", 0.3, false, false, 0 },
        HangingCase { "creaseToCreaseNotRepaired", 0.1, true, false, 0 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(HangingEnds, bridgeCarriesTheHangingCreaseOntoACut)
{
    Graph graph;
    graph.cut({ 50, 10 }, { 50, 90 });
    graph.fold({ 10, 50 }, { 49.8, 50 });
    graph.finder.fixHangingEnds();
    ASSERT_EQ(graph.problems.size(), 1u);
    EXPECT_EQ(graph.problems[0]->code, 0x40009);
    EXPECT_EQ(graph.problems[0]->points, (std::vector<Point2> { { 50, 50 } }));
    EXPECT_TRUE(graph.finder.isCrease(graph.at({ 49.8, 50 }), graph.at({ 50, 50 })));
    EXPECT_FALSE(graph.finder.isCrease(graph.at({ 50, 10 }), graph.at({ 50, 50 })));
}

TEST(HangingEnds, joinsTheFreeEndOfTheEdgeItMeetsInsteadOfLeavingAStub)
{
    // The horizontal cut stops 0.02 short of x = 50 and its probe meets the slanted cut 0.04
    // from that cut's free end (50, 50): split there, the end would hang on a stub no probe
    // finds anything from.
    Graph graph;
    graph.cut({ 10, 50.04 }, { 49.98, 50.04 });
    graph.cut({ 50, 50 }, { 60, 90 });
    graph.finder.fixHangingEnds();
    EXPECT_TRUE(graph.joined({ 49.98, 50.04 }, { 50, 50 }));
    EXPECT_EQ(graph.finder.edges().size(), 3u);
    // Only the far ends of the two cuts stay free.
    std::size_t free = 0;
    for (const auto &point : graph.finder.points())
        free += point.neighbours.size() == 1 ? 1 : 0;
    EXPECT_EQ(free, 2u);
    ASSERT_EQ(graph.problems.size(), 1u);
    EXPECT_EQ(graph.problems[0]->code, 0x40009);
    EXPECT_EQ(graph.problems[0]->points, (std::vector<Point2> { { 50, 50 } }));
    expectTreeMatchesGraph(graph.finder);
}

TEST(HangingEnds, joinThatWouldRunAlongTheEdgeItMeetsSplitsThatEdgeInstead)
{
    // The vertical cut stops 0.002 below the horizontal one, whose free end (50, 50) lies 0.2
    // past the crossing: a join to that end would run along the horizontal cut and be merged
    // into it, leaving the end as it was, pass after pass. The end moves onto the cut instead.
    Graph graph;
    graph.cut({ 40, 50 }, { 50, 50 });
    graph.cut({ 49.8, 40 }, { 49.8, 49.998 });
    const PointIndex end = graph.at({ 49.8, 49.998 });
    EXPECT_TRUE(graph.finder.fixHangingEnd(graph.at({ 49.8, 40 }), end));
    // Still dangling, the end would keep the passes going for ever.
    ASSERT_EQ(graph.finder.points()[end].neighbours.size(), 3u);
    graph.finder.fixHangingEnds();
    EXPECT_NEAR(graph.finder.points()[end].position.x, 49.8, 1e-9);
    EXPECT_NEAR(graph.finder.points()[end].position.y, 50.0, 1e-9);
    EXPECT_EQ(graph.finder.edges().size(), 3u);
    ASSERT_EQ(graph.problems.size(), 1u);
    EXPECT_EQ(graph.problems[0]->code, 0x40008);
    expectTreeMatchesGraph(graph.finder);
}

TEST(HangingEnds, findsEdgesPastAnEdgeTreeBoundary)
{
    // Leaves one point wide: the hanging edge lies in [5, 6], the edge it stops 0.2 short of
    // in [6, 7]. The probe's reach decides, not where the tree happens to split.
    Graph graph(DrawingBounds { 0, 0, 16, 1 });
    graph.cut({ 6.1, 0 }, { 6.1, 1 });
    graph.cut({ 5.2, 0.5 }, { 5.9, 0.5 });
    EXPECT_TRUE(graph.finder.fixHangingEnd(graph.at({ 5.2, 0.5 }), graph.at({ 5.9, 0.5 })));
    ASSERT_EQ(graph.problems.size(), 1u);
    EXPECT_EQ(graph.problems[0]->code, 0x40009);
    EXPECT_TRUE(graph.joined({ 5.9, 0.5 }, { 6.1, 0.5 }));
}

TEST(HangingEnds, movedEndLeavesNoStaleEdgeBehind)
{
    // The end moves across the root split at x = 8; removing its edge afterwards still finds
    // the node the edge was stored in.
    Graph graph(DrawingBounds { 0, 0, 16, 1 });
    graph.cut({ 7.999, 0 }, { 7.999, 1 });
    graph.cut({ 8.5, 0.5 }, { 8.004, 0.5 });
    const PointIndex a = graph.at({ 8.5, 0.5 });
    const PointIndex b = graph.at({ 8.004, 0.5 });
    ASSERT_TRUE(graph.finder.fixHangingEnd(a, b));
    EXPECT_EQ(graph.finder.points()[b].position, Point2(7.999, 0.5));
    expectTreeMatchesGraph(graph.finder);
    graph.finder.removeEdge(a, b);
    expectTreeMatchesGraph(graph.finder);
}

// Two hanging ends that miss each other side by side: a vertical cut ending at (50.05, 49.96)
// and a horizontal one ending at (50, 50) + offset, so neither probe meets the other edge.
struct EndPairCase
{
    const char *name;
    Point2 offset; // of the horizontal cut's end from (50, 50)
    bool verticalIsCrease;
    bool horizontalIsCrease;
    bool joined;
};

void PrintTo(const EndPairCase &c, std::ostream *out) { *out << c.name; }

class HangingEndPairs : public ::testing::TestWithParam<EndPairCase>
{
};

TEST_P(HangingEndPairs, areJoinedWithinReachOfEachOther)
{
    const EndPairCase &c = GetParam();
    Graph graph;
    const Point2 verticalEnd { 50.05, 49.96 };
    const Point2 horizontalEnd = Point2 { 50, 50 } + c.offset;
    if (c.verticalIsCrease)
        graph.fold({ 50, 10 }, verticalEnd);
    else
        graph.cut({ 50, 10 }, verticalEnd);
    if (c.horizontalIsCrease)
        graph.fold({ 10, 50 }, horizontalEnd);
    else
        graph.cut({ 10, 50 }, horizontalEnd);
    const PointIndex vertical = graph.at(verticalEnd);
    const PointIndex horizontal = graph.at(horizontalEnd);
    // The probes along the hanging edges miss: only the pass over pairs joins them.
    EXPECT_FALSE(graph.finder.fixHangingEnd(graph.at({ 50, 10 }), vertical));
    EXPECT_FALSE(graph.finder.fixHangingEnd(graph.at({ 10, 50 }), horizontal));

    graph.finder.fixHangingEnds();
    EXPECT_EQ(graph.joined(verticalEnd, horizontalEnd), c.joined);
    ASSERT_EQ(graph.problems.size(), c.joined ? 1u : 0u);
    if (c.joined) {
        EXPECT_EQ(graph.problems[0]->code, 0x40009);
        EXPECT_EQ(graph.problems[0]->points.size(), 1u);
        EXPECT_EQ(graph.problems[0]->segments.size(), 2u); // one segment: its two ends
        // The bridge is a cut, whatever the hanging edges are.
        EXPECT_FALSE(graph.finder.isCrease(vertical, horizontal));
    }
    EXPECT_EQ(graph.finder.edges().size(), c.joined ? 3u : 2u);
    expectTreeMatchesGraph(graph.finder);
}

INSTANTIATE_TEST_SUITE_P(Ends, HangingEndPairs,
    ::testing::Values(EndPairCase { "nearMissJoined", { 0, 0 }, false, false, true },
        EndPairCase { "withinReachJoined", { -0.1, 0.15 }, false, false, true },
        EndPairCase { "beyondReachLeft", { -0.1, 0.25 }, false, false, false },
        EndPairCase { "creaseEndToCutEndJoined", { 0, 0 }, true, false, true },
        EndPairCase { "creaseEndsLeft", { 0, 0 }, true, true, false }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(HangingEndPairs, nearestPairsFirstAndALoneShortEdgeStaysAlone)
{
    // Three parallel cuts whose probes meet nothing: the middle end (50.1, 50) is 0.14 from
    // the lower end and 0.08 from the upper one, which it is joined to.
    Graph graph;
    graph.cut({ 10, 49.9 }, { 50, 49.9 });
    graph.cut({ 90, 50 }, { 50.1, 50 });
    graph.cut({ 15, 50.06 }, { 50.05, 50.06 });
    // A lone edge shorter than the reach: its ends are not joined to each other.
    graph.cut({ 20, 80 }, { 20.2, 80 });
    graph.finder.fixHangingEnds();
    EXPECT_TRUE(graph.joined({ 50.1, 50 }, { 50.05, 50.06 }));
    EXPECT_FALSE(graph.joined({ 50, 49.9 }, { 50.1, 50 }));
    EXPECT_EQ(graph.count(0x40009), 1u);
    EXPECT_EQ(graph.finder.edges().size(), 5u);
}

} // namespace
