// The panel triangulation of engine V4 on dense outlines traced with noise, from 100,000 to
// 240,000 cuts: the band cutting alone on the outline of a whole circle, and the hinge step
// (every panel triangulated into the hinge tree) on circles (to 120,000 cuts), squares and
// L-shaped panels folded in two, turned by 13 degrees so that their creases run at a slant. Each
// reports the points of the outline. The growth exponent is log(t(240k) / t(100k)) / log(2.4).
//
// Named step/outline/size, the size being the segment count of the drawing.

#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Rect.h"
#include "fold/quorvel4/findLoops.h"
#include "fold/quorvel4/model3d/buildModel3d.h"
#include "fold/quorvel4/model3d/tessellateInBands.h"
#include "fold/quorvel4/panels/PanelMaker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kLod = 1.0;
constexpr double kTurn = 13.0;

void sizes(benchmark::internal::Benchmark *benchmark)
{
    bench::args(benchmark, { 100000, 150000, 200000, 240000 });
    benchmark->Unit(benchmark::kMillisecond);
}

// Folded, the circle only up to 120,000 cuts, 0.0105 pt apart: with more, its points stand
// within the loop stages' snap distance of 0.01 pt.
void circleSizes(benchmark::internal::Benchmark *benchmark)
{
    bench::args(benchmark, { 100000, 120000 });
    benchmark->Unit(benchmark::kMillisecond);
}

// The outline of a noisy circle, unturned, as the panel triangulation takes it.
void bandCutting(benchmark::State &state)
{
    const quorvel::DieDrawing drawing
        = bench::noisyOutline(bench::Outline::circle, int(state.range(0)), 0.0);
    std::vector<glm::vec2> outline;
    for (const quorvel::Path &cut : drawing.cuts)
        outline.emplace_back(cut.front().start);
    std::vector<glm::vec2> points;
    std::vector<std::uint32_t> triangles;
    for (auto _ : state) {
        dielines::tessellateInBands({ outline }, {}, points, triangles);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["points"] = double(outline.size());
}

// The hinge step alone: the loops and panels are made again for each pass, outside the timing.
void hingeStep(benchmark::State &state, bench::Outline outline)
{
    const quorvel::DieDrawing drawing = bench::noisyOutline(outline, int(state.range(0)), kTurn);
    for (auto _ : state) {
        state.PauseTiming();
        quorvel::Problems problems;
        const auto loopFinder = quorvel4::findLoops(drawing, kLod, problems);
        dielines::Rect canvas;
        canvas.max = { float(drawing.width), float(drawing.height) };
        const auto dieline = std::make_shared<dielines::Dieline>(canvas);
        quorvel4::PanelMaker panelMaker(loopFinder.get(), &problems, dieline);
        panelMaker.makePanels(loopFinder->mainOutline());
        dieline->fixOrientation();
        state.ResumeTiming();
        benchmark::DoNotOptimize(dielines::buildModel3d(dieline));
    }
    state.counters["points"] = double(drawing.cuts.size());
}

const bool kRegistered = [] {
    benchmark::RegisterBenchmark("bandCutting/noisyCircle", bandCutting)->Apply(sizes);
    const std::pair<const char *, bench::Outline> outlines[]
        = { { "noisyCircle", bench::Outline::circle }, { "noisySquare", bench::Outline::square },
              { "noisyLShape", bench::Outline::lShape } };
    for (const auto &[name, outline] : outlines) {
        benchmark::RegisterBenchmark((std::string("hingeStep/") + name).c_str(), hingeStep, outline)
            ->Apply(outline == bench::Outline::circle ? circleSizes : sizes)
            ->Iterations(bench::iterations(1));
    }
    return true;
}();

} // namespace
