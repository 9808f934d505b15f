/*
 * Checks the bounding box a snapshot computes over its geometries, and how problems store their
 * points and segments. The box tests build bare geometries through geometryAt, which sets
 * positions only.
 */
#include "fold/engine/Snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorvel;

namespace {

std::shared_ptr<Geometry> geometryAt(std::initializer_list<glm::vec3> positions)
{
    auto geometry = std::make_shared<Geometry>();
    for (const glm::vec3 &position : positions)
        geometry->vertices.push_back(Vertex { position, {}, {} });
    return geometry;
}

} // namespace

TEST(SnapshotBoundingBox, emptySnapshotsGiveTheInvertedBox)
{
    constexpr float kLargest = std::numeric_limits<float>::max();
    // With the minimum above the maximum, the first real vertex replaces both. A geometry without
    // vertices must leave the box as it is.
    const BoundingBox inverted { kLargest, kLargest, kLargest, -kLargest, -kLargest, -kLargest };
    Snapshot snapshot;
    EXPECT_EQ(snapshot.boundingBox(), inverted);
    snapshot.geometries.push_back(geometryAt({}));
    EXPECT_EQ(snapshot.boundingBox(), inverted);
}

TEST(SnapshotBoundingBox, coversEveryVertexAndSkipsNaNsAndLines)
{
    Snapshot one;
    one.geometries.push_back(geometryAt({ { 1, 2, 3 } }));
    EXPECT_EQ(one.boundingBox(), (BoundingBox { 1, 2, 3, 1, 2, 3 }));

    Snapshot many;
    const float nan = std::nanf("");
    // Only the NaN coordinate is skipped: x = -4 and z = 8 of the same vertex still set bounds,
    // while y spans 2 to 5 from the other two vertices.
    many.geometries.push_back(geometryAt({ { 1, 2, 3 }, { -4, nan, 8 } }));
    many.geometries.push_back(geometryAt({ { 0, 5, -1 } }));
    many.geometries[1]->outlineLines.points.push_back({ 100, 100, 100 });
    EXPECT_EQ(many.boundingBox(), (BoundingBox { -4, 2, -1, 1, 5, 8 }));
}

TEST(Problem, namedProblemsAndSegmentsInPairs)
{
    const ProblemPtr bounds = makeNamedProblem("Bounds", "");
    EXPECT_EQ(bounds->code, 0);
    EXPECT_EQ(bounds->title, "Bounds");
    EXPECT_TRUE(bounds->points.empty() && bounds->segments.empty() && bounds->curves.empty());

    const ProblemPtr problem = makeProblem(0x101);
    problem->addSegment({ 0, 0 }, { 1, 0 });
    problem->addSegment({ 2, 2 }, { 3, 3 });
    problem->addFloatSegments({ { 4.5f, 5.5f }, { 6, 7 } });
    // Segments are stored flat, two points each, so three segments give six entries and segment k
    // starts at index 2k.
    ASSERT_EQ(problem->segments.size(), 6u);
    EXPECT_EQ(problem->segments[2], Point2(2, 2));
    // 4.5 and 5.5 are exact in float, so widening them allows an exact comparison.
    EXPECT_EQ(problem->segments[4], Point2(4.5, 5.5));
    problem->addFloatPoints({ { 0.25f, 0.5f } });
    problem->addPoints({ { 1, 1 }, { 2, 2 } });
    EXPECT_EQ(problem->points.size(), 3u);
}
