/*
 * Probes the geometric primitives where their answers flip: table rows put an input just inside,
 * exactly at or just past a limit, and one test body per table feeds each row to the function
 * under test. Where the engines can disagree, a row holds one expectation for V2 and one for V3,
 * and the body runs the same input under kV2Rules and kV3Rules. The flattening tests drive
 * CurveFlattener instead, which appends to the caller's vector, so a test that reuses a vector has
 * to clear it or step over what it already holds.
 */
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel4/CurveFlattener.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

// The point, edge and curve tests with each engine's rules side by side: V2 per axis with strict
// bounds, V3 by squared distance with inclusive bounds. Then the flattening of cut curves that V2,
// V3 and V4 share.
namespace {

using namespace v23test;
using quorvel23::kTolerance;
using quorvel23::kV2Rules;
using quorvel23::kV3Rules;

// This literal reads back as the double nearest to pi, and halving a double is exact, so kPi / 2
// is as good as a separate constant.
const double kPi = 3.141592653589793;

TEST(V23Tolerances, areTheExactDoubleConstants)
{
    // EXPECT_EQ compares doubles bit for bit in value, with no allowance for rounding. kTolerance
    // is about 1.1e-8 larger than 72 / 254, so writing it as that fraction would move the limit
    // for inputs lying right on it.
    EXPECT_EQ(kTolerance, 0.2834645778382366);
    EXPECT_NE(kTolerance, 72.0 / 254.0);
    // The stored square must be the very double that kTolerance * kTolerance yields. Two points
    // kTolerance apart on one axis then give equal sides in a squared comparison, and the
    // inclusive bound of V3 still accepts them.
    EXPECT_EQ(quorvel23::kToleranceSquared, 0.08035216688900969);
    EXPECT_EQ(kTolerance * kTolerance, quorvel23::kToleranceSquared);
}

struct SamePointCase
{
    const char *name;
    Point2 a, b;
    double tol;
    // Expected answers per engine. They differ in both directions: a diagonal offset can pass only
    // in V2, an offset of exactly tol on one axis only in V3.
    bool v2, v3;
};

// GoogleTest finds this overload through the namespace of its argument and uses it in failure
// messages; without it a struct like this is printed as raw bytes.
void PrintTo(const SamePointCase &c, std::ostream *out) { *out << c.name; }

class V23SamePoint : public ::testing::TestWithParam<SamePointCase>
{
};

TEST_P(V23SamePoint, isASquareInV2AndADiscInV3)
{
    // Each pair is tried in both orders, because the comparison has to be symmetric: callers may
    // pass the points either way round.
    const SamePointCase &c = GetParam();
    EXPECT_EQ(quorvel23::samePoint(kV2Rules, c.a, c.b, c.tol), c.v2);
    EXPECT_EQ(quorvel23::samePoint(kV3Rules, c.a, c.b, c.tol), c.v3);
    EXPECT_EQ(quorvel23::samePoint(kV2Rules, c.b, c.a, c.tol), c.v2);
    EXPECT_EQ(quorvel23::samePoint(kV3Rules, c.b, c.a, c.tol), c.v3);
}

INSTANTIATE_TEST_SUITE_P(Points, V23SamePoint,
    ::testing::Values(
        SamePointCase { "bothAxesJustInside", { 0, 0 }, { 0.009, 0.009 }, 0.01, true, false },
        SamePointCase { "oneAxisExactlyAtTolerance", { 0, 0 }, { 0.01, 0 }, 0.01, false, true },
        SamePointCase {
            "oneAxisAtTheMainTolerance", { 0, 5 }, { kTolerance, 5 }, kTolerance, false, true },
        SamePointCase { "quarterPointBothAxes", { 0, 0 }, { 0.25, 0.25 }, kTolerance, true, false },
        SamePointCase { "justBeyond", { 0, 0 }, { 0.0101, 0 }, 0.01, false, false },
        SamePointCase { "identical", { 3, 4 }, { 3, 4 }, 0.0, false, true }),
    qv::test::NameFromField<&SamePointCase::name>());

struct IntersectCase
{
    const char *name;
    Point2 a0, a1, b0, b1;
    // The meeting point expected from each engine; nullopt means that the engine must refuse the
    // pair.
    std::optional<Point2> v2, v3;
};

void PrintTo(const IntersectCase &c, std::ostream *out) { *out << c.name; }

class V23IntersectEdges : public ::testing::TestWithParam<IntersectCase>
{
};

TEST_P(V23IntersectEdges, meetWithTolerantEnds)
{
    const IntersectCase &c = GetParam();
    const auto v2 = quorvel23::intersectEdges(kV2Rules, c.a0, c.a1, c.b0, c.b1, 0.01);
    const auto v3 = quorvel23::intersectEdges(kV3Rules, c.a0, c.a1, c.b0, c.b1, 0.01);
    // ASSERT_EQ leaves the test at once when only one side has a value. The blocks below rely on
    // that: they test the engine's result alone and then dereference the expected one as well.
    ASSERT_EQ(v2.has_value(), c.v2.has_value());
    ASSERT_EQ(v3.has_value(), c.v3.has_value());
    if (v2) {
        EXPECT_NEAR(v2->x, c.v2->x, 1e-12);
        EXPECT_NEAR(v2->y, c.v2->y, 1e-12);
    }
    if (v3) {
        EXPECT_NEAR(v3->x, c.v3->x, 1e-12);
        EXPECT_NEAR(v3->y, c.v3->y, 1e-12);
    }
}

// A meeting point at an end counts, so a shared corner and a T both give a point. Collinear edges
// are refused although they share the stretch from x = 5 to 10, because they have no single
// meeting point. In "boxesApart" the lines meet at (10.02, 0), which is 0.02 past the first edge
// and so beyond 0.01 for both engines.
INSTANTIATE_TEST_SUITE_P(Edges, V23IntersectEdges,
    ::testing::Values(IntersectCase { "endToEnd", { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 },
                          Point2(10, 0), Point2(10, 0) },
        IntersectCase {
            "tJunction", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 5, 10 }, Point2(5, 0), Point2(5, 0) },
        IntersectCase {
            "parallel", { 0, 0 }, { 10, 0 }, { 0, 1 }, { 10, 1 }, std::nullopt, std::nullopt },
        IntersectCase {
            "collinear", { 0, 0 }, { 10, 0 }, { 5, 0 }, { 15, 0 }, std::nullopt, std::nullopt },
        // The lines meet 0.008 beyond the first edge's end on both axes: within 0.01 per axis,
        // 0.0113 away as a distance.
        IntersectCase { "justBeyondTheEnd", { 0, 0 }, { 10, 10 }, { 10.008, 0 }, { 10.008, 20 },
            Point2(10.008, 10.008), std::nullopt },
        IntersectCase { "wellBeyondTheEnd", { 0, 0 }, { 10, 10 }, { 10.5, 0 }, { 10.5, 20 },
            std::nullopt, std::nullopt },
        IntersectCase { "boxesApart", { 0, 0 }, { 10, 0 }, { 10.02, -5 }, { 10.02, 5 },
            std::nullopt, std::nullopt }),
    qv::test::NameFromField<&IntersectCase::name>());

// A plain TEST may share the name of the parameterized suite: the table's tests are registered
// under "Edges/V23IntersectEdges", so the two fixtures don't clash. Both edges here run along (1,
// 1), which makes their cross product exactly zero.
TEST(V23IntersectEdges, leavesThePointAloneForParallelEdges)
{
    // Only the engines' optional result is written; a refused pair gives nothing to read.
    EXPECT_FALSE(quorvel23::intersectEdges(kV2Rules, { 0, 0 }, { 1, 1 }, { 0, 1 }, { 1, 2 }, 0.01));
}

struct AngleCase
{
    Point2 u, v;
    // In radians and signed: a turn from +x to +y is positive, one from +x to -y negative.
    double angle;
};

void PrintTo(const AngleCase &c, std::ostream *out)
{
    *out << "(" << c.u.x << ", " << c.u.y << ") to (" << c.v.x << ", " << c.v.y << ")";
}

class V23SignedAngle : public ::testing::TestWithParam<AngleCase>
{
};

TEST_P(V23SignedAngle, turnsFromUToV)
{
    EXPECT_DOUBLE_EQ(quorvel23::signedAngle(GetParam().u, GetParam().v), GetParam().angle);
}

// A half turn has to come out as +pi, not -pi, though both describe the same rotation. Lengths
// must not matter, as (2, 0) to (3, 0) shows. Two rows expect kPi / 2, so the angle alone could
// not give the unique names that GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Turns, V23SignedAngle,
    ::testing::Values(AngleCase { { 1, 0 }, { 0, 1 }, kPi / 2 },
        AngleCase { { 1, 0 }, { 0, -1 }, -kPi / 2 }, AngleCase { { 1, 0 }, { -1, 0 }, kPi },
        AngleCase { { 2, 0 }, { 3, 0 }, 0.0 },
        // A direction without length counts as length 1: the dot product is 0.
        AngleCase { { 0, 0 }, { 0, 5 }, kPi / 2 }),
    qv::test::NameFromIndexAnd<&AngleCase::angle>());

struct CrossCase
{
    const char *name;
    Point2 p0, p1, q0, q1;
    // How far the crossing has to stay from the ends of the edges. It is separate from the test
    // for shared ends, which works with the larger kTolerance.
    double margin;
    bool v2, v3;
};

void PrintTo(const CrossCase &c, std::ostream *out) { *out << c.name; }

class V23EdgesCross : public ::testing::TestWithParam<CrossCase>
{
};

TEST_P(V23EdgesCross, onlyWellAwayFromTheEnds)
{
    const CrossCase &c = GetParam();
    // Only the presence of a crossing is compared here, so a change in the returned point would
    // not fail this table.
    EXPECT_EQ(quorvel23::edgesCross(kV2Rules, c.p0, c.p1, c.q0, c.q1, c.margin).has_value(), c.v2);
    EXPECT_EQ(quorvel23::edgesCross(kV3Rules, c.p0, c.p1, c.q0, c.q1, c.margin).has_value(), c.v3);
}

// In "endsWithinTheDisc" q0 is 0.2 off p1 on both axes: the squared distance 0.08 is below 0.0804,
// so V3 also takes them for one end and refuses. In "withinTheMarginOfAnEnd" no ends are close,
// but the crossing at (0.005, 0) is nearer to p0 than the margin of 0.01.
INSTANTIATE_TEST_SUITE_P(Edges, V23EdgesCross,
    ::testing::Values(
        CrossCase { "proper", { 0, 0 }, { 10, 10 }, { 0, 10 }, { 10, 0 }, 0.01, true, true },
        CrossCase { "commonEnd", { 0, 0 }, { 10, 10 }, { 0, 0 }, { 10, 0 }, 0.01, false, false },
        // q0 lies 0.25 pt from p1 on both axes: the same end in V2, 0.354 pt away in V3, and
        // the edges cross 0.34 pt before p1.
        CrossCase { "endsAQuarterPointApart", { 0, 0 }, { 10, 10 }, { 10.25, 9.75 }, { 0, 10 },
            0.01, false, true },
        CrossCase { "endsWithinTheDisc", { 0, 0 }, { 10, 10 }, { 10.2, 9.8 }, { 0, 10 }, 0.01,
            false, false },
        CrossCase { "withinTheMarginOfAnEnd", { 0, 0 }, { 10, 0 }, { 0.005, -5 }, { 0.005, 5 },
            0.01, false, false },
        CrossCase {
            "touchingBoxes", { 0, 0 }, { 10, 0 }, { 10, -5 }, { 10, 5 }, 0.01, false, false },
        CrossCase { "parallel", { 0, 0 }, { 10, 10 }, { 0, 1 }, { 10, 11 }, 0.01, false, false }),
    qv::test::NameFromField<&CrossCase::name>());

struct AlongCase
{
    const char *name;
    Point2 p, q;
    bool along;
};

void PrintTo(const AlongCase &c, std::ostream *out) { *out << c.name; }

class V23EdgeAlongEdge : public ::testing::TestWithParam<AlongCase>
{
};

TEST_P(V23EdgeAlongEdge, liesOnTheReferenceWithinATenthOfAMillimetre)
{
    // The reference edge is fixed on the x axis from 0 to 100, so the x values in the table show
    // overshoot past its ends and the y values show distance from its line.
    EXPECT_EQ(quorvel23::edgeAlongEdge({ 0, 0 }, { 100, 0 }, GetParam().p, GetParam().q),
        GetParam().along);
}

// The limit of about 0.2835 applies both along and across the edge: 0.2 past the end passes and
// 0.3 fails, 0.28 off the line passes and 0.29 fails. One end out of range is enough to refuse,
// and the side of the line doesn't matter.
INSTANTIATE_TEST_SUITE_P(Edges, V23EdgeAlongEdge,
    ::testing::Values(AlongCase { "inside", { 10, 0 }, { 90, 0 }, true },
        AlongCase { "pastTheEndBy0.2", { 10, 0 }, { 100.2, 0 }, true },
        AlongCase { "pastTheEndBy0.3", { 10, 0 }, { 100.3, 0 }, false },
        AlongCase { "beforeTheStartBy0.3", { -0.3, 0 }, { 50, 0 }, false },
        AlongCase { "offTheLineBy0.28", { 10, 0.28 }, { 90, -0.28 }, true },
        AlongCase { "offTheLineBy0.29", { 10, 0 }, { 90, 0.29 }, false }),
    qv::test::NameFromField<&AlongCase::name>());

// All four points coincide, so a check of distances alone would accept the pair. An edge without
// length has no direction to lie along and must be refused before that.
TEST(V23EdgeAlongEdge, neverAlongAnEdgeWithoutLength)
{
    EXPECT_FALSE(quorvel23::edgeAlongEdge({ 5, 5 }, { 5, 5 }, { 5, 5 }, { 5, 5 }));
}

struct CurveCase
{
    const char *name;
    quorvel::CubicSegment stored, tested;
    bool v2, v3;
};

void PrintTo(const CurveCase &c, std::ostream *out) { *out << c.name; }

class V23ContainsCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P(V23ContainsCurve, findsTheSamePieceEitherWay)
{
    const CurveCase &c = GetParam();
    // An unrelated line comes first, so a match is found only if the search goes on past the first
    // entry.
    const std::vector<quorvel::CubicSegment> list { line({ 50, 50 }, { 60, 70 }), c.stored };
    EXPECT_EQ(quorvel23::containsCurve(kV2Rules, list, c.tested), c.v2);
    EXPECT_EQ(quorvel23::containsCurve(kV3Rules, list, c.tested), c.v3);
    EXPECT_FALSE(quorvel23::containsCurve(kV2Rules, {}, c.tested));
}

// Starting at the origin matters for the exact shift below: 0 + 0.01 - 0 is exactly 0.01, without
// the rounding that larger coordinates bring.
const quorvel::CubicSegment kCurve { { 0, 0 }, { 3, 5 }, { 7, 5 }, { 10, 0 } };

// Moves all four points by the same offset, so the shape is unchanged and each point differs from
// its partner by the same amount.
quorvel::CubicSegment shifted(quorvel::CubicSegment c, Point2 by)
{
    return { c.start + by, c.control1 + by, c.control2 + by, c.end + by };
}

// A reversed curve swaps its ends and its controls together and traces the same path. Swapping
// only the controls keeps the ends but gives another curve, so comparing ends is not enough.
INSTANTIATE_TEST_SUITE_P(Curves, V23ContainsCurve,
    ::testing::Values(CurveCase { "same", kCurve, kCurve, true, true },
        CurveCase { "reversed", kCurve,
            { kCurve.end, kCurve.control2, kCurve.control1, kCurve.start }, true, true },
        CurveCase { "controlsSwappedOnly", kCurve,
            { kCurve.start, kCurve.control2, kCurve.control1, kCurve.end }, false, false },
        CurveCase {
            "shiftedBothAxesJustInside", kCurve, shifted(kCurve, { 0.009, 0.009 }), true, false },
        CurveCase { "shiftedExactlyOnOneAxis", kCurve, shifted(kCurve, { 0.01, 0 }), false, true },
        CurveCase { "shiftedBeyond", kCurve, shifted(kCurve, { 0.011, 0 }), false, false }),
    qv::test::NameFromField<&CurveCase::name>());

TEST(V23CurveLists, boundsAndDegeneratePieces)
{
    // An empty list yields an inverted box, with min at the largest double and max at the lowest.
    // Any finite point then replaces both, and a caller can recognise that nothing was added.
    const quorvel23::Box2 empty = quorvel23::curvesBounds({});
    EXPECT_EQ(empty.min.x, std::numeric_limits<double>::max());
    EXPECT_EQ(empty.max.y, -std::numeric_limits<double>::max());
    // The bounds cover control points, not just the drawn curve: kCurve rises only to y = 3.75,
    // yet the box reaches 5, the height of its controls.
    const quorvel23::Box2 box = quorvel23::curvesBounds({ kCurve, line({ -1, 2 }, { 4, -3 }) });
    EXPECT_EQ(box.min, Point2(-1, -3));
    EXPECT_EQ(box.max, Point2(10, 5));

    const quorvel::CubicSegment point = line({ 1, 1 }, { 1, 1 });
    const quorvel::CubicSegment almost = line({ 1, 1 }, { 1, 1 + 2e-10 });
    const quorvel::CubicSegment loop { { 1, 1 }, { 5, 5 }, { -5, 5 }, { 1, 1 } };
    // Only pieces whose points all coincide are removed. A length of 2e-10 is enough to stay, and
    // so is a loop with equal ends, since its controls lie elsewhere. The survivors keep their
    // order.
    std::vector<quorvel::CubicSegment> list { kCurve, point, almost, loop, point };
    quorvel23::removeDegenerateCurves(list);
    EXPECT_EQ(list, (std::vector<quorvel::CubicSegment> { kCurve, almost, loop }));
}

// Flattening of cut curves, the same for both engines (and V4): lod sets the tolerance, chords
// under 1 pt are not split, and every point carries the curve's left normal.
struct FlattenCase
{
    const char *name;
    quorvel::CubicSegment segment;
    double lod;
    // Limits for the number of points the flattener adds, both ends included; 2 therefore means a
    // single chord.
    std::size_t fewest, most;
};

void PrintTo(const FlattenCase &c, std::ostream *out) { *out << c.name; }

class V23Flattening : public ::testing::TestWithParam<FlattenCase>
{
};

// A quarter of a circle about the origin, counterclockwise from (r, 0) to (0, r). The factor is
// the usual one for approximating a quarter circle with a cubic; for r = 100 the controls are
// about (100, 55.23) and (55.23, 100).
quorvel::CubicSegment quarterCircle(double r)
{
    const double k = 0.5522847498 * r;
    return { { r, 0 }, { r, k }, { k, r }, { 0, r } };
}

TEST_P(V23Flattening, keepsItsEndsAndNeverRepeatsAParameter)
{
    const FlattenCase &c = GetParam();
    std::vector<quorvel4::PolylinePoint> points { { { -1, -1 }, { 0, 0 } } }; // appended to
    quorvel4::CurveFlattener(c.segment, c.lod, 1.0).flattenWithNormals(points);
    // The seeded point plus the two ends of the curve make three, the least that the indexing
    // below needs. The seed is left out of count, and the loops skip it because its normal has
    // length 0.
    ASSERT_GE(points.size(), 3u);
    const std::size_t count = points.size() - 1;
    EXPECT_GE(count, c.fewest);
    EXPECT_LE(count, c.most);
    // 257 points are 256 chords, the ceiling for a curve at any level of detail used here.
    EXPECT_LE(count, 257u);
    EXPECT_EQ(points[1].position, c.segment.start);
    EXPECT_EQ(points.back().position, c.segment.end);
    for (std::size_t i = 2; i < points.size(); ++i)
        EXPECT_NE(points[i].position, points[i - 1].position) << i;
    for (std::size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR(glm::length(points[i].normal), 1.0, 1e-12) << i;
}

// A straight piece stays one chord even at the finest level. So does "shortChordCurved": its curve
// rises to y = 3.75, but its ends are only 0.9 apart, and the length rule wins over the tolerance.
INSTANTIATE_TEST_SUITE_P(Segments, V23Flattening,
    ::testing::Values(FlattenCase { "straightCoarse", line({ 0, 0 }, { 300, 40 }), 0.0, 2, 2 },
        FlattenCase { "straightFinest", line({ 0, 0 }, { 300, 40 }), 1.0, 2, 2 },
        FlattenCase {
            "shortChordCurved", { { 0, 0 }, { 0, 5 }, { 0.9, 5 }, { 0.9, 0 } }, 1.0, 2, 2 },
        FlattenCase { "quarterCircleCoarse", quarterCircle(100), 0.0, 3, 20 },
        FlattenCase { "quarterCircleFinest", quarterCircle(100), 1.0, 100, 257 }),
    qv::test::NameFromField<&FlattenCase::name>());

TEST(V23Flattening, finerLevelsGiveMorePoints)
{
    std::vector<quorvel4::PolylinePoint> coarse, fine;
    quorvel4::CurveFlattener(quarterCircle(100), 0.0, 1.0).flattenWithNormals(coarse);
    quorvel4::CurveFlattener(quarterCircle(100), 1.0, 1.0).flattenWithNormals(fine);
    // No seed point here, so the sizes are pure point counts. The tolerance falls from 1 to 1e-4
    // between the two levels, which has to show as more than four times the points.
    EXPECT_GT(fine.size(), 4 * coarse.size());
    EXPECT_DOUBLE_EQ(quorvel4::CurveFlattener::toleranceFor(0.0), 1.0);
    EXPECT_DOUBLE_EQ(quorvel4::CurveFlattener::toleranceFor(1.0), 1e-4);
}

TEST(V23Flattening, normalOfTheChordWhereTheDerivativeVanishes)
{
    // Controls on the ends: the derivative is zero at both, so both ends take the chord's left
    // normal; a quarter circle's ends take the circle's.
    std::vector<quorvel4::PolylinePoint> points;
    quorvel4::CurveFlattener({ { 0, 0 }, { 0, 0 }, { 10, 10 }, { 10, 10 } }, 0.5, 1.0)
        .flattenWithNormals(points);
    // The left normal of a direction (x, y) is (-y, x), so the chord (10, 10) gives (-1, 1) once
    // scaled to length 1.
    const Point2 chordNormal = Point2(-1, 1) / std::sqrt(2.0);
    EXPECT_NEAR(points.front().normal.x, chordNormal.x, 1e-12);
    EXPECT_NEAR(points.front().normal.y, chordNormal.y, 1e-12);
    EXPECT_NEAR(points.back().normal.x, chordNormal.x, 1e-12);
    EXPECT_NEAR(points.back().normal.y, chordNormal.y, 1e-12);

    // Without this the new points would follow the old ones and front() would still be the start
    // of the first curve.
    points.clear();
    quorvel4::CurveFlattener(quarterCircle(100), 0.5, 1.0).flattenWithNormals(points);
    EXPECT_NEAR(points.front().normal.x, -1.0, 1e-12); // tangent +y at (100, 0)
    EXPECT_NEAR(points.back().normal.y, -1.0, 1e-12); // tangent -x at (0, 100)
}

} // namespace
