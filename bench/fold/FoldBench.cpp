// Engine V4 on generated dielines of growing size, laid out like real ones: a grid of panels in
// columns, the panels of a column joined by creases, the columns joined along the first row and
// slit apart above it, and a window cut in every panel (a square, or a circle of four curves).
// Measured: the loop stages alone, the whole fold into a thick snapshot, and re-posing it.
//
// Arguments: panels, curved windows (0 or 1), level of detail in tenths.

#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/findLoops.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr double kPanel = 100.0;
constexpr double kCircle = 0.5522847498; // control distance of a quarter circle, per radius

quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b) { return { a, a, b, b }; }

quorvel::Path squareWindow(double cx, double cy)
{
    const double r = 10.0;
    return { line({ cx - r, cy - r }, { cx + r, cy - r }),
        line({ cx + r, cy - r }, { cx + r, cy + r }), line({ cx + r, cy + r }, { cx - r, cy + r }),
        line({ cx - r, cy + r }, { cx - r, cy - r }) };
}

quorvel::Path roundWindow(double cx, double cy)
{
    const double r = 10.0, k = kCircle * r;
    return { { { cx + r, cy }, { cx + r, cy + k }, { cx + k, cy + r }, { cx, cy + r } },
        { { cx, cy + r }, { cx - k, cy + r }, { cx - r, cy + k }, { cx - r, cy } },
        { { cx - r, cy }, { cx - r, cy - k }, { cx - k, cy - r }, { cx, cy - r } },
        { { cx, cy - r }, { cx + k, cy - r }, { cx + r, cy - k }, { cx + r, cy } } };
}

quorvel::Fold crease(quorvel::Point2 a, quorvel::Point2 b)
{
    return { 90.0, "", "", { line(a, b) } };
}

quorvel::DieDrawing generatedDieline(int panels, bool curved)
{
    int columns = int(std::ceil(std::sqrt(double(panels))));
    while (panels % columns != 0)
        ++columns;
    const int rows = panels / columns;
    const double width = columns * kPanel, height = rows * kPanel;

    quorvel::DieDrawing drawing;
    drawing.width = width;
    drawing.height = height;
    // The outline, one segment per panel side.
    for (int c = 0; c < columns; ++c) {
        drawing.cuts.push_back({ line({ c * kPanel, 0 }, { (c + 1) * kPanel, 0 }) });
        drawing.cuts.push_back({ line({ (c + 1) * kPanel, height }, { c * kPanel, height }) });
    }
    for (int r = 0; r < rows; ++r) {
        drawing.cuts.push_back({ line({ width, r * kPanel }, { width, (r + 1) * kPanel }) });
        drawing.cuts.push_back({ line({ 0, (r + 1) * kPanel }, { 0, r * kPanel }) });
    }
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const double x = c * kPanel, y = r * kPanel;
            if (r > 0)
                drawing.folds.push_back(crease({ x, y }, { x + kPanel, y }));
            if (c > 0 && r == 0)
                drawing.folds.push_back(crease({ x, y }, { x, y + kPanel }));
            else if (c > 0)
                drawing.cuts.push_back({ line({ x, y }, { x, y + kPanel }) });
            const double cx = x + kPanel / 2, cy = y + kPanel / 2;
            drawing.cuts.push_back(curved ? roundWindow(cx, cy) : squareWindow(cx, cy));
        }
    }
    return drawing;
}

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
        generatedDieline(int(state.range(0)), state.range(1) != 0));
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
