// Engine V4 on generated dielines of growing size, laid out like real ones: a grid of panels in
// columns, the panels of a column joined by creases, the columns joined along the first row and
// slit apart above it, and a window cut in every panel (a square, or a circle of four curves).
// Measured: the loop stages alone, the whole fold into a thick snapshot, and re-posing it.
//
// Arguments: panels, curved windows (0 or 1), level of detail in tenths.

#include "bench/common/Dielines.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/findLoops.h"

#include <benchmark/benchmark.h>

namespace {

quorvel::FoldingParameters parameters(const benchmark::State &state)
{
    quorvel::FoldingParameters parameters;
    parameters.lod = double(state.range(2)) / 10.0;
    parameters.thickness = 1.0;
    return parameters;
}

std::shared_ptr<const quorvel::DieDrawing> drawingFor(const benchmark::State &state)
{
    return std::make_shared<const quorvel::DieDrawing>(
        bench::gridDieline(int(state.range(0)), state.range(1) != 0));
}

std::size_t edgeCount(const quorvel::DieDrawing &drawing)
{
    std::size_t edges = drawing.folds.size();
    for (const quorvel::Path &cut : drawing.cuts)
        edges += cut.size();
    return edges;
}

void loopStages(benchmark::State &state)
{
    const auto drawing = drawingFor(state);
    const double lod = parameters(state).lod;
    for (auto _ : state) {
        quorvel::Problems problems;
        const auto finder = quorvel4::findLoops(*drawing, lod, problems);
        benchmark::DoNotOptimize(finder->mainOutline());
    }
    state.counters["segments"] = double(edgeCount(*drawing));
}

void wholeFold(benchmark::State &state)
{
    const auto drawing = drawingFor(state);
    for (auto _ : state) {
        const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters(state));
        benchmark::DoNotOptimize(engine->snapshot());
    }
    state.counters["segments"] = double(edgeCount(*drawing));
}

void repose(benchmark::State &state)
{
    const auto engine = quorvel::createEngine(quorvel::V4, drawingFor(state), parameters(state));
    const std::shared_ptr<const quorvel::Snapshot> snapshot = engine->snapshot();
    std::size_t vertices = 0;
    for (const auto &geometry : snapshot->geometries)
        vertices += geometry->vertices.size();
    float progress = 0.0f;
    for (auto _ : state) {
        progress = progress < 1.0f ? progress + 0.125f : 0.0f;
        benchmark::DoNotOptimize(dielines::transformSnapshot(snapshot, glm::mat4(1.0f), progress));
    }
    state.counters["vertices"] = double(vertices);
}

const std::vector<std::vector<std::int64_t>> kSizes { { 10, 100, 1000 }, { 0, 1 }, { 5, 10 } };

} // namespace

BENCHMARK(loopStages)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFold)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(repose)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
