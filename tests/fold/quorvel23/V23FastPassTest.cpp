/*
 * Runs the passes of quorvel23 and their plain counterparts in literal on the same input and
 * expects equal points, edges, curves, loops, vertices and problem lists. Most input comes from a
 * generator started with the seed of the test case, so a failure can be run again from the engine
 * name and seed printed with it. The generator puts its points near a small lattice, where pieces
 * meet, overlap and miss each other by about a tolerance. Where passes build on each other, the
 * result of one is handed to the next, and both sides start from equal data so that a difference
 * shows at the step that made it.
 */
#include "fold/earlier/splitCrossings.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"
#include "fold/quorvel23/primitives.h"
#include "fold/quorvel23/triangulate.h"
#include "tests/fold/quorvel23/LiteralSteps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

namespace {

using namespace v23test;
using quorvel23::CutEdge;

// Offsets at, just below and just above every tolerance the steps use, so that near misses,
// coinciding points and overlaps abound.
const double kOffsets[] = { 0.0, 0.0009, 0.001, 0.0011, 0.005, 0.0087, 0.0099, 0.01, 0.0101, 0.2,
    0.28, quorvel23::kTolerance, 0.2835, 0.3 };

// The drawing depends on the seed and on the order of calls, because every draw moves the one
// engine on. Adding or moving a draw therefore changes everything drawn after it for that seed.
// The standard leaves the algorithms of the distributions to the library, so a seed may give
// another drawing with another standard library.
class RandomDrawing
{
public:
    explicit RandomDrawing(unsigned seed)
        : m_random(seed)
    { }

    // A lattice point 10 pt apart, nudged by one of the offsets on each axis.
    Point2 point()
    {
        // Five cells per axis, 0 to 40, make only 25 lattice points, so a drawing with dozens of
        // pieces comes back to the same places again and again.
        std::uniform_int_distribution<int> cell(0, 4);
        return { 10.0 * cell(m_random) + offset(), 10.0 * cell(m_random) + offset() };
    }

    double offset()
    {
        // Both bounds are inclusive, hence the size less one.
        std::uniform_int_distribution<std::size_t> pick(0, std::size(kOffsets) - 1);
        std::uniform_int_distribution<int> sign(0, 1);
        return (sign(m_random) ? 1.0 : -1.0) * kOffsets[pick(m_random)];
    }

    // The draw is 0 to 99, so chance(4) holds for 0, 1, 2 and 3, chance(0) never and chance(100)
    // always. It uses up a number whatever the answer.
    bool chance(int percent)
    {
        return std::uniform_int_distribution<int>(0, 99)(m_random) < percent;
    }

    // A straight piece, sometimes a curve, a point or a copy (turned or nudged) of an earlier one.
    quorvel::CubicSegment segment(const std::vector<quorvel::CubicSegment> &earlier)
    {
        // All four points are equal, which gives a curve without any length for the passes to deal
        // with.
        if (chance(4)) {
            const Point2 a = point();
            return { a, a, a, a };
        }
        // The emptiness test must come first: size() - 1 would wrap round on an empty list. It
        // also means that the first piece makes no draw for this chance.
        if (!earlier.empty() && chance(20)) {
            quorvel::CubicSegment copy = earlier[std::uniform_int_distribution<std::size_t>(
                0, earlier.size() - 1)(m_random)];
            // Swapping the controls along with the ends keeps the same curve and only reverses its
            // direction. The braces build a whole new segment before the assignment, so no point
            // is read after it was overwritten.
            if (chance(50))
                copy = { copy.end, copy.control2, copy.control1, copy.start };
            // The factor brings the offsets down to near coincidence: 0.2 becomes 0.01 and 0.3
            // becomes 0.015. Only the start moves, so the other end still matches the earlier
            // piece exactly.
            if (chance(50))
                copy.start += Point2(offset() * 0.05, offset() * 0.05);
            return copy;
        }
        const Point2 a = point(), b = point();
        // The controls are set off from the ends by fixed amounts, so the curve bends even where a
        // and b fall together.
        if (chance(20))
            return { a, a + Point2(5.0, 8.0), b + Point2(-3.0, 4.0), b };
        return line(a, b);
    }

    // A few pieces one after the other from a lattice point, most too small to see, some just
    // over the size that is.
    quorvel::Path crumbs()
    {
        quorvel::Path cut;
        Point2 from = point();
        const int pieces = std::uniform_int_distribution<int>(2, 6)(m_random);
        for (int p = 0; p < pieces; ++p) {
            // Scaled by 1.7, an offset of 0.2 becomes 0.34 and one of 0.3 becomes 0.51, so a step
            // of 0.3 on both axes is about 0.72 long. Two zero offsets give a piece without
            // length.
            const Point2 to = from + 1.7 * Point2(offset(), offset());
            cut.push_back(line(from, to));
            // The next piece starts exactly where this one ended, so crumbs have no gaps, unlike
            // the joints made in cuts().
            from = to;
        }
        return cut;
    }

    // Cuts of one to four pieces that mostly chain end to start, with nudged joints; a few are
    // crumbs.
    std::vector<quorvel::Path> cuts(int count)
    {
        std::vector<quorvel::Path> result;
        std::vector<quorvel::CubicSegment> all;
        for (int c = 0; c < count; ++c) {
            if (chance(10)) {
                // Crumbs do not go into the list of earlier pieces, so segment() never copies one.
                result.push_back(crumbs());
                continue;
            }
            quorvel::Path cut;
            const int pieces = std::uniform_int_distribution<int>(1, 4)(m_random);
            for (int p = 0; p < pieces; ++p) {
                quorvel::CubicSegment s = segment(all);
                // Three in ten later pieces keep their own start and leave a gap in the cut. The
                // others start beside the previous end, off by a tenth of an offset in x only:
                // 0.01 becomes 0.001. A point piece usually turns into a line here, since its end
                // stays where it was drawn.
                if (!cut.empty() && chance(70)) {
                    s.start = cut.back().end + Point2(offset() * 0.1, 0.0);
                    s.control1 = s.start;
                }
                cut.push_back(s);
                // Stored after the joint was moved, so that a later copy repeats the piece as it
                // stands in the cut.
                all.push_back(s);
            }
            result.push_back(cut);
        }
        return result;
    }

    // Returned by reference so that draws made in a test advance the same sequence; a copy of the
    // engine would repeat numbers that the drawing uses later.
    std::mt19937 &engine() { return m_random; }

private:
    std::mt19937 m_random;
};

struct FastCase
{
    Engine engine;
    unsigned seed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FastCase. Without it a failure would show the raw bytes of the parameter.
void PrintTo(const FastCase &c, std::ostream *out) { *out << c.engine.name << " seed " << c.seed; }

std::string vertexText(const quorvel::sVertex &v)
{
    std::ostringstream out;
    // Nine significant digits tell any two different floats apart, so vertices that compare
    // unequal also read differently in the message.
    out.precision(9);
    out << "position (" << v.position.x << ", " << v.position.y << ", " << v.position.z
        << ") normal (" << v.normal.x << ", " << v.normal.y << ", " << v.normal.z
        << ") edge normal (" << v.edgeNormal.x << ", " << v.edgeNormal.y << ", " << v.edgeNormal.z
        << ") uv (" << v.uv.x << ", " << v.uv.y << ") flat edge normal (" << v.flatEdgeNormal.x
        << ", " << v.flatEdgeNormal.y << ")";
    return out.str();
}

// Every vertex field and position the step made, as the scan made them; else the first vertex
// that differs.
void expectSameVertices(
    const quorvel23::GenerationInfo &info, const quorvel23::GenerationInfo &infoByScan)
{
    EXPECT_TRUE(samePoints(info.positions, infoByScan.positions));
    // The loop indexes both lists with one counter, so unequal sizes must end the function here.
    // The assertion leaves only this function; the calling test goes on.
    ASSERT_EQ(info.vertices.size(), infoByScan.vertices.size());
    for (std::size_t v = 0; v < info.vertices.size(); ++v) {
        const quorvel::sVertex &made = info.vertices[v], &scan = infoByScan.vertices[v];
        // The comparison is exact, with no tolerance: both sides are expected to do the same
        // arithmetic, down to the last bit that changes a value.
        if (made.position != scan.position || made.normal != scan.normal
            || made.edgeNormal != scan.edgeNormal || made.uv != scan.uv
            || made.flatEdgeNormal != scan.flatEdgeNormal) {
            ADD_FAILURE() << "vertex " << v << ": " << vertexText(made) << "\nagainst "
                          << vertexText(scan);
            return;
        }
    }
}

// Each test makes its own RandomDrawing from the seed, so no test depends on what another one drew
// or on the order they run in.
class V23FastPassTest : public ::testing::TestWithParam<FastCase>
{
protected:
    const quorvel23::Rules &rules() const { return *GetParam().engine.rules; }
};

TEST_P(V23FastPassTest, cutPassesEqualTheirScans)
{
    RandomDrawing drawing(GetParam().seed);
    const std::vector<quorvel::Path> cuts = drawing.cuts(14);

    EXPECT_TRUE(samePoints(quorvel23::misalignedEnds(cuts), literal::misalignedEnds(cuts)));

    quorvel::Problems fast, scanned;
    quorvel23::reportTinyPieces(cuts, fast);
    literal::reportTinyPieces(cuts, scanned);
    EXPECT_TRUE(sameProblems(fast, scanned));

    // Both lists are emptied before each step that reports, so that a mismatch belongs to that
    // step alone.
    fast.clear();
    scanned.clear();
    const auto pieces = quorvel23::distinctPieces(rules(), cuts, fast);
    EXPECT_TRUE(sameCurves(pieces, literal::distinctPieces(rules(), cuts, scanned)));
    EXPECT_TRUE(sameProblems(fast, scanned));

    // Both sides start from the same pieces, so a difference found above is not counted again
    // here.
    std::vector<quorvel::CubicSegment> kept = pieces, keptByScan = pieces;
    quorvel23::removeDegenerateCurves(kept);
    literal::removeDegenerateCurves(keptByScan);
    EXPECT_TRUE(sameCurves(kept, keptByScan));

    std::vector<Point2> ends, endsByScan;
    const std::vector<CutEdge> flat = quorvel23::flattenPieces(rules(), kept, 0.5, ends);
    const std::vector<CutEdge> flatByScan
        = literal::flattenPieces(rules(), keptByScan, 0.5, endsByScan);
    EXPECT_TRUE(sameEdges(flat, flatByScan));
    EXPECT_TRUE(samePoints(ends, endsByScan));

    fast.clear();
    scanned.clear();
    // The accepted edges feed both sides of the next two steps, whatever the scan returned.
    const auto accepted = quorvel23::splitOverlaps(flat, fast, quorvel23::makeOverlapProblem);
    EXPECT_TRUE(sameEdges(accepted, literal::splitOverlaps(flatByScan, scanned)));
    EXPECT_TRUE(sameProblems(fast, scanned));

    fast.clear();
    scanned.clear();
    // The ends come from the flattening and the edges from the overlap step, so this check has to
    // follow both.
    quorvel23::reportEndsBesideEdges(ends, accepted, fast);
    literal::reportEndsBesideEdges(ends, accepted, scanned);
    EXPECT_TRUE(sameProblems(fast, scanned));

    std::vector<CutEdge> split = accepted, splitByScan = accepted;
    // Splitting works in place, so each side has its own copy. The callback ignores the edge being
    // split and makes the new one from the two points alone.
    quorvel::splitCrossings(
        split, 0.01, rules().pointTest, [](const CutEdge &, const Point2 &a, const Point2 &b) {
            return CutEdge { a, b };
        });
    literal::splitCrossings(rules(), splitByScan);
    // Both sides of the loop building below start from split, which is only worth comparing if the
    // scan agrees on it. That is why this stops the test where the earlier checks carry on.
    ASSERT_TRUE(sameEdges(split, splitByScan));

    fast.clear();
    scanned.clear();
    // The edges remaining in the list after the loops are built are part of the result, so each
    // side works on its own copy.
    std::vector<CutEdge> left = split, leftByScan = split;
    const auto loops = quorvel23::buildLoops(rules(), left, fast);
    const auto loopsByScan = literal::buildLoops(rules(), leftByScan, scanned);
    EXPECT_EQ(loops, loopsByScan);
    EXPECT_TRUE(sameEdges(left, leftByScan));
    EXPECT_TRUE(sameProblems(fast, scanned));

    fast.clear();
    scanned.clear();
    quorvel23::GenerationInfo info, infoByScan;
    const auto outline = quorvel23::prepare(rules(), loops, info, fast, 50.0, 40.0);
    EXPECT_EQ(outline, literal::prepare(rules(), loops, infoByScan, scanned, 50.0, 40.0));
    expectSameVertices(info, infoByScan);
    EXPECT_TRUE(sameProblems(fast, scanned));
}

TEST_P(V23FastPassTest, wholeStepsEqualTheirScans)
{
    RandomDrawing drawing(GetParam().seed);
    // The same seed and the same first call give the same fourteen cuts as in the test above, this
    // time sent through the whole step in one call.
    const std::vector<quorvel::Path> cuts = drawing.cuts(14);
    quorvel::Problems fast, scanned;
    const auto edges = quorvel23::createCutEdges(rules(), cuts, fast, 0.5);
    EXPECT_TRUE(sameEdges(edges, literal::createCutEdges(rules(), cuts, scanned, 0.5)));
    EXPECT_TRUE(sameProblems(fast, scanned));

    std::vector<quorvel23::sFoldEdge> creases;
    // The crease paths are drawn from the same lattice after the cuts, so many lie on or across
    // them. Only the ends are taken, which makes a curve into its chord.
    for (const quorvel::Path &path : drawing.cuts(6))
        for (const quorvel::CubicSegment &segment : path)
            creases.push_back({ segment.start, segment.end, 90.0 });
    fast.clear();
    scanned.clear();
    quorvel23::checkForOverlapping(edges, creases, fast);
    literal::checkForOverlapping(edges, creases, scanned);
    EXPECT_TRUE(sameProblems(fast, scanned));
}

TEST_P(V23FastPassTest, creaseDuplicatesEqualTheScan)
{
    // Each path becomes one fold, and the copies that segment() makes of earlier pieces supply the
    // duplicates.
    RandomDrawing drawing(GetParam().seed);
    std::vector<quorvel::Fold> folds;
    for (const quorvel::Path &path : drawing.cuts(12))
        folds.push_back({ 90.0, "", "", path });
    quorvel::Problems fast, scanned;
    EXPECT_EQ(quorvel23::collectEdges(rules(), folds, fast),
        literal::collectEdges(rules(), folds, scanned));
    EXPECT_TRUE(sameProblems(fast, scanned));
}

TEST_P(V23FastPassTest, holeChecksEqualTheScan)
{
    RandomDrawing drawing(GetParam().seed);
    // An outline and small holes at nudged lattice points: inside, touching, crossing, nested.
    std::vector<std::vector<Point2>> loops { { { 0, 0 }, { 0, 40 }, { 40, 40 }, { 40, 0 } } };
    for (int h = 0; h < 10; ++h) {
        const Point2 a = drawing.point();
        // The sides are 5, 10 or 15 long. A hole of 10 at x = 10 reaches the lattice line at 20,
        // where another may begin, and one of 15 at x = 40 lies outside the outline but for its
        // nudged edge.
        const double w = 5.0 + 5.0 * std::uniform_int_distribution<int>(0, 2)(drawing.engine());
        std::vector<Point2> loop { a, a + Point2(w + drawing.offset(), 0.0),
            a + Point2(w, w + drawing.offset()), a + Point2(drawing.offset(), w) };
        // An empty loop keeps its place in the list, so both sides must also agree on loops
        // without points.
        if (drawing.chance(10))
            loop.clear();
        loops.push_back(loop);
    }
    quorvel::Problems fast, scanned;
    EXPECT_EQ(
        quorvel23::checkHoles(rules(), loops, fast), literal::checkHoles(rules(), loops, scanned));
    EXPECT_TRUE(sameProblems(fast, scanned));
    // All 121 ordered pairs are tried, each loop against itself and the empty ones included, so
    // the containment test is compared whether or not the hole check needs the pair.
    for (std::size_t i = 0; i < loops.size(); ++i) {
        for (std::size_t d = 0; d < loops.size(); ++d) {
            EXPECT_EQ(quorvel::loopInsideLoop(loops[i], loops[d]),
                literal::loopInsideLoop(loops[i], loops[d]))
                << i << " in " << d;
        }
    }
}

// Random crease edges (nudged lattice points, some chained end to start, a few angles) in a
// square outline: many merges, splits, crossings, near misses and loose ends.
TEST_P(V23FastPassTest, creaseGroupingEqualsTheScans)
{
    RandomDrawing drawing(GetParam().seed);
    quorvel::DieDrawing sheet;
    sheet.width = sheet.height = 60;
    sheet.cuts = { rectangle(0, 0, 40, 40) };
    // Listing 90 twice gives it half of the creases.
    const double angles[] = { 90.0, 90.0, -90.0, 45.0 };
    Point2 last = drawing.point();
    for (int i = 0; i < 16; ++i) {
        // A chained crease takes the previous end unchanged, so the two meet exactly; the others
        // meet only as closely as their offsets allow.
        const Point2 a = drawing.chance(40) ? last : drawing.point();
        const Point2 b = drawing.point();
        const double angle
            = angles[std::uniform_int_distribution<std::size_t>(0, 3)(drawing.engine())];
        sheet.folds.push_back(crease(a, b, angle));
        last = b;
    }
    quorvel23::GenerationInfo info;
    quorvel::Problems earlier;
    // The outline steps run once, and both groupings start from copies of their result. What those
    // steps report goes into a list of its own, as only the grouping is compared.
    const auto steps = quorvel23::runOutlineSteps(rules(), sheet, 0.5, info, earlier);
    quorvel23::GenerationInfo infoByScan = info;
    std::vector<quorvel23::sEdge> outline = steps.outline, outlineByScan = steps.outline;
    quorvel::Problems fast, scanned;
    const auto lines = quorvel23::group(
        rules(), info, outline, fast, steps.creaseEdges, sheet.width, sheet.height);
    EXPECT_EQ(lines,
        literal::group(rules(), infoByScan, outlineByScan, scanned, steps.creaseEdges, sheet.width,
            sheet.height));
    EXPECT_EQ(outline, outlineByScan);
    expectSameVertices(info, infoByScan);
    EXPECT_TRUE(sameProblems(fast, scanned));
}

// Front crossings through the edge tree against the scan of the whole front, on nudged lattice
// points where ends meet and pass within the tolerances.
TEST_P(V23FastPassTest, frontCrossingTestEqualsTheScan)
{
    RandomDrawing drawing(GetParam().seed);
    quorvel23::GenerationInfo info;
    for (int i = 0; i < 40; ++i)
        info.positions.push_back(drawing.point());
    auto vertex
        = [&] { return std::uniform_int_distribution<std::uint32_t>(0, 39)(drawing.engine()); };
    std::vector<quorvel23::sEdge> edges;
    // The two indices are drawn independently, so an edge may start and end at the same vertex;
    // the same holds for from and to below.
    for (int i = 0; i < 30; ++i)
        edges.push_back({ vertex(), vertex(), -1 });
    quorvel23::Front front(info.positions, edges);
    const std::vector<quorvel23::sFoldEdge> creases { { drawing.point(), drawing.point(), 1.0 },
        { drawing.point(), drawing.point(), 1.0 } };
    // The front stays as it was built through all 200 questions, so each answer depends on its
    // pair of vertices and not on the ones asked before.
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t from = vertex(), to = vertex();
        EXPECT_EQ(quorvel23::canAddEdge(rules(), info, front, from, to, creases),
            literal::canAddEdge(rules(), info, front, from, to, creases))
            << from << " -> " << to;
    }
}

// Curves long enough for the halving to reach its finest interval, bent little and much, with a
// cusp, a closed loop and a chord under the shortest split, at coarse to finest levels of detail.
TEST(V23Flattening, piecesFlattenAsTheRuleSays)
{
    // With handles this share of the radius, a cubic closely follows a quarter circle, here of
    // radius 100 and 1000.
    const double k = 0.5522847498;
    const std::vector<quorvel::CubicSegment> pieces { { { 100, 0 }, { 100, 100 * k },
                                                          { 100 * k, 100 }, { 0, 100 } },
        { { 1000, 0 }, { 1000, 1000 * k }, { 1000 * k, 1000 }, { 0, 1000 } },
        { { 0, 0 }, { 300, 0 }, { -200, 300 }, { 100, 300 } },
        { { 0, 0 }, { 100, 2 }, { 200, 2 }, { 300, 0 } },
        { { 0, 0 }, { 200, 100 }, { 0, 100 }, { 200, 0 } },
        { { 0, 0 }, { 400, 400 }, { -400, 400 }, { 0, 0 } },
        { { 0, 0 }, { 0, 5 }, { 0.9, 5 }, { 0.9, 0 } }, line({ 0, 0 }, { 300, 40 }) };
    for (const Engine &engine : { kV2, kV3 }) {
        for (double lod : { 0.0, 0.3, 0.5, 0.8, 0.95, 1.0 }) {
            // Declared inside the loop so that each level of detail starts with empty lists and
            // the ends of one run do not mix with the next.
            std::vector<Point2> ends, endsByRule;
            EXPECT_TRUE(sameEdges(quorvel23::flattenPieces(*engine.rules, pieces, lod, ends),
                literal::flattenPieces(*engine.rules, pieces, lod, endsByRule)))
                << engine.name << " at lod " << lod;
            EXPECT_TRUE(samePoints(ends, endsByRule)) << engine.name << " at lod " << lod;
        }
    }
}

std::vector<FastCase> cases()
{
    std::vector<FastCase> result;
    // Forty seeds for two engines make 80 cases, and the engines alternate, so neighbouring cases
    // share the same drawing.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        result.push_back({ kV2, seed });
        result.push_back({ kV3, seed });
    }
    return result;
}

INSTANTIATE_TEST_SUITE_P(Seeds, V23FastPassTest, ::testing::ValuesIn(cases()),
    (qv::test::NameFromIndexAnd<&FastCase::engine, &FastCase::seed>()));

} // namespace
