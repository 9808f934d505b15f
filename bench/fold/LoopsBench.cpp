// Engine V4 on creased grids of growing size: an outline cut around n x n panels, every panel
// joined to its neighbours by creases, and a window cut in every panel. Measured: the loop
// stages alone, the whole fold into a thick snapshot, and re-posing that snapshot.

#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/findLoops.h"

#include <benchmark/benchmark.h>

namespace {

// A straight line as a cubic whose control points lie on its ends. It stays on the line from a to
// b but is not evenly paced: a quarter of the parameter covers about 0.16 of the length.
quorvel::CubicSegment line(quorvel::Point2 a, quorvel::Point2 b)
{
    return {a, a, b, b};
}

// For n = 4 the sheet is 400 wide, with one outline, 6 creases and 16 windows.
quorvel::DieDrawing creasedGrid(int n)
{
    constexpr double kPanel = 100.0;
    const double size = n * kPanel;
    quorvel::DieDrawing drawing;
    drawing.width = drawing.height = size;
    drawing.cuts.push_back({line({0, 0}, {size, 0}), line({size, 0}, {size, size}),
                            line({size, size}, {0, size}), line({0, size}, {0, 0})});
    // Starts at 1 and stops before n, so no crease lies on the outline, and n = 1 gives none. Each
    // crease runs across the whole sheet and crosses those of the other direction.
    for (int i = 1; i < n; ++i) {
        const double at = i * kPanel;
        drawing.folds.push_back({90.0, "", "", {line({at, 0}, {at, size})}});
        drawing.folds.push_back({90.0, "", "", {line({0, at}, {size, at})}});
    }
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            // The window covers 40 to 60 of its panel's 100 units both ways, clear of the creases.
            // Row 1, column 2 gives x from 240 to 260 and y from 140 to 160.
            const double x = column * kPanel + 40, y = row * kPanel + 40;
            drawing.cuts.push_back({line({x, y}, {x + 20, y}), line({x + 20, y}, {x + 20, y + 20}),
                                    line({x + 20, y + 20}, {x, y + 20}), line({x, y + 20}, {x, y})});
        }
    }
    return drawing;
}

void loopStages(benchmark::State &state)
{
    const quorvel::DieDrawing drawing = creasedGrid(int(state.range(0)));
    for (auto _ : state) {
        quorvel::Problems problems;
        const auto finder = quorvel4::findLoops(drawing, 0.5, problems);
        benchmark::DoNotOptimize(finder->mainOutline());
    }
    // Every cut has four segments and every crease one: for n = 4, 17 * 4 + 6 = 74.
    state.counters["segments"] = double(drawing.cuts.size() * 4 + drawing.folds.size());
}

quorvel::FoldingParameters boardOfOnePoint()
{
    quorvel::FoldingParameters parameters;
    parameters.thickness = 1.0;
    return parameters;
}

void wholeFold(benchmark::State &state)
{
    const auto drawing = std::make_shared<const quorvel::DieDrawing>(creasedGrid(int(state.range(0))));
    for (auto _ : state) {
        // A new engine for each run, so its construction is timed along with the fold.
        const auto engine = quorvel::createEngine(quorvel::V4, drawing, boardOfOnePoint());
        benchmark::DoNotOptimize(engine->snapshot());
    }
    state.counters["panels"] = double(state.range(0) * state.range(0));
}

void repose(benchmark::State &state)
{
    const auto drawing = std::make_shared<const quorvel::DieDrawing>(creasedGrid(int(state.range(0))));
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, boardOfOnePoint());
    // Folded once before the loop, so only the re-posing is timed.
    const std::shared_ptr<const quorvel::Snapshot> snapshot = engine->snapshot();
    std::size_t vertices = 0;
    for (const auto &geometry : snapshot->geometries)
        vertices += geometry->vertices.size();
    for (auto _ : state)
        benchmark::DoNotOptimize(dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 0.5f));
    state.counters["vertices"] = double(vertices);
}

} // namespace

// The argument is the number of panels along a side: 4, 16 and 32 mean 16, 256 and 1024 panels.
BENCHMARK(loopStages)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(wholeFold)->Arg(4)->Arg(10)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(repose)->Arg(4)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
