// Engines V2 and V3 step by step on the generated dielines of the fold benchmark (a grid of
// panels with a window in each, square or round): the cut edges, crease edges, overlap check,
// loops, hole check and outline preparation, each with the engine's grid passes and with the
// plain scans inside scans that they replace (the reference the tests compare them with); then
// the crease grouping, triangulation, fold tree, final passes with the anchors, and the mesh
// back end, at levels of detail 0.5 and 1. Growth per tenfold panels is the ratio of the times
// at 10, 100 and 1000 panels.
//
// Arguments: panels, curved windows (0 or 1), engine (2 or 3), scans (0 grid passes, 1 scans);
// for the later stages panels, curved windows, engine, level of detail in tenths.

#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/earlier/finishGeometry.h"
#include "fold/quorvel1/finishing.h"
#include "fold/quorvel23/anchors.h"
#include "fold/quorvel23/creaseEdges.h"
#include "fold/quorvel23/cutEdges.h"
#include "fold/quorvel23/foldTree.h"
#include "fold/quorvel23/grouping.h"
#include "fold/quorvel23/holes.h"
#include "fold/quorvel23/loops.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel23/overlaps.h"
#include "fold/quorvel23/prepare.h"
#include "fold/quorvel23/triangulate.h"
#include "tests/fold/quorvel23/LiteralSteps.h"

#include <benchmark/benchmark.h>

namespace {

// Level of detail of the first six benchmarks, used both in their setup and in the timed cutEdges.
// Their fourth argument picks scans or grid passes, so it can't carry a level as it does for the
// later stages.
constexpr double kLod = 0.5;

// What one benchmark's arguments select, with the results of the steps before the measured one.
struct Input
{
    // Runs the steps up to the loops once, before any timing. It calls the quorvel23 functions
    // even when scans is set, so both variants of a step are measured on the same input. Any
    // engine argument other than 2 selects the V3 rules.
    explicit Input(const benchmark::State &state)
        : drawing(bench::gridDieline(int(state.range(0)), state.range(1) != 0))
        , rules(state.range(2) == 2 ? quorvel23::kV2Rules : quorvel23::kV3Rules)
        , scans(state.range(3) != 0)
    {
        // Problems of the setup end with the constructor; count() gets those of the measured step
        // instead.
        quorvel::Problems problems;
        cutEdges = quorvel23::createCutEdges(rules, drawing.cuts, problems, kLod);
        creaseEdges = quorvel23::collectEdges(rules, drawing.folds, problems);
        // buildLoops works on a copy, so cutEdges stays whole for the overlap and loop benchmarks
        // whatever happens to the pool.
        std::vector<quorvel23::CutEdge> pool = cutEdges;
        loops = quorvel23::buildLoops(rules, pool, problems);
        // Each loop becomes the list of its edges' start points, in loop order. An edge's end is
        // not stored, so a loop of four edges gives four corners.
        for (const auto &loop : loops) {
            corners.emplace_back();
            for (const auto &edge : loop)
                corners.back().push_back(edge.start);
        }
    }

    // Called after the timed loop. The edge and loop counts come from the setup, not from the
    // measured variant; only the problems are those of the last run.
    void count(benchmark::State &state, const quorvel::Problems &problems) const
    {
        state.counters["cutEdges"] = double(cutEdges.size());
        state.counters["loops"] = double(loops.size());
        state.counters["problems"] = double(problems.size());
    }

    quorvel::DieDrawing drawing;
    quorvel23::Rules rules;
    bool scans;
    std::vector<quorvel23::CutEdge> cutEdges;
    std::vector<quorvel23::sFoldEdge> creaseEdges;
    std::vector<quorvel23::Loop> loops;
    // One entry per loop, at the same index as in loops; this is the form in which checkHoles
    // takes them.
    std::vector<std::vector<quorvel::Point2>> corners;
};

void cutEdges(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        // Emptied before each run, so that the counter shows the problems of one run and not the
        // sum over all iterations.
        problems.clear();
        const auto edges = input.scans
            ? literal::createCutEdges(input.rules, input.drawing.cuts, problems, kLod)
            : quorvel23::createCutEdges(input.rules, input.drawing.cuts, problems, kLod);
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(edges.data());
    }
    input.count(state, problems);
}

void creaseEdges(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        problems.clear();
        const auto edges = input.scans
            ? literal::collectEdges(input.rules, input.drawing.folds, problems)
            : quorvel23::collectEdges(input.rules, input.drawing.folds, problems);
        benchmark::DoNotOptimize(edges.data());
    }
    input.count(state, problems);
}

// The check takes no rules, so the engine argument acts only through the edges that the setup
// built with them. Its findings go into problems, which is therefore what must be kept from being
// optimised away.
void overlaps(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        problems.clear();
        if (input.scans)
            literal::checkForOverlapping(input.cutEdges, input.creaseEdges, problems);
        else
            quorvel23::checkForOverlapping(input.cutEdges, input.creaseEdges, problems);
        benchmark::DoNotOptimize(problems.data());
    }
    input.count(state, problems);
}

void loops(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        problems.clear();
        // buildLoops may change its pool, so each run needs a full one. The copy is inside the
        // timing for both variants alike.
        std::vector<quorvel23::CutEdge> pool = input.cutEdges;
        const auto made = input.scans ? literal::buildLoops(input.rules, pool, problems)
                                      : quorvel23::buildLoops(input.rules, pool, problems);
        benchmark::DoNotOptimize(made.data());
    }
    input.count(state, problems);
}

void holes(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        problems.clear();
        const auto drop = input.scans ? literal::checkHoles(input.rules, input.corners, problems)
                                      : quorvel23::checkHoles(input.rules, input.corners, problems);
        benchmark::DoNotOptimize(drop.data());
    }
    input.count(state, problems);
}

void prepare(benchmark::State &state)
{
    const Input input(state);
    quorvel::Problems problems;
    for (auto _ : state) {
        problems.clear();
        // A new info for each run, so that nothing prepared by the previous iteration is carried
        // into the next.
        quorvel23::GenerationInfo info;
        const auto edges = input.scans ? literal::prepare(input.rules, input.loops, info, problems,
                               input.drawing.width, input.drawing.height)
                                       : quorvel23::prepare(input.rules, input.loops, info,
                                           problems, input.drawing.width, input.drawing.height);
        benchmark::DoNotOptimize(edges.data());
    }
    input.count(state, problems);
}

// The generation after the outline, with what each later stage starts from.
struct Later
{
    // Runs the whole generation once and keeps a copy of the info after each stage. A stage
    // changes its info in place, so the order here is fixed: each one starts from the copy that
    // the stage before it left.
    explicit Later(const benchmark::State &state)
        : drawing(bench::gridDieline(int(state.range(0)), state.range(1) != 0))
        , rules(state.range(2) == 2 ? quorvel23::kV2Rules : quorvel23::kV3Rules)
    {
        // Tenths keep the benchmark argument an integer: 5 gives 0.5 and 10 gives 1.0.
        const double lod = double(state.range(3)) / 10.0;
        steps = quorvel23::runOutlineSteps(rules, drawing, lod, outlined, problems);
        // group gets copies of both the info and the outline, because the grouping benchmark has
        // to start from the ungrouped ones.
        grouped = outlined;
        groupedOutline = steps.outline;
        lines = quorvel23::group(rules, grouped, groupedOutline, problems, steps.creaseEdges,
            drawing.width, drawing.height);
        triangulated = grouped;
        quorvel23::triangulate(rules, triangulated, groupedOutline, lines, problems);
        folded = triangulated;
        quorvel23::buildFoldTree(rules, folded, lines, groupedOutline, problems);
        finished = folded;
        finish(finished);
    }

    // Shared by the constructor and finalPasses, so the sheet given to the back end has gone
    // through the same passes that are timed. The flip depends on the rules; compacting and
    // anchoring are done for both engines.
    void finish(quorvel23::GenerationInfo &info) const
    {
        quorvel1::compactVertices(info);
        if (rules.turnsOver)
            quorvel1::flipVertices(info);
        // Reduces an anchor to its point. An anchor that the drawing lacks stays nullopt instead
        // of becoming a point at the origin.
        auto at = [](const std::optional<quorvel::Anchor> &anchor) {
            return anchor ? std::optional<quorvel::Point2>(anchor->point) : std::nullopt;
        };
        quorvel23::applyAnchors(info, at(drawing.bottom), at(drawing.top), at(drawing.front),
            at(drawing.back), drawing.width, drawing.height);
    }

    // All three counts come from the generation in the constructor, not from the timed runs. Three
    // indices make a triangle, so 12 indices count as 4.
    void count(benchmark::State &state) const
    {
        state.counters["lines"] = double(lines.size());
        state.counters["triangles"] = double(triangulated.indices.size() / 3);
        state.counters["problems"] = double(problems.size());
    }

    quorvel::DieDrawing drawing;
    quorvel23::Rules rules;
    quorvel::Problems problems; // of the whole generation
    // Holds the crease edges and the outline as they were before grouping; groupedOutline is the
    // changed copy.
    quorvel23::OutlineSteps steps;
    // States of one generation in stage order. Each is the starting point of the next stage's
    // benchmark, and finished is that of backEnd.
    quorvel23::GenerationInfo outlined, grouped, triangulated, folded, finished;
    std::vector<quorvel23::sEdge> groupedOutline;
    std::vector<quorvel23::sFoldEdge> lines;
};

void grouping(benchmark::State &state)
{
    const Later input(state);
    for (auto _ : state) {
        // Later is const and group writes to its arguments, so each run starts from new copies,
        // whose cost is part of the time.
        quorvel23::GenerationInfo info = input.outlined;
        std::vector<quorvel23::sEdge> outline = input.steps.outline;
        quorvel::Problems problems;
        const auto lines = quorvel23::group(input.rules, info, outline, problems,
            input.steps.creaseEdges, input.drawing.width, input.drawing.height);
        benchmark::DoNotOptimize(lines.data());
    }
    input.count(state);
}

void triangulation(benchmark::State &state)
{
    const Later input(state);
    for (auto _ : state) {
        // Starts from the grouped state, with the lines and outline that belong to it; the outline
        // from before the grouping would not match.
        quorvel23::GenerationInfo info = input.grouped;
        quorvel::Problems problems;
        quorvel23::triangulate(input.rules, info, input.groupedOutline, input.lines, problems);
        benchmark::DoNotOptimize(info.indices.data());
    }
    input.count(state);
}

void foldTree(benchmark::State &state)
{
    const Later input(state);
    for (auto _ : state) {
        quorvel23::GenerationInfo info = input.triangulated;
        quorvel::Problems problems;
        // The lines and the outline are the grouped ones, as in the constructor, so the timed call
        // repeats the setup's step.
        quorvel23::buildFoldTree(input.rules, info, input.lines, input.groupedOutline, problems);
        benchmark::DoNotOptimize(info.vertices.data());
    }
    input.count(state);
}

void finalPasses(benchmark::State &state)
{
    const Later input(state);
    for (auto _ : state) {
        quorvel23::GenerationInfo info = input.folded;
        input.finish(info);
        benchmark::DoNotOptimize(info.vertices.data());
    }
    input.count(state);
}

// Reads the finished sheet directly, so unlike the other later stages no copy of the info is made
// in the loop.
void backEnd(benchmark::State &state)
{
    const Later input(state);
    quorvel::FoldingParameters parameters;
    parameters.thickness = 1.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(quorvel::makeSnapshot(input.finished, parameters, {}));
    input.count(state);
}

// The order of the values must match the state.range() indices that Later reads.
void laterSizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "panels", "curved", "engine", "lod" });
    for (int engine : { 2, 3 })
        for (int lod : { 5, 10 })
            for (int curved : { 0, 1 })
                for (const std::int64_t panels : bench::sizes({ 10, 100, 1000 }))
                    b->Args({ panels, curved, engine, lod });
    b->Unit(benchmark::kMillisecond);
}

// The fourth value means scans here and level of detail in laterSizes. Swapping the two would
// still run: a level of 5 would be read by Input as scans switched on.
void sizes(benchmark::internal::Benchmark *b)
{
    b->ArgNames({ "panels", "curved", "engine", "scans" });
    for (int scans : { 0, 1 })
        for (int engine : { 2, 3 })
            for (int curved : { 0, 1 })
                for (const std::int64_t panels : bench::sizes({ 10, 100, 1000 }))
                    b->Args({ panels, curved, engine, scans });
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// These six build an Input and so need sizes.
BENCHMARK(cutEdges)->Apply(sizes);
BENCHMARK(creaseEdges)->Apply(sizes);
BENCHMARK(overlaps)->Apply(sizes);
BENCHMARK(loops)->Apply(sizes);
BENCHMARK(holes)->Apply(sizes);
BENCHMARK(prepare)->Apply(sizes);
// From here on the benchmarks build a Later and need laterSizes.
BENCHMARK(grouping)->Apply(laterSizes);
BENCHMARK(triangulation)->Apply(laterSizes);
BENCHMARK(foldTree)->Apply(laterSizes);
BENCHMARK(finalPasses)->Apply(laterSizes);
BENCHMARK(backEnd)->Apply(laterSizes);
