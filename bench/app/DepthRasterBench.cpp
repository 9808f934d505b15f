// Speed of the 3D PDF's picture on the processor, run by hand from a Release build:
// build-release/bench/depth_raster_bench
// BM_FillSlivers fills N long thin triangles, as the tessellation of a panel's dense wavy
// outline gives them: fanned from one point of an outline of N points across a 2400 x 1300
// picture, each reaching over much of the picture's box. Its time should grow with the pixels
// covered plus N, near linearly, not with N times the picture's box.
#include "app/exporter/DepthRaster.h"
#include "bench/common/Smoke.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QPointF>
#include <QSize>

#include <array>
#include <cmath>
#include <vector>

namespace {

using app::exporter::DepthRaster;

const QSize kPicture(2400, 1300);

// A wavy rectangle's outline of `count` points inside the picture, with a fan of triangles from
// its first point to each of its sides.
std::vector<std::array<DepthRaster::sCorner, 3>> fanOfSlivers(int count)
{
    const double left = 100, top = 100, width = 2200, height = 1100, wave = 12;
    const auto outline = [&](int i) {
        const double t = 4.0 * i / count;
        const int side = int(t) % 4;
        const double along = t - std::floor(t);
        const double ripple = wave * std::sin(along * 80.0 * 3.141592653589793);
        switch (side) {
        case 0:
            return QPointF(left + along * width, top + ripple);
        case 1:
            return QPointF(left + width + ripple, top + along * height);
        case 2:
            return QPointF(left + (1.0 - along) * width, top + height + ripple);
        default:
            return QPointF(left + ripple, top + (1.0 - along) * height);
        }
    };
    std::vector<std::array<DepthRaster::sCorner, 3>> triangles;
    for (int i = 1; i + 1 < count; ++i)
        triangles.push_back({ DepthRaster::sCorner { outline(0), 2.0f, {} },
            DepthRaster::sCorner { outline(i), 2.0f, {} },
            DepthRaster::sCorner { outline(i + 1), 2.0f, {} } });
    return triangles;
}

void BM_FillSlivers(benchmark::State &state)
{
    const auto triangles = fanOfSlivers(int(state.range(0)));
    for (auto _ : state) {
        DepthRaster raster(kPicture, Qt::white);
        for (const auto &corners : triangles)
            raster.fill(corners, nullptr, qRgb(200, 120, 40), 0.8f);
        benchmark::DoNotOptimize(raster.image().constBits());
    }
    state.counters["triangles"] = double(triangles.size());
}
BENCHMARK(BM_FillSlivers)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 1000, 10000, 100000 });
    })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(3));

} // namespace
