/*
 * Runs the outline steps on whole layouts under V2's and V3's rules. A good layout's first loop
 * must enclose the area that a separate search finds straight from the cut curves, and a bad one
 * must give exactly its expected error. That search splits the cuts at T junctions, follows chains
 * of pieces and integrates over each closed one. A second test shuffles the cuts and folds and
 * compares the results as sets, so that order and vertex numbering do not count.
 */
#include "fold/engine/problemCodes.h"
#include "fold/problems/catalogue.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "tests/fold/quorvel23/V23Support.h"
#include "tests/fold/support/Drawings.h"
#include "tests/support/TestHelpers.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <tuple>

namespace {

using namespace v23test;

struct LayoutCase
{
    Engine engine;
    const char *layout;
    std::int32_t problem; // the error the layout must give, 0 for a good layout
};

void PrintTo(const LayoutCase &c, std::ostream *out) { *out << c.engine.name << ' ' << c.layout; }

// The area a closed run of cubic pieces encloses, clockwise positive (y up), by Green's theorem:
// the integrand x y' - y x' of a cubic is of degree five, which 4-point Gauss-Legendre integrates
// exactly.
double enclosedArea(const std::vector<quorvel::CubicSegment> &run)
{
    // Nodes and weights are for the interval from -1 to 1. As t runs from 0 to 1, each node is
    // mapped by (node + 1) / 2 and each weight is halved in the sum.
    const double nodes[]
        = { -0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526 };
    const double weights[]
        = { 0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538 };
    double sum = 0.0;
    for (const quorvel::CubicSegment &c : run) {
        for (int k = 0; k < 4; ++k) {
            const double t = 0.5 * (nodes[k] + 1.0), s = 1.0 - t;
            const Point2 p = s * s * s * c.start + 3 * s * s * t * c.control1
                + 3 * s * t * t * c.control2 + t * t * t * c.end;
            const Point2 d = 3 * s * s * (c.control1 - c.start)
                + 6 * s * t * (c.control2 - c.control1) + 3 * t * t * (c.end - c.control2);
            sum += 0.5 * weights[k] * (p.x * d.y - p.y * d.x);
        }
    }
    // The sum is twice the area and positive when counter-clockwise, hence the minus and the half.
    // Clockwise round 100 x 50 from (0, 0), the top edge gives -50 * 100, the right edge 100 * -50
    // and the others 0, so -0.5 * -10000 = 5000.
    return -0.5 * sum;
}

quorvel::CubicSegment turned(const quorvel::CubicSegment &c)
{
    return { c.end, c.control2, c.control1, c.start };
}

bool straight(const quorvel::CubicSegment &c)
{
    return c.control1 == c.start && c.control2 == c.end;
}

// The cut pieces with every straight one split where another piece ends on it (a T junction).
std::vector<quorvel::CubicSegment> cutPieces(const quorvel::DieDrawing &drawing)
{
    std::vector<quorvel::CubicSegment> pieces;
    for (const quorvel::Path &cut : drawing.cuts)
        pieces.insert(pieces.end(), cut.begin(), cut.end());
    std::vector<Point2> ends;
    for (const auto &piece : pieces) {
        ends.push_back(piece.start);
        ends.push_back(piece.end);
    }
    std::vector<quorvel::CubicSegment> split;
    for (const auto &piece : pieces) {
        std::vector<double> at;
        const Point2 d = piece.end - piece.start;
        const double length = glm::length(d);
        for (const Point2 &p : ends) {
            // Curves stay whole, and a zero length would be a division by zero in t. Neither
            // depends on p, so the loop can stop.
            if (!straight(piece) || length == 0.0)
                break;
            // The share of the piece's length at which p falls: on (0, 0) to (100, 0), an end at
            // (40, 0) gives 40 * 100 / 10000 = 0.4. The limits on t keep out the piece's own ends,
            // and the distance to the foot keeps out points beside the line.
            const double t = glm::dot(p - piece.start, d) / (length * length);
            const Point2 foot = piece.start + t * d;
            if (t > 1e-9 && t < 1.0 - 1e-9 && glm::length(foot - p) < 1e-6)
                at.push_back(t);
        }
        // Ends were collected in drawing order, but the parts are cut off from start to end. A
        // share found twice only leaves a zero-length part, which adds no area.
        std::sort(at.begin(), at.end());
        Point2 from = piece.start;
        for (double t : at) {
            const Point2 to = piece.start + t * d;
            split.push_back(line(from, to));
            from = to;
        }
        split.push_back(at.empty() ? piece : line(from, piece.end));
    }
    return split;
}

// The largest area any closed chain of cut pieces encloses: from each piece, every way of
// joining pieces end to end (turned where needed, ends within 0.5 pt) is followed until it
// closes; pieces are used once per chain.
double outlineArea(const quorvel::DieDrawing &drawing)
{
    const std::vector<quorvel::CubicSegment> pieces = cutPieces(drawing);
    std::vector<bool> used(pieces.size(), false);
    std::vector<quorvel::CubicSegment> run;
    double largest = 0.0;
    int budget = 200000; // the layouts here branch at a handful of junctions only
    // Adds each unused piece that fits the end of run, calls itself and undoes the step, so run
    // and used are the same after a call as before. Once the budget is spent, the largest area so
    // far stands.
    std::function<void()> follow = [&]() {
        if (--budget < 0)
            return;
        // A chain stops the first time it gets back to its start. The area's sign is dropped
        // because the chain may run either way round.
        if (run.size() > 1 && glm::length(run.front().start - run.back().end) < 0.5) {
            largest = std::max(largest, std::abs(enclosedArea(run)));
            return;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (used[i])
                continue;
            for (bool turn : { false, true }) {
                const quorvel::CubicSegment next = turn ? turned(pieces[i]) : pieces[i];
                if (glm::length(next.start - run.back().end) >= 0.5)
                    continue;
                used[i] = true;
                run.push_back(next);
                follow();
                run.pop_back();
                used[i] = false;
            }
        }
    };
    // Starting from one piece alone could miss the outline if that piece is no part of it. The
    // first piece is not turned, since a chain walked backwards encloses the same area.
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        used[first] = true;
        run = { pieces[first] };
        follow();
        used[first] = false;
    }
    return largest;
}

bool curved(const quorvel::DieDrawing &drawing)
{
    for (const quorvel::Path &cut : drawing.cuts)
        for (const quorvel::CubicSegment &c : cut)
            if (c.control1 != c.start || c.control2 != c.end)
                return true;
    return false;
}

class V23LayoutTest : public ::testing::TestWithParam<LayoutCase>
{
protected:
    const quorvel23::Rules &rules() const { return *GetParam().engine.rules; }
};

TEST_P(V23LayoutTest, goesThroughTheStepsToItsOutlineOrItsProblem)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    quorvel23::GenerationInfo info;
    quorvel::Problems problems;
    const auto steps = quorvel23::runOutlineSteps(rules(), drawing, 0.5, info, problems);
    std::vector<std::int32_t> errors;
    for (const auto &problem : problems)
        if (app::problems::level(problem) == 2)
            errors.push_back(problem->code);

    if (GetParam().problem != 0) {
        EXPECT_EQ(errors, std::vector<std::int32_t> { GetParam().problem }) << describe(problems);
        return;
    }
    EXPECT_TRUE(errors.empty()) << describe(problems);
    ASSERT_FALSE(steps.loops.empty());
    // The expected area comes from the cuts alone, not from the loops under test. It is positive,
    // so an outline walked counter-clockwise fails as well.
    const double expected = outlineArea(drawing);
    // Chords cut a curve's bulges off: at lod 0.5 by far less than a square point per piece.
    const double slack = curved(drawing) ? 1e-3 * expected : 1e-9 * expected;
    EXPECT_NEAR(quorvel23::signedArea(steps.loops.front()), expected, slack);
    EXPECT_EQ(info.positions.size(), info.vertices.size());
    for (const quorvel::sVertex &vertex : info.vertices) {
        EXPECT_TRUE(std::isfinite(vertex.uv.x) && std::isfinite(vertex.uv.y));
    }
}

// Everything the steps made, as sets with coordinates rounded to 1e-6 pt: the directed edges of
// each loop and the outline's edges by their ends' positions.
using Key = std::tuple<long long, long long, long long, long long>;

// Differences in the last bits normally vanish in the rounding: 12.3456789 becomes 12345679. The
// ends are not sorted, so an edge and its reverse have different keys.
Key key(const Point2 &a, const Point2 &b)
{
    auto r = [](double v) { return std::llround(v * 1e6); };
    return { r(a.x), r(a.y), r(b.x), r(b.y) };
}

// The order of the loops and the edge each one starts with are lost on purpose; the direction of
// the walk is kept.
std::set<std::set<Key>> loopSets(const std::vector<quorvel23::Loop> &loops)
{
    std::set<std::set<Key>> sets;
    for (const auto &loop : loops) {
        std::set<Key> edges;
        for (const auto &edge : loop)
            edges.insert(key(edge.start, edge.end));
        sets.insert(edges);
    }
    return sets;
}

// Vertex numbers can change with the order of the input, so edges are compared by position. info
// must come from the same run as steps, or the indices would name other points.
std::set<Key> outlineSet(
    const quorvel23::OutlineSteps &steps, const quorvel23::GenerationInfo &info)
{
    std::set<Key> edges;
    for (const auto &edge : steps.outline)
        edges.insert(key(info.positions[edge.from], info.positions[edge.to]));
    return edges;
}

// Whole cuts and folds change places, while the pieces inside a cut keep their order. Of the
// problems only the number is compared, not the codes or their order.
TEST_P(V23LayoutTest, shuffledCutsAndFoldsGiveTheSameLoopsAndOutline)
{
    const quorvel::DieDrawing drawing = foldtest::loadLayout(GetParam().layout);
    quorvel23::GenerationInfo info;
    quorvel::Problems problems;
    const auto reference = quorvel23::runOutlineSteps(rules(), drawing, 0.5, info, problems);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed);
        quorvel::DieDrawing shuffled = drawing;
        std::shuffle(shuffled.cuts.begin(), shuffled.cuts.end(), random);
        std::shuffle(shuffled.folds.begin(), shuffled.folds.end(), random);
        quorvel23::GenerationInfo shuffledInfo;
        quorvel::Problems shuffledProblems;
        const auto steps
            = quorvel23::runOutlineSteps(rules(), shuffled, 0.5, shuffledInfo, shuffledProblems);
        EXPECT_EQ(loopSets(steps.loops), loopSets(reference.loops)) << "seed " << seed;
        EXPECT_EQ(outlineSet(steps, shuffledInfo), outlineSet(reference, info)) << "seed " << seed;
        EXPECT_EQ(codes(shuffledProblems).size(), codes(problems).size()) << "seed " << seed;
    }
}

std::vector<LayoutCase> layouts()
{
    const std::pair<const char *, std::int32_t> files[] = { { "rectangle-crease.json", 0 },
        { "tuck-end.json", 0 }, { "tuck-end-box.json", 0 }, { "rectangle-window.json", 0 },
        { "curved-cut.json", 0 }, { "near-miss-sheet.json", 0 },
        { ":/samples/30x30 Pizza Box.json", 0 }, { ":/samples/20x20 Flat Sheet.json", 0 },
        { "open-outline.json", quorvel::codes::kPathNotClosed },
        { "two-shapes.json", quorvel::codes::kOutsideHoleOrCut } };
    std::vector<LayoutCase> cases;
    for (const Engine &engine : { kV2, kV3 })
        for (const auto &[file, problem] : files)
            cases.push_back({ engine, file, problem });
    return cases;
}

// The outer parentheses keep the comma between the template arguments from splitting the macro's
// argument in two.
INSTANTIATE_TEST_SUITE_P(Layouts, V23LayoutTest, ::testing::ValuesIn(layouts()),
    (qv::test::NameFromIndexAnd<&LayoutCase::engine, &LayoutCase::layout>()));

} // namespace
