/*
 * Runs SVG path texts through CommandRunner and checks the cubic segments, the current point and
 * the error messages that come out. The constructor does the parsing, so most tests build a runner
 * from text and then read its fields; one also calls ParseCommand directly. Tables drive the plain
 * commands, the refusals and the arc flags. Arcs are checked by sampling points along the pieces,
 * because their exact control points matter less than the curve they follow.
 */
#include "app/dieline/svg/parser/CommandRunner.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using app::dieline::svg::BezierSegment;
using svgparser::CommandRunner;
using svgparser::test::Cubic;
using svgparser::test::invalidParameter;
using svgparser::test::line;
using svgparser::test::near;
using svgparser::test::sameSegments;
using svgparser::test::thrownMessage;

namespace {

struct PathCase
{
    // May be null, which must behave like an empty path; PrintTo guards against it because
    // streaming a null string is undefined.
    const char *d;
    std::vector<Cubic> segments;
    // Given separately from the segments, since a lone move adds no segment but still moves the
    // point: "M 10 20" ends at (10, 20).
    QPointF current;
};

void PrintTo(const PathCase &c, std::ostream *out) { *out << (c.d ? c.d : "null"); }

class PathDataTest : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathDataTest, givesTheSegmentsAndEndsAtTheCurrentPoint)
{
    const CommandRunner runner(GetParam().d);
    EXPECT_TRUE(sameSegments(runner.segments, GetParam().segments)) << GetParam().d;
    EXPECT_TRUE(near(runner.currentPoint, GetParam().current)) << GetParam().d;
    EXPECT_EQ(runner.GetSegmentsCount(), static_cast<int>(GetParam().segments.size()));
}

// Two thirds, the factor that turns a quadratic curve into a cubic: each cubic control point lies
// two thirds of the way from its end to the quadratic control point. For "M 0 0 Q 10 10 20 0" that
// gives (6.67, 6.67) and (13.33, 6.67). A following T reflects (10, 10) about (20, 0) to (30, -10)
// and applies the same rule.
constexpr double k23 = 0.6666666666666666;

// Several rows fix less obvious reading rules. A sign or a second decimal point starts a new
// number, so ".5.5" is two values, and "1e5.5" is 100000 and 0.5. An unexpected character such as
// "#" ends the reading, but the commands before it still run. Z adds no line when the point is
// already within a small distance of the start, so 0.005 stays the current x, and numbers after Z
// are ignored. An arc with a zero radius, or one that ends where it starts, becomes a single line.
INSTANTIATE_TEST_SUITE_P(Commands, PathDataTest,
    ::testing::Values(PathCase { "", {}, { 0, 0 } }, PathCase { nullptr, {}, { 0, 0 } },
        PathCase { "M 10 20", {}, { 10, 20 } },
        // Further pairs of a move are lines of the same relativity.
        PathCase { "M 10 20 30 40 50 60",
            { line({ 10, 20 }, { 30, 40 }), line({ 30, 40 }, { 50, 60 }) }, { 50, 60 } },
        PathCase { "m 10 20 30 40", { line({ 10, 20 }, { 40, 60 }) }, { 40, 60 } },
        PathCase { "M10-20L.5.5", { line({ 10, -20 }, { 0.5, 0.5 }) }, { 0.5, 0.5 } },
        PathCase { "M 1e-3 0 L 1e5.5", { line({ 0.001, 0 }, { 100000, 0.5 }) }, { 100000, 0.5 } },
        PathCase { ",M,,0,0,L,1,1,", { line({ 0, 0 }, { 1, 1 }) }, { 1, 1 } },
        PathCase { "L 10 10", { line({ 0, 0 }, { 10, 10 }) }, { 10, 10 } },
        PathCase { "M 1 2 L", {}, { 1, 2 } },
        PathCase { "M 0 0 H 10 V 10 h -10 v -10",
            { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 10, 10 }), line({ 10, 10 }, { 0, 10 }),
                line({ 0, 10 }, { 0, 0 }) },
            { 0, 0 } },
        PathCase { "M 0 0 L 10 0 L 10 10 Z",
            { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 10, 10 }), line({ 10, 10 }, { 0, 0 }) },
            { 0, 0 } },
        PathCase { "M 0 0 L 10 0 L 0.005 0 Z",
            { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 0.005, 0 }) }, { 0.005, 0 } },
        PathCase { "M 0 0 L 10 0 L 10 10 Z 5 5",
            { line({ 0, 0 }, { 10, 0 }), line({ 10, 0 }, { 10, 10 }), line({ 10, 10 }, { 0, 0 }) },
            { 0, 0 } },
        // A move starts a new subpath without a break in the list; z closes to its start.
        PathCase { "M 0 0 L 1 0 M 5 5 l 1 0 z",
            { line({ 0, 0 }, { 1, 0 }), line({ 5, 5 }, { 6, 5 }), line({ 6, 5 }, { 5, 5 }) },
            { 5, 5 } },
        PathCase { "M 0 0 # L 20 20", {}, { 0, 0 } },
        PathCase { "M 0 0 L 10 10 # L 20 20", { line({ 0, 0 }, { 10, 10 }) }, { 10, 10 } },
        PathCase { "M 0 0 L 10 10 \xc2\xa0L 20 20", { line({ 0, 0 }, { 10, 10 }) }, { 10, 10 } },
        PathCase { "M 1 1 C 2 2 3 3 4 1 c 1 1 2 2 3 0",
            { { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 1 } },
                { { 4, 1 }, { 5, 2 }, { 6, 3 }, { 7, 1 } } },
            { 7, 1 } },
        // S reflects the previous second control point about the current point.
        PathCase { "M 0 0 C 0 10 10 10 10 0 S 20 -10 20 0",
            { { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } },
                { { 10, 0 }, { 10, -10 }, { 20, -10 }, { 20, 0 } } },
            { 20, 0 } },
        PathCase { "M 0 0 L 5 5 s 5 0 5 5",
            { line({ 0, 0 }, { 5, 5 }), { { 5, 5 }, { 5, 5 }, { 10, 5 }, { 10, 10 } } },
            { 10, 10 } },
        PathCase { "M 0 0 Q 10 10 20 0 T 40 0",
            { { { 0, 0 }, { 10 * k23, 10 * k23 }, { 20 - 10 * k23, 10 * k23 }, { 20, 0 } },
                { { 20, 0 }, { 20 + 10 * k23, -10 * k23 }, { 40 - 10 * k23, -10 * k23 },
                    { 40, 0 } } },
            { 40, 0 } },
        PathCase { "m 1 1 q 9 9 19 -1",
            { { { 1, 1 }, { 1 + 9 * k23, 1 + 9 * k23 }, { 20 - 10 * k23, 10 * k23 }, { 20, 0 } } },
            { 20, 0 } },
        // T after a cubic reflects the cubic's second control point.
        PathCase { "M 0 0 C 0 0 5 5 10 0 T 20 0",
            { { { 0, 0 }, { 0, 0 }, { 5, 5 }, { 10, 0 } },
                { { 10, 0 }, { 10 + 5 * k23, -5 * k23 }, { 20 - 5 * k23, -5 * k23 }, { 20, 0 } } },
            { 20, 0 } },
        PathCase { "M 0 0 A 0 10 0 0 1 20 0", { line({ 0, 0 }, { 20, 0 }) }, { 20, 0 } },
        PathCase { "M 5 5 A 10 10 0 0 1 5 5", { line({ 5, 5 }, { 5, 5 }) }, { 5, 5 } },
        PathCase { "M 5 5 a 10 0 0 0 1 5 5", { line({ 5, 5 }, { 10, 10 }) }, { 10, 10 } }),
    qv::test::NameFromIndexAnd<&PathCase::d>());

// The message is rebuilt from these parts by invalidParameter and compared as a whole, so a change
// of wording, method name or parameter name in the parser fails these rows.
struct PathDataErrorCase
{
    const char *d;
    const char *method;
    const char *parameter;
    const char *detail;
};

void PrintTo(const PathDataErrorCase &c, std::ostream *out) { *out << c.d; }

class PathDataErrorTest : public ::testing::TestWithParam<PathDataErrorCase>
{
};

TEST_P(PathDataErrorTest, failsWithTheReason)
{
    // Copied to a local so that the lambda can capture the pointer; the exception is expected from
    // the constructor itself.
    const char *d = GetParam().d;
    EXPECT_EQ(thrownMessage([d] { CommandRunner runner(d); }),
        invalidParameter(
            GetParam().method, GetParam().parameter, QString::fromLatin1(GetParam().detail)))
        << d;
}

constexpr const char *kRun = "CommandRunner::ParseCommand";

// Position 0 counts elements, not characters: in ", 2.5 L 30 40" the refused 2.5 stands at text
// offset 2. Arc flags are not split when written together, so "0110" is one number and the arc has
// 5 arguments instead of 7. A lone "-", a bare "e" and "1e999", which is too large for a double,
// all fail as numbers.
INSTANTIATE_TEST_SUITE_P(Commands, PathDataErrorTest,
    ::testing::Values(PathDataErrorCase { "10 20 L 30 40", "ParseCommands", "all",
                          "Element at position 0 must be a command. Got '10' instead" },
        PathDataErrorCase { ", 2.5 L 30 40", "ParseCommands", "all",
            "Element at position 0 must be a command. Got '2.5' instead" },
        PathDataErrorCase {
            "M 10", kRun, "cmd", "Command 'M' has 1 arguments, should be multiple of 2" },
        PathDataErrorCase { "M 0 0 c 1 2 3 4 5", kRun, "cmd",
            "Command 'c' has 5 arguments, should be multiple of 6" },
        PathDataErrorCase { "M 0 0 A 10 10 0 0110 10", kRun, "cmd",
            "Command 'A' has 5 arguments, should be multiple of 7" },
        PathDataErrorCase { "M 10 - 5", "GetNextToken", "str", "Can't parse number in SVG path" },
        PathDataErrorCase { "M 0 0 e", "GetNextToken", "str", "Can't parse number in SVG path" },
        PathDataErrorCase {
            "M 0 0 1e999 0", "GetNextToken", "str", "Can't parse number in SVG path" },
        // The whole text is read before the first command runs.
        PathDataErrorCase { "M 0 0 L 5 5 L 1 ,", kRun, "cmd",
            "Command 'L' has 1 arguments, should be multiple of 2" }),
    qv::test::NameFromIndexAnd<&PathDataErrorCase::d>());

TEST(PathDataTest, unknownCommandsAreRefusedWhenRunDirectly)
{
    CommandRunner runner;
    EXPECT_EQ(thrownMessage([&] {
        runner.ParseCommand({ 'x', { 1 } });
    }),
        invalidParameter(kRun, "cmd", "Unknown command 'x'"));
    EXPECT_EQ(thrownMessage([&] {
        runner.ParseCommand({ '1', {} });
    }),
        invalidParameter(kRun, "cmd", "Unknown command '1'"));
    // No arguments is a valid multiple of 2, so the command passes the count check and draws
    // nothing. The runner also remains usable after the two refusals above.
    runner.ParseCommand({ 'L', {} });
    EXPECT_TRUE(runner.segments.empty());
}

TEST(PathDataTest, stoppingAtAnUnexpectedCharacterIsLogged)
{
    ::testing::internal::CaptureStdout();
    const CommandRunner runner("M 0 0 L 10 10 # L 20 20");
    // The capture ends before the first check; otherwise a failure message printed to stdout would
    // land in the captured text.
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(runner.segments.size(), 1u);
    // The position is a zero-based character offset: "M 0 0 L 10 10 " takes up 0 to 13, which puts
    // "#" at 14. The log also shows the text left unread.
    EXPECT_NE(output.find("position 14"), std::string::npos) << output;
    EXPECT_NE(output.find("# L 20 20"), std::string::npos) << output;

    ::testing::internal::CaptureStdout();
    // Trailing blanks are not an unexpected character, so a path that ends in one logs nothing.
    const CommandRunner clean("M 0 0 L 10 10 ");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

TEST(PathDataArcTest, quarterCircleComesInTwoPiecesAboutItsCentre)
{
    const CommandRunner runner("M 0 0 A 10 10 0 0 1 10 10");
    ASSERT_EQ(runner.segments.size(), 2u);
    EXPECT_TRUE(near(runner.segments[0].p0(), { 0, 0 }));
    // The centre is (0, 10), so halfway round the quarter, at 45 degrees, the arc is at x = 10 *
    // 0.7071 and y = 10 - 10 * 0.7071.
    EXPECT_TRUE(near(runner.segments[0].p3(), { 7.0710678, 2.9289322 }, 1e-6));
    EXPECT_TRUE(near(runner.segments[1].p0(), runner.segments[0].p3()));
    EXPECT_TRUE(near(runner.segments[1].p3(), { 10, 10 }, 1e-9));
    EXPECT_TRUE(near(runner.currentPoint, { 10, 10 }));
    // The arc leaves its last control point behind for a following S to reflect;
    // smoothCurveAfterAnArcReflectsTheLastPiece relies on this.
    EXPECT_TRUE(near(runner.lastControlPoint, runner.segments[1].c2()));
    // The middle of each piece is where it is checked against the true circle, away from the ends
    // that were compared above.
    for (const BezierSegment &piece : runner.segments)
        EXPECT_NEAR(distance(piece.pointAt(0.5), { 0, 10 }), 10.0, 1e-3);
}

struct ArcCase
{
    const char *d;
    QPointF centre;
    double radius;
    QPointF middle; // a point the arc passes through
};

void PrintTo(const ArcCase &c, std::ostream *out) { *out << c.d; }

class PathDataArcFlagsTest : public ::testing::TestWithParam<ArcCase>
{
};

// The flags choose one of four arcs between the same two points.
TEST_P(PathDataArcFlagsTest, flagsPickTheArc)
{
    const CommandRunner runner(GetParam().d);
    ASSERT_FALSE(runner.segments.empty());
    EXPECT_TRUE(near(runner.segments.back().p3(), runner.currentPoint, 1e-9));
    // Lying on the right circle does not tell the short arc from the long one, so some sample must
    // also come close to `middle`.
    bool passes = false;
    for (const BezierSegment &piece : runner.segments) {
        // A quarter of a circle of radius 10 is about 15.7 long, so 256 steps put samples about
        // 0.06 apart and the nearest one well within the 0.05 allowed for `middle`.
        for (int i = 0; i <= 256; ++i) {
            const QPointF p = piece.pointAt(i / 256.0);
            EXPECT_NEAR(distance(p, GetParam().centre), GetParam().radius, 0.01) << GetParam().d;
            passes = passes || distance(p, GetParam().middle) < 0.05;
        }
        // No piece turns more than a quarter.
        const QPointF a = piece.p0() - GetParam().centre;
        const QPointF b = piece.p3() - GetParam().centre;
        // A dot product of zero or more between the two radii means an angle of at most 90
        // degrees; the small negative bound absorbs rounding for an exact quarter.
        EXPECT_GE(QPointF::dotProduct(a, b), -1e-9) << GetParam().d;
    }
    EXPECT_TRUE(passes) << GetParam().d;
}

// Two circles of radius 10 pass through (0, 0) and (10, 10), centred at (0, 10) and (10, 0).
// Differing flags pick the first centre and equal flags the second, while the large-arc flag
// decides between the short and the long way round. With a chord of 20 the two centres merge at
// (10, 0), and a radius of 1 has to grow to 10 to reach both ends.
INSTANTIATE_TEST_SUITE_P(Arcs, PathDataArcFlagsTest,
    ::testing::Values(ArcCase { "M 0 0 A 10 10 0 0 1 10 10", { 0, 10 }, 10,
                          { 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5) } },
        ArcCase { "M 0 0 A 10 10 0 0 0 10 10", { 10, 0 }, 10,
            { 10 - 10 * std::sqrt(0.5), 10 * std::sqrt(0.5) } },
        ArcCase { "M 0 0 A 10 10 0 1 0 10 10", { 0, 10 }, 10, { -10, 10 } },
        ArcCase { "M 0 0 A 10 10 0 1 1 10 10", { 10, 0 }, 10, { 10, -10 } },
        ArcCase { "m 0 0 a 10 10 0 1 1 10 10", { 10, 0 }, 10, { 20, 0 } },
        // Flags are truncated numbers: 0.5 is clear, -1 and 2 are set.
        ArcCase { "M 0 0 A 10 10 0 0.5 -1 10 10", { 0, 10 }, 10,
            { 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5) } },
        ArcCase { "M 0 0 A 10 10 0 2 0.9 10 10", { 0, 10 }, 10, { -10, 10 } },
        // Radii too small for the chord grow until they fit: a half circle.
        ArcCase { "M 0 0 A 1 1 0 0 1 20 0", { 10, 0 }, 10, { 10, -10 } },
        // A half circle takes its side from the sweep flag alone, like its slightly larger
        // neighbours do.
        ArcCase { "M 0 0 A 10 10 0 0 1 20 0", { 10, 0 }, 10, { 10, -10 } },
        ArcCase { "M 0 0 A 10 10 0 1 1 20 0", { 10, 0 }, 10, { 10, -10 } },
        ArcCase { "M 0 0 A 10 10 0 0 0 20 0", { 10, 0 }, 10, { 10, 10 } },
        ArcCase { "M 0 0 A 10 10 0 1 0 20 0", { 10, 0 }, 10, { 10, 10 } }),
    qv::test::NameFromIndexAnd<&ArcCase::d>());

TEST(PathDataArcTest, rotationTurnsTheEllipseAxes)
{
    // Turned by 90 degrees, the x radius of 10 runs along y: from the top of the long axis to
    // its bottom, clockwise on screen, through the right end of the short axis.
    const CommandRunner runner("M 0 0 A 10 5 90 0 1 0 20");
    ASSERT_FALSE(runner.segments.empty());
    bool passes = false;
    for (const BezierSegment &piece : runner.segments) {
        for (int i = 0; i <= 256; ++i) {
            const QPointF p = piece.pointAt(i / 256.0);
            // The ellipse equation about the centre (0, 10), with 5 along x and 10 along y after
            // the turn. The right end (5, 10) gives 1 + 0.
            EXPECT_NEAR(std::pow(p.x() / 5, 2) + std::pow((p.y() - 10) / 10, 2), 1.0, 0.01);
            passes = passes || distance(p, { 5, 10 }) < 0.05;
        }
    }
    EXPECT_TRUE(passes);
}

TEST(PathDataArcTest, halfCircleSidesMatchTheirNearNeighbours)
{
    // With radius 10 and a chord of 20 the centre lies on the chord, where rounding could tip the
    // arc to either side. The radius 10.01 has no such tie and serves as the reference for each
    // pair of flags.
    for (const char *flags : { "0 0", "0 1", "1 0", "1 1" }) {
        const CommandRunner exact((std::string("M 0 0 A 10 10 0 ") + flags + " 20 0").c_str());
        const CommandRunner wider(
            (std::string("M 0 0 A 10.01 10.01 0 ") + flags + " 20 0").c_str());
        ASSERT_FALSE(exact.segments.empty());
        ASSERT_FALSE(wider.segments.empty());
        const double exactY = exact.segments.front().p3().y();
        const double widerY = wider.segments.front().p3().y();
        // The chord runs along y = 0 and the first piece ends partway round, so a positive product
        // means both arcs bulge to the same side.
        EXPECT_GT(exactY * widerY, 0.0) << flags;
    }
}

TEST(PathDataArcTest, smoothCurveAfterAnArcReflectsTheLastPiece)
{
    const CommandRunner runner("M 0 0 A 10 10 0 0 1 10 10 S 20 20 20 10");
    // Two pieces for the quarter arc and one for the S curve.
    ASSERT_EQ(runner.segments.size(), 3u);
    const QPointF arcControl = runner.segments[1].c2();
    EXPECT_TRUE(near(runner.segments[2].c1(), 2.0 * QPointF(10, 10) - arcControl, 1e-9));
}

} // namespace
