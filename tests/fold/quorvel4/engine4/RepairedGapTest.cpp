// A cut that stops a hair short of the next one is repaired by the engine, and the repair is
// all the user hears of it: no dangling stub is left behind to be reported as a hanging element
// at the very point that was repaired, whatever kinds of segments meet there and however the
// sheet lies.

#include "fold/engine/Snapshot.h"
#include "fold/engine/problemCodes.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quorvel::CubicSegment;
using quorvel::Point2;

// The cubic control distance of a quarter circle, per unit radius.
constexpr double kKappa = 0.5522847498;

enum class eJunction { LineLine, LineArc, ArcLine, ArcArc };

CubicSegment line(Point2 a, Point2 b) { return { a, a, b, b }; }

// A sheet of 200 x 100 pt, creased along x = 100, whose right end has the junction under test
// between cuts[at] and cuts[at + 1]. Every side is cut in two where the crease ends, so moving
// the ends of the junction's cuts never moves the crease's ends off the outline.
// - LineLine: the square corner (200, 0);
// - LineArc and ArcLine: the two ends of a corner rounded with radius 20 (at (180, 0) and
//   (200, 20));
// - ArcArc: the middle (250, 50) of a half-circle bulge made of two quarter arcs.
quorvel::Path sheet(eJunction junction, size_t &at)
{
    const double r = 20, k = kKappa * r;
    const double R = 50, K = kKappa * R;
    quorvel::Path cuts { line({ 0, 0 }, { 100, 0 }) };
    switch (junction) {
    case eJunction::LineLine:
        at = 1;
        cuts.push_back(line({ 100, 0 }, { 200, 0 }));
        cuts.push_back(line({ 200, 0 }, { 200, 100 }));
        break;
    case eJunction::LineArc:
    case eJunction::ArcLine:
        at = junction == eJunction::LineArc ? 1 : 2;
        cuts.push_back(line({ 100, 0 }, { 200 - r, 0 }));
        cuts.push_back({ { 200 - r, 0 }, { 200 - r + k, 0 }, { 200, r - k }, { 200, r } });
        cuts.push_back(line({ 200, r }, { 200, 100 }));
        break;
    case eJunction::ArcArc:
        at = 2;
        cuts.push_back(line({ 100, 0 }, { 200, 0 }));
        cuts.push_back({ { 200, 0 }, { 200 + K, 0 }, { 250, 50 - K }, { 250, 50 } });
        cuts.push_back({ { 250, 50 }, { 250, 50 + K }, { 200 + K, 100 }, { 200, 100 } });
        break;
    }
    cuts.push_back(line({ 200, 100 }, { 100, 100 }));
    cuts.push_back(line({ 100, 100 }, { 0, 100 }));
    cuts.push_back(line({ 0, 100 }, { 0, 0 }));
    return cuts;
}

Point2 unit(Point2 v) { return v / std::hypot(v.x, v.y); }

Point2 turned(Point2 v, double angle)
{
    return { v.x * std::cos(angle) - v.y * std::sin(angle),
        v.x * std::sin(angle) + v.y * std::cos(angle) };
}

// How the gap opens: the cut before the junction ends early, or the cut after it starts late,
// its end moved away from the junction at an angle to the cut's own direction there (less than
// 90 degrees, so the cuts never cross).
struct sOpening
{
    bool startsLate;
    double angle; // radians from straight back along the early cut, or on along the late one
};

quorvel::DieDrawing drawing(eJunction junction, double gap, double turn, const sOpening &opening)
{
    size_t at = 0;
    quorvel::Path cuts = sheet(junction, at);
    if (opening.startsLate) {
        CubicSegment &late = cuts[at + 1];
        const Point2 along = late.control1 == late.start ? unit(late.end - late.start)
                                                         : unit(late.control1 - late.start);
        const Point2 offset = gap * turned(along, opening.angle);
        late.start += offset;
        late.control1 += offset;
    } else {
        CubicSegment &early = cuts[at];
        const Point2 back = early.control2 == early.end ? unit(early.start - early.end)
                                                        : unit(early.control2 - early.end);
        const Point2 offset = gap * turned(back, opening.angle);
        early.end += offset;
        early.control2 += offset;
    }
    quorvel::DieDrawing result;
    quorvel::Path rotated;
    for (const CubicSegment &s : cuts) {
        rotated.push_back({ turned(s.start, turn), turned(s.control1, turn),
            turned(s.control2, turn), turned(s.end, turn) });
    }
    result.cuts.push_back(rotated);
    quorvel::Fold fold;
    fold.angle = 90.0;
    fold.segments.push_back(line(turned({ 100, 0 }, turn), turned({ 100, 100 }, turn)));
    result.folds.push_back(fold);
    return result;
}

struct GapCase
{
    const char *what;
    eJunction junction;
    double gap; // pt
    double turn; // radians the whole sheet is turned by
    bool reported; // false: the ends are one point, nothing to repair
};

void PrintTo(const GapCase &c, std::ostream *out) { *out << c.what; }

class RepairedGapTest : public testing::TestWithParam<GapCase>
{
};

} // namespace

TEST_P(RepairedGapTest, onlyTheRepairIsReported)
{
    const GapCase &c = GetParam();
    std::vector<sOpening> openings;
    for (const bool late : { false, true }) {
        for (const double angle : { 0.0, 0.3, -0.3, 0.7, -0.7, 1.4, -1.4 })
            openings.push_back({ late, angle });
    }
    for (const sOpening &opening : openings) {
        SCOPED_TRACE(testing::Message()
            << (opening.startsLate ? "starts late" : "ends early") << " at " << opening.angle);
        auto layout
            = std::make_shared<quorvel::DieDrawing>(drawing(c.junction, c.gap, c.turn, opening));
        const auto engine
            = quorvel::createEngine(quorvel::V4, layout, quorvel::FoldingParameters());
        ASSERT_TRUE(engine);
        const auto snapshot = engine->snapshot();
        std::vector<std::int32_t> codes;
        testing::Message listed;
        for (const auto &problem : snapshot->problems) {
            if (problem->code != 0) {
                codes.push_back(problem->code);
                listed << std::hex << problem->code << " ";
            }
        }
        if (!c.reported) {
            EXPECT_TRUE(codes.empty()) << listed;
        } else {
            ASSERT_EQ(codes.size(), 1u) << listed;
            EXPECT_TRUE(codes[0] == quorvel::codes::kHangingEndExtended
                || codes[0] == quorvel::codes::kHangingEndMoved)
                << listed;
        }
        // The repaired sheet folds as a whole.
        ASSERT_FALSE(snapshot->geometries.empty());
        EXPECT_FALSE(snapshot->geometries.front()->indices.empty());
        EXPECT_TRUE(engine->problemsAt(1.0).empty());
    }
}

// 0.0113 pt is 0.004 mm; 0.28 pt is just inside the repair's reach of 0.1 mm.
INSTANTIATE_TEST_SUITE_P(Gaps, RepairedGapTest,
    testing::Values(GapCase { "line to line snapped", eJunction::LineLine, 0.005, 0.0, false },
        GapCase { "line to line 0.004 mm", eJunction::LineLine, 0.0113, 0.0, true },
        GapCase { "line to line 0.1 mm", eJunction::LineLine, 0.28, 0.0, true },
        GapCase { "line to arc 0.004 mm", eJunction::LineArc, 0.0113, 0.0, true },
        GapCase { "line to arc 0.02 pt", eJunction::LineArc, 0.02, 0.0, true },
        GapCase { "line to arc 0.2 pt", eJunction::LineArc, 0.2, 0.0, true },
        GapCase { "arc to line 0.004 mm", eJunction::ArcLine, 0.0113, 0.0, true },
        GapCase { "arc to line 0.05 pt", eJunction::ArcLine, 0.05, 0.0, true },
        GapCase { "arc to arc 0.004 mm", eJunction::ArcArc, 0.0113, 0.0, true },
        GapCase { "arc to arc 0.015 pt", eJunction::ArcArc, 0.015, 0.0, true },
        GapCase { "arc to arc 0.2 pt", eJunction::ArcArc, 0.2, 0.0, true },
        GapCase { "slanted line to line", eJunction::LineLine, 0.0113, 0.3, true },
        GapCase { "slanted line to arc", eJunction::LineArc, 0.0113, 0.7854, true },
        GapCase { "slanted arc to line", eJunction::ArcLine, 0.02, 2.0, true },
        GapCase { "slanted arc to arc", eJunction::ArcArc, 0.0113, 0.3, true }),
    qv::test::NameFromWhat());
