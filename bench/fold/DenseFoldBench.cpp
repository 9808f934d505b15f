// Engine V4 step by step on families of dense drawings, each from about 1,000 to 100,000
// segments: one panel whose outline is that many short cuts in a fixed 800 pt square and in a
// square growing with them (8 pt cuts), the fixed square with its points strayed off the sides as
// tracing tools write them, grids of panels with round windows, a panel with many
// square holes, and a circle flattened into fine pieces; and, from 100,000 to 240,000 cuts, a
// 400 pt circle of one-segment cuts, plain and with its points strayed, whose points come closer
// together than the engine's snapping distance from 130,000; from 400 to 80,000 cuts, a
// 4000 x 400 pt comb of a quarter as many teeth, 40 or 2 pt deep, creased along below them, as
// drawn and turned 13 degrees; all but the grids folded in two by a crease. And the square of
// 20,000 cuts folded by 10 to 1,000 creases fanning out from one corner (the size is the
// creases), and 240 such creases over squares of 4,000 to 80,000 cuts. From 1,000 to 40,000
// cuts, a star of half as many spikes 100 pt long round a core 3,400 pt across, creased between
// two opposite inner corners or not, as drawn and turned 13 degrees. From 1,000 to 50,000
// notches, the 800 pt square with as many short slanted cuts side by side over 780 pt of its
// lower side. From 1,000 to 100,000 cuts, a disc of 400 pt radius crimped by a quarter as many
// teeth 40 pt deep round its rim, creased along a diameter, as drawn and turned 13 degrees. From
// 4,000 to 160,000 cuts, the square of that many cuts creased across its middle and along its
// lower side, within one cut's length of it all the way, as drawn and turned 13 degrees; and the
// fan of 240 creases over a square of that many cuts with that crease too (to 80,000 cuts). The
// steps: the size limits, the loop stages, the panels (with anchors and the
// orientation fix), the hinge tree with the panel triangulation, and the thick animated
// snapshot; then the whole fold. Each reports the drawing's segments and the C++ heap its step
// needed at most (peakMB) and allocated (allocations) in one run. The growth exponent of a step
// is log(t(100k) / t(1k)) / log(100) of the times at the first and last size (for the circles,
// log(t(240k) / t(100k)) / log(2.4)).
//
// Named step/family/size, the size being the segment count the drawing aims at.

#include "bench/common/Dielines.h"
#include "bench/common/HeapMeter.h"
#include "bench/common/Smoke.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/Snapshot.h"
#include "fold/limits/drawingLimits.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Rect.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/findLoops.h"
#include "fold/quorvel4/mesh/prepareThickAnimatedSnapshot.h"
#include "fold/quorvel4/model3d/Model.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kLod = 1.0;

// The families, by the first argument.
enum Family : std::int64_t {
    kFixedSquare,
    kGrowingSquare,
    kGrid,
    kHoles,
    kArcs,
    kNoisySquare,
    kCircle,
    kNoisyCircle,
    kComb,
    kShallowComb,
    kTurnedComb,
    kTurnedShallowComb,
    kFan,
    kFanOverManyCuts,
    kStar,
    kBareStar,
    kTurnedStar,
    kTurnedBareStar,
    kNotches,
    kDisc,
    kTurnedDisc,
    kSideCrease,
    kTurnedSideCrease,
    kFanAlongSide,
};

// A crease along a side of many cuts: the square of that many cuts with its crease across the
// middle and one along its lower side, as drawn and turned 13 degrees, and the fan of 240 creases
// over a square of that many cuts with the crease along its lower side.
quorvel::DieDrawing creaseAlongSideDrawing(Family family, int size)
{
    if (family == kFanAlongSide)
        return bench::creaseFanAlongSide(240, size);
    return bench::squareCreasedAlongSide(size, family == kTurnedSideCrease ? 13.0 : 0.0);
}

quorvel::DieDrawing drawingFor(Family family, const benchmark::State &state)
{
    const int size = int(state.range(0));
    switch (family) {
    case kFixedSquare:
        return bench::creasedSquare(size, false);
    case kGrowingSquare:
        return bench::creasedSquare(size, true);
    case kGrid:
        // Some 80 segments a panel once the windows are flattened.
        return bench::gridDieline(std::max(size / 80, 1), true);
    case kHoles:
        return bench::holedSquare(size / 4);
    case kArcs:
        return bench::creasedCircle(size);
    case kNoisySquare:
        return bench::noisySquare(size);
    case kCircle:
        return bench::cutCircle(size, false);
    case kNoisyCircle:
        return bench::cutCircle(size, true);
    case kComb:
        return bench::creasedComb(size / 4, 40.0, 0.0);
    case kShallowComb:
        return bench::creasedComb(size / 4, 2.0, 0.0);
    case kTurnedComb:
        return bench::creasedComb(size / 4, 40.0, 13.0);
    case kTurnedShallowComb:
        return bench::creasedComb(size / 4, 2.0, 13.0);
    case kStar:
        return bench::star(size / 2, 0.0, true);
    case kBareStar:
        return bench::star(size / 2, 0.0, false);
    case kTurnedStar:
        return bench::star(size / 2, 13.0, true);
    case kTurnedBareStar:
        return bench::star(size / 2, 13.0, false);
    case kNotches:
        return bench::notchedSquare(size);
    case kDisc:
        return bench::crimpedDisc(size / 4, 40.0, 0.0);
    case kTurnedDisc:
        return bench::crimpedDisc(size / 4, 40.0, 13.0);
    case kSideCrease:
    case kTurnedSideCrease:
    case kFanAlongSide:
        return creaseAlongSideDrawing(family, size);
    case kFan:
        // A smoke run folds a square of few cuts.
        return bench::creaseFan(size, bench::measuredOr(20000, 2000));
    default:
        return bench::creaseFan(240, size);
    }
}

quorvel::FoldingParameters parameters()
{
    quorvel::FoldingParameters parameters;
    parameters.lod = kLod;
    parameters.thickness = 1.0;
    return parameters;
}

// One run of the steps up to the one measured, kept for the next.
struct Steps
{
    explicit Steps(const quorvel::DieDrawing &folded)
        : drawing(folded)
    { }

    void loops() { loopFinder = quorvel4::findLoops(drawing, kLod, problems); }

    void panels()
    {
        const float width = float(drawing.width), height = float(drawing.height);
        dielines::Rect canvas;
        canvas.min = { std::min(0.0f, width), std::min(0.0f, height) };
        canvas.max = { std::max(0.0f, width), std::max(0.0f, height) };
        dieline = std::make_shared<dielines::Dieline>(canvas);
        panelMaker = std::make_shared<quorvel4::PanelMaker>(loopFinder.get(), &problems, dieline);
        panelMaker->makePanels(loopFinder->mainOutline());
        panelMaker->applyAnchors(drawing, problems);
        dieline->fixOrientation();
    }

    void hingeTree() { model = dielines::buildModel3d(dieline); }

    const quorvel::DieDrawing &drawing;
    quorvel::Problems problems;
    std::shared_ptr<quorvel4::LoopFinder> loopFinder;
    std::shared_ptr<dielines::Dieline> dieline;
    std::shared_ptr<quorvel4::PanelMaker> panelMaker;
    std::shared_ptr<dielines::model3d::Model> model;
};

enum Step {
    kLimits,
    kLoops,
    kPanels,
    kHingeTree,
    kSnapshot,
};

// The step, timed alone: the steps before it run again for each pass, outside the timing.
void measureStep(benchmark::State &state, Family family, Step step)
{
    const quorvel::DieDrawing drawing = drawingFor(family, state);
    bench::HeapCounts heap;
    for (auto _ : state) {
        state.PauseTiming();
        auto steps = std::make_unique<Steps>(drawing);
        if (step > kLoops)
            steps->loops();
        if (step > kPanels)
            steps->panels();
        if (step > kHingeTree)
            steps->hingeTree();
        const bench::HeapMeter meter;
        state.ResumeTiming();
        switch (step) {
        case kLimits:
            benchmark::DoNotOptimize(quorvel::checkDrawingLimits(drawing, kLod));
            break;
        case kLoops:
            steps->loops();
            break;
        case kPanels:
            steps->panels();
            break;
        case kHingeTree:
            steps->hingeTree();
            break;
        case kSnapshot:
            benchmark::DoNotOptimize(
                dielines::prepareThickAnimatedSnapshot(steps->model, steps->problems, parameters())
                    .snapshot);
            break;
        }
        state.PauseTiming();
        heap = meter.counts();
        if (step != kLimits && !steps->loopFinder->mainOutline())
            state.SkipWithError("no main outline");
        steps.reset();
        state.ResumeTiming();
    }
    state.counters["segments"] = double(quorvel::measureDrawing(drawing, kLod).flattenedEdges);
    state.counters["peakMB"] = double(heap.peakBytes) / (1 << 20);
    state.counters["allocations"] = double(heap.allocations);
}

void wholeFold(benchmark::State &state, Family family)
{
    const auto drawing = std::make_shared<const quorvel::DieDrawing>(drawingFor(family, state));
    bench::HeapCounts heap;
    std::size_t problems = 0;
    for (auto _ : state) {
        const bench::HeapMeter meter;
        const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters());
        const auto snapshot = engine->snapshot();
        problems = 0;
        for (const auto &problem : snapshot->problems)
            problems += problem->code != 0 ? 1 : 0;
        benchmark::DoNotOptimize(snapshot);
        heap = meter.counts();
    }
    state.counters["segments"] = double(quorvel::measureDrawing(*drawing, kLod).flattenedEdges);
    state.counters["problems"] = double(problems);
    state.counters["peakMB"] = double(heap.peakBytes) / (1 << 20);
    state.counters["allocations"] = double(heap.allocations);
}

const char *const kStepNames[] = { "limits", "loops", "panels", "hingeTree", "snapshot" };
const char *const kFamilyNames[]
    = { "fixedSquare", "growingSquare", "grid", "holes", "arcs", "noisySquare", "circle",
          "noisyCircle", "comb", "shallowComb", "turnedComb", "turnedShallowComb", "fan",
          "fanOverManyCuts", "star", "bareStar", "turnedStar", "turnedBareStar", "notches", "disc",
          "turnedDisc", "sideCrease", "turnedSideCrease", "fanAlongSide" };

void sizes(benchmark::internal::Benchmark *benchmark)
{
    bench::args(benchmark, { 1000, 10000, 100000 });
    benchmark->Unit(benchmark::kMillisecond);
}

// The circles from below to past the count at which their points come closer than the engine's
// snapping distance, up to near the limit of edges.
void circleSizes(benchmark::internal::Benchmark *benchmark)
{
    bench::args(benchmark, { 100000, 130000, 150000, 200000, 240000 });
    benchmark->Unit(benchmark::kMillisecond);
}

void sizesFor(Family family, benchmark::internal::Benchmark *benchmark)
{
    if (family == kCircle || family == kNoisyCircle)
        circleSizes(benchmark);
    else if (family == kFan)
        bench::args(benchmark, { 10, 100, 200, 300, 500, 700, 800, 900, 950, 1000 });
    else if (family == kFanOverManyCuts)
        bench::args(benchmark, { 4000, 20000, 40000, 80000 });
    else if (family == kNotches)
        bench::args(benchmark, { 1000, 10000, 50000 });
    else if (family == kFanAlongSide)
        bench::args(benchmark, { 4000, 20000, 40000, 80000 });
    else if (family >= kSideCrease)
        bench::args(benchmark, { 4000, 20000, 40000, 80000, 160000 });
    else if (family >= kDisc)
        bench::args(benchmark, { 1000, 10000, 40000, 80000, 100000 });
    else if (family >= kStar)
        bench::args(benchmark, { 1000, 10000, 20000, 40000 });
    else if (family >= kComb)
        bench::args(benchmark, { 400, 4000, 10000, 20000, 40000, 80000 });
    else
        sizes(benchmark);
    benchmark->Unit(benchmark::kMillisecond);
}

// "step/family/size" for every step and family, then "wholeFold/family/size".
const bool kRegistered = [] {
    for (int step = kLimits; step <= kSnapshot; ++step) {
        for (int family = kFixedSquare; family <= kFanAlongSide; ++family) {
            const std::string name = std::string(kStepNames[step]) + "/" + kFamilyNames[family];
            sizesFor(Family(family),
                benchmark::RegisterBenchmark(
                    name.c_str(), measureStep, Family(family), Step(step)));
        }
    }
    for (int family = kFixedSquare; family <= kFanAlongSide; ++family) {
        const std::string name = std::string("wholeFold/") + kFamilyNames[family];
        sizesFor(
            Family(family), benchmark::RegisterBenchmark(name.c_str(), wholeFold, Family(family)));
    }
    return true;
}();

} // namespace
