// Engine V4 on generated dielines of growing size, laid out like real ones: a grid of panels in
// columns, the panels of a column joined by creases, the columns joined along the first row and
// slit apart above it, and a window cut in every panel (a square, or a circle of four curves).
// Measured: the loop stages alone, the whole fold into a thick snapshot, and re-posing it; the
// whole folds of engines V1, V2 and V3 beside it (V1 has no level of detail) and the earlier
// engines' mesh back end alone on V1's folded sheet, with the problems each run reports. The
// stages of V2 and V3 are in EarlierStepsBench.
//
// Arguments: panels, curved windows (0 or 1), level of detail in tenths.

#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/earlier/finishGeometry.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel1/Quorvel1.h"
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

void foldWith(benchmark::State &state, quorvel::QuorvelVersion version)
{
    const auto drawing = drawingFor(state);
    std::size_t problems = 0;
    for (auto _ : state) {
        const auto engine = quorvel::createEngine(version, drawing, parameters(state));
        const auto snapshot = engine->snapshot();
        problems = 0;
        for (const auto &problem : snapshot->problems)
            problems += problem->code != 0 ? 1 : 0;
        benchmark::DoNotOptimize(snapshot);
    }
    state.counters["segments"] = double(edgeCount(*drawing));
    state.counters["problems"] = double(problems);
}

void wholeFold(benchmark::State &state) { foldWith(state, quorvel::V4); }

void wholeFoldV1(benchmark::State &state) { foldWith(state, quorvel::V1); }

void wholeFoldV2(benchmark::State &state) { foldWith(state, quorvel::V2); }

void wholeFoldV3(benchmark::State &state) { foldWith(state, quorvel::V3); }

// Thickness, band and bends of V1's folded sheet, in points.
void finishGeometry(benchmark::State &state)
{
    quorvel1::GenerationInfo info;
    const int status = quorvel1::fold(*drawingFor(state), info);
    for (quorvel::sVertex &vertex : info.vertices)
        vertex.position *= quorvel1::kCmToPoint;
    std::size_t bandVertices = 0;
    for (auto _ : state) {
        quorvel::sMesh front, back, band;
        quorvel::finishGeometry(front, back, band, info, quorvel::Off, 1.0f);
        bandVertices = band.vertices.size();
        benchmark::DoNotOptimize(band.vertices.data());
    }
    state.counters["status"] = double(status);
    state.counters["triangles"] = double(info.indices.size() / 3);
    state.counters["bandVertices"] = double(bandVertices);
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

const std::vector<std::vector<std::int64_t>> kSizes { bench::sizes({ 10, 100, 1000 }), { 0, 1 },
    { 5, 10 } };
const std::vector<std::vector<std::int64_t>> kV1Sizes { bench::sizes({ 10, 100, 1000 }), { 0, 1 },
    { 5 } };

} // namespace

BENCHMARK(loopStages)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFold)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(repose)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFoldV1)->ArgsProduct(kV1Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFoldV2)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFoldV3)->ArgsProduct(kSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(finishGeometry)->ArgsProduct(kV1Sizes)->Unit(benchmark::kMillisecond);
