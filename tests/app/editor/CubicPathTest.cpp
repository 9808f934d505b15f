/*
 * Checks the functions that treat a list of cubic segments as one curve over t from 0 to 1, and
 * the length table that a segment caches. With n segments, n·t picks the segment by its whole part
 * and the place inside it by the rest. The path tests share one path of four segments, so a
 * quarter of t falls on each and expected values can be worked out by hand. Split and sub-path
 * ends are compared with evaluatePath, which has its own fixed points. The table tests follow
 * hasLengthTable() through building, copying, resetting and deriving new segments.
 */
#include "app/editor/CubicPath.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

using app::editor::CubicPath;
using app::editor::CubicSegment;

namespace {

// Four segments: an arch, a straight line, another arch and a line back down.
CubicPath fourSegments()
{
    // Each segment starts where the one before ends, at x = 10, 20 and 40. An arch's middle lies
    // at three quarters of its handle height: y = 7.5 for the first, 15 for the second.
    return { CubicSegment({ 0.f, 0.f }, { 0.f, 10.f }, { 10.f, 10.f }, { 10.f, 0.f }),
        CubicSegment({ 10.f, 0.f }, { 20.f, 0.f }),
        CubicSegment({ 20.f, 0.f }, { 20.f, 20.f }, { 40.f, 20.f }, { 40.f, 0.f }),
        CubicSegment({ 40.f, 0.f }, { 40.f, -8.f }) };
}

void expectNear(glm::vec2 actual, glm::vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

void expectSameControlPoints(const CubicSegment &a, const CubicSegment &b)
{
    EXPECT_EQ(a.p0(), b.p0());
    EXPECT_EQ(a.p1(), b.p1());
    EXPECT_EQ(a.p2(), b.p2());
    EXPECT_EQ(a.p3(), b.p3());
}

struct EvaluateCase
{
    const char *name;
    float t;
    glm::vec2 point;
};

// GoogleTest finds this overload through the argument's type and prints the row's name in a
// failure instead of its raw bytes.
void PrintTo(const EvaluateCase &c, std::ostream *out) { *out << c.name; }

class EvaluatePathTest : public ::testing::TestWithParam<EvaluateCase>
{
};

TEST_P(EvaluatePathTest, givesThePointOfTheSegmentThatCoversT)
{
    expectNear(app::editor::evaluatePath(fourSegments(), GetParam().t), GetParam().point);
}

// With n = 4, t = 0.625 gives 2.5: segment 2 at its own 0.5, which is (30, 15). At t = 1 the whole
// part is 4, a segment that does not exist, so the end of the last one must come back.
INSTANTIATE_TEST_SUITE_P(Path, EvaluatePathTest,
    ::testing::Values(EvaluateCase { "start", 0.f, { 0.f, 0.f } },
        EvaluateCase { "middleOfTheFirstArch", 0.125f, { 5.f, 7.5f } },
        EvaluateCase { "startOfSegmentOne", 0.25f, { 10.f, 0.f } },
        EvaluateCase { "middleOfTheLine", 0.375f, { 15.f, 0.f } },
        EvaluateCase { "startOfSegmentTwo", 0.5f, { 20.f, 0.f } },
        EvaluateCase { "middleOfTheSecondArch", 0.625f, { 30.f, 15.f } },
        EvaluateCase { "startOfSegmentThree", 0.75f, { 40.f, 0.f } },
        EvaluateCase { "end", 1.f, { 40.f, -8.f } },
        // n·t rounds up to n in single precision: still the end of the last segment.
        EvaluateCase { "justBelowTheEnd", std::nextafter(1.f, 0.f), { 40.f, -8.f } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(EvaluatePath, segmentBoundariesOfThreeSegmentsAreTheirStarts)
{
    CubicPath path = fourSegments();
    path.pop_back();
    // A third has no exact float, so 3·t may miss the whole number by a rounding. The result must
    // still be the joint, whichever neighbour is evaluated.
    expectNear(app::editor::evaluatePath(path, 1.f / 3.f), path[1].p0());
    expectNear(app::editor::evaluatePath(path, 2.f / 3.f), path[2].p0());
    expectNear(app::editor::evaluatePath(path, std::nextafter(1.f, 0.f)), path[2].p3());
}

struct SplitCase
{
    const char *name;
    float t;
    size_t left;
    size_t right;
};

void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.name; }

class SplitPathTest : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitPathTest, cutsAtTAndKeepsTheRest)
{
    const CubicPath path = fourSegments();
    const auto [left, right] = app::editor::splitPath(path, GetParam().t);
    ASSERT_EQ(left.size(), GetParam().left);
    ASSERT_EQ(right.size(), GetParam().right);
    const glm::vec2 at = app::editor::evaluatePath(path, GetParam().t);
    // A cut at t = 0 or t = 1 leaves one side empty, and front() or back() of an empty list must
    // not be read.
    if (!left.empty()) {
        EXPECT_EQ(left.front().p0(), path.front().p0());
        expectNear(left.back().p3(), at);
    }
    if (!right.empty()) {
        expectNear(right.front().p0(), at);
        EXPECT_EQ(right.back().p3(), path.back().p3());
    }
}

// For insideSegmentOne, 4 · 0.375 = 1.5: the left path is segment 0 plus half of segment 1 (2
// pieces), the right path the other half plus segments 2 and 3 (3 pieces).
INSTANTIATE_TEST_SUITE_P(Path, SplitPathTest,
    ::testing::Values(SplitCase { "atTheStart", 0.f, 0, 4 }, SplitCase { "atTheEnd", 1.f, 4, 0 },
        SplitCase { "atABoundary", 0.5f, 2, 2 }, SplitCase { "insideSegmentOne", 0.375f, 2, 3 },
        SplitCase { "insideTheFirst", 0.1f, 1, 4 }, SplitCase { "insideTheLast", 0.9f, 4, 1 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SplitPath, atABoundaryTheBoundarySegmentStartsTheRightPathWhole)
{
    const CubicPath path = fourSegments();
    const auto [left, right] = app::editor::splitPath(path, 0.5f);
    expectSameControlPoints(left[1], path[1]);
    expectSameControlPoints(right[0], path[2]);
    expectSameControlPoints(right[1], path[3]);
}

TEST(SplitPath, insideASegmentSplitsItAtItsOwnParameter)
{
    const CubicPath path = fourSegments();
    const auto [left, right] = app::editor::splitPath(path, 0.125f);
    // 4 · 0.125 = 0.5, so the path must cut segment 0 at its local parameter 0.5, not at 0.125.
    const auto halves = path[0].split(0.5f);
    expectSameControlPoints(left[0], halves.first);
    expectSameControlPoints(right[0], halves.second);
    expectSameControlPoints(right[1], path[1]);
}

struct SubPathCase
{
    const char *name;
    float t0;
    float t1;
    // Pieces expected in the result. An empty range still gives one segment, so front() and back()
    // have something to read.
    size_t segments;
};

void PrintTo(const SubPathCase &c, std::ostream *out) { *out << c.name; }

class SubPathTest : public ::testing::TestWithParam<SubPathCase>
{
};

TEST_P(SubPathTest, runsFromT0ToT1)
{
    const CubicPath path = fourSegments();
    const CubicPath sub = app::editor::subPath(path, GetParam().t0, GetParam().t1);
    ASSERT_EQ(sub.size(), GetParam().segments);
    expectNear(sub.front().p0(), app::editor::evaluatePath(path, GetParam().t0));
    expectNear(sub.back().p3(), app::editor::evaluatePath(path, GetParam().t1));
    for (size_t i = 1; i < sub.size(); ++i)
        expectNear(sub[i].p0(), sub[i - 1].p3());
}

// In segment units acrossAll runs from 0.4 to 3.6 and touches segments 0 to 3, so 4 pieces.
// endingOnABoundary stops at 3.0 and must not add an empty piece of segment 3.
INSTANTIATE_TEST_SUITE_P(Path, SubPathTest,
    ::testing::Values(SubPathCase { "whole", 0.f, 1.f, 4 },
        SubPathCase { "sameSegment", 0.3f, 0.45f, 1 },
        SubPathCase { "oneWholeSegment", 0.25f, 0.5f, 1 },
        SubPathCase { "acrossAll", 0.1f, 0.9f, 4 },
        SubPathCase { "endingOnABoundary", 0.1f, 0.75f, 3 },
        SubPathCase { "fromABoundaryToTheEnd", 0.5f, 1.f, 2 },
        SubPathCase { "emptyAtTheStart", 0.f, 0.f, 1 },
        SubPathCase { "emptyAtTheEnd", 1.f, 1.f, 1 },
        SubPathCase { "justBelowTheEnd", std::nextafter(1.f, 0.f), std::nextafter(1.f, 0.f), 1 }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SubPath, inOneSegmentIsThatSegmentsPart)
{
    const CubicPath path = fourSegments();
    const CubicPath sub = app::editor::subPath(path, 0.55f, 0.7f);
    ASSERT_EQ(sub.size(), 1u);
    // In segment units the range is 2.2 to 2.8, the part from 0.2 to 0.8 of segment 2. It is
    // symmetric about 0.5, which makes the two midpoints coincide.
    expectNear(sub[0].evaluate(0.5f), path[2].evaluate(0.5f));
}

struct StraightCase
{
    const char *name;
    glm::vec2 a;
    glm::vec2 b;
};

void PrintTo(const StraightCase &c, std::ostream *out) { *out << c.name; }

class StraightSegmentTest : public ::testing::TestWithParam<StraightCase>
{
};

TEST_P(StraightSegmentTest, isAsLongAsTheDistanceAndAllItsSamplesLieOnTheLine)
{
    const glm::vec2 a = GetParam().a;
    const glm::vec2 b = GetParam().b;
    CubicSegment line(a, b);
    const float distance = glm::distance(a, b);
    // Each of the 31 chords may be off by a few roundings of the coordinates.
    const float scale
        = std::max({ 1.f, std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y) });
    // The allowance grows with the largest coordinate because float spacing does: about 1.5e-5 at
    // scale 1, and 0.059 for the row "long" with scale 4000.
    EXPECT_NEAR(line.length(), distance, 31.f * 4.f * FLT_EPSILON * scale);
    ASSERT_EQ(line.tableSamples().size(), size_t(CubicSegment::kTableSamples));
    ASSERT_EQ(line.chordLengths().size(), size_t(CubicSegment::kTableSamples - 1));
    const glm::vec2 direction = b - a;
    for (glm::vec2 sample : line.tableSamples()) {
        const glm::vec2 d = sample - a;
        // The cross product is zero when the sample lies on the line through a and b. It grows
        // with the square of the length, hence the squared tolerance. For "aPoint" the direction
        // is zero, so the length check carries that case.
        EXPECT_NEAR(
            d.x * direction.y - d.y * direction.x, 0.f, 1e-5f * std::max(1.f, distance * distance));
    }
}

INSTANTIATE_TEST_SUITE_P(Segment, StraightSegmentTest,
    ::testing::Values(StraightCase { "slanted", { 0.f, 0.f }, { 3.f, 4.f } },
        StraightCase { "horizontal", { -100.f, 20.f }, { 500.f, 20.f } },
        StraightCase { "verticalDown", { 1.5f, 2.5f }, { 1.5f, -7.25f } },
        StraightCase { "aPoint", { 7.f, 7.f }, { 7.f, 7.f } },
        StraightCase { "long", { 1000.f, -2000.f }, { -3000.f, 4000.f } }),
    [](const auto &row) { return std::string(row.param.name); });

TEST(LengthTable, travelsWithCopiesAndIsDroppedBySet)
{
    CubicSegment segment({ 0.f, 0.f }, { 0.f, 10.f }, { 10.f, 10.f }, { 10.f, 0.f });
    EXPECT_FALSE(segment.hasLengthTable());
    const float length = segment.length();
    ASSERT_TRUE(segment.hasLengthTable());
    // The arch peaks at (5, 7.5), so two straight chords over the peak already measure about 18.
    // The plain end-to-end distance of 10 would fail here.
    EXPECT_GT(length, 14.f);

    CubicSegment copy = segment;
    ASSERT_TRUE(copy.hasLengthTable());
    EXPECT_EQ(copy.tableSamples(), segment.tableSamples());
    EXPECT_EQ(copy.chordLengths(), segment.chordLengths());
    EXPECT_EQ(copy.length(), length);

    // Handles lying on the ends make a straight line from (0, 0) to (6, 8), length 10. A table
    // kept from the arch would still report the old length.
    copy.set({ 0.f, 0.f }, { 0.f, 0.f }, { 6.f, 8.f }, { 6.f, 8.f });
    EXPECT_FALSE(copy.hasLengthTable());
    EXPECT_NEAR(copy.length(), 10.f, 1e-5f);
    EXPECT_TRUE(copy.hasLengthTable());
    EXPECT_EQ(segment.length(), length);
}

TEST(LengthTable, newSegmentsFromControlPointsStartWithout)
{
    CubicSegment segment({ 0.f, 0.f }, { 0.f, 10.f }, { 10.f, 10.f }, { 10.f, 0.f });
    segment.buildLengthTable();
    EXPECT_FALSE(segment.split(0.5f).first.hasLengthTable());
    EXPECT_FALSE(segment.split(0.5f).second.hasLengthTable());
    EXPECT_FALSE(segment.subSegment(0.2f, 0.6f).hasLengthTable());
    EXPECT_FALSE(segment.reversed().hasLengthTable());
    EXPECT_FALSE(segment.translated({ 1.f, 1.f }).hasLengthTable());
    EXPECT_FALSE(CubicSegment::lerp(segment, segment, 0.5f).hasLengthTable());
    EXPECT_FALSE(app::editor::translatedPath({ segment }, { 1.f, 1.f })[0].hasLengthTable());
    // The whole range is a copy.
    EXPECT_TRUE(segment.subSegment(0.f, 1.f).hasLengthTable());
}

TEST(PathLength, isTheSumOfTheSegmentsAndBuildsEachTable)
{
    CubicPath path = fourSegments();
    float sum = 0.f;
    // Iterates by value: length() builds its table in the copy and leaves the path's own segments
    // without one, for pathLength to fill.
    for (CubicSegment segment : path)
        sum += segment.length();
    EXPECT_FLOAT_EQ(app::editor::pathLength(path), sum);
    for (const CubicSegment &segment : path)
        EXPECT_TRUE(segment.hasLengthTable());
}

TEST(PathFunctions, reverseLerpAndTranslate)
{
    const CubicPath path = fourSegments();
    const CubicPath reversed = app::editor::reversedPath(path);
    ASSERT_EQ(reversed.size(), path.size());
    for (float t : { 0.f, 0.1f, 0.3f, 0.5f, 0.8f, 1.f })
        expectNear(
            app::editor::evaluatePath(reversed, 1.f - t), app::editor::evaluatePath(path, t));

    const CubicPath moved = app::editor::translatedPath(path, { 5.f, -2.f });
    const CubicPath halfway = app::editor::lerpPaths(path, moved, 0.5f);
    ASSERT_EQ(halfway.size(), path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        // A move shifts the handles too, not just the ends. Halfway to the moved path is half the
        // offset, (2.5, -1).
        EXPECT_EQ(moved[i].p1(), path[i].p1() + glm::vec2(5.f, -2.f));
        expectNear(halfway[i].p2(), path[i].p2() + glm::vec2(2.5f, -1.f));
    }
}

} // namespace
