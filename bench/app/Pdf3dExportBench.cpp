// Speed of the U3D and 3D PDF exports of a generated scene, run by hand from a Release build
// that builds only this program: build-release/bench/pdf3d_export_bench
// A waved sheet of N triangles with an 8192 x 8192 artwork, cut into 9 x 9 texture tiles:
// BM_SplitMesh times the splitting alone over N = 125k to 1M (it should grow near linearly),
// BM_EncodeTiles the tile pictures' PNG encoding alone, BM_WriteStream the U3D stream of the
// split meshes, and BM_Export the whole U3D and PDF exports at 1M triangles.
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/PDF.h"
#include "app/exporter/U3D.h"
#include "app/exporter/pdf3d/SplitByUV.h"
#include "app/exporter/pdf3d/ThreadPool.h"
#include "app/exporter/pdf3d/U3dFormat.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "bench/common/Meshes.h"
#include "bench/common/Smoke.h"
#include "fold/engine/Snapshot.h"
#include "tests/fold/support/FixedEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

namespace {

// Picture side in pixels. With the side at 8192 the tile loops in BM_EncodeTiles give 9 x 9 = 81
// rectangles, with 2048 they give 3 x 3 = 9.
const int kArtworkSide = bench::measuredOr(8192, 2048);
constexpr int kTileSize = 1024;
const int kLargeScene = bench::measuredOr(1000000, 10000);

// Painted on the first call and kept for the process. Both users call it ahead of their timed
// loops, so the painting stays out of the figures.
const QImage &artwork()
{
    static const QImage image = [] {
        QImage art(kArtworkSide, kArtworkSide, QImage::Format_RGB32);
        art.fill(QColor(240, 235, 220));
        QPainter painter(&art);
        // The modulo keeps each bar's full 192 rows inside the picture, and the hue wraps below
        // 360, the limit of fromHsv: i = 127 gives 381, so 21. With a side of 2048 the bars from i
        // = 32 on start past the right edge and are clipped.
        for (int i = 0; i < 128; ++i)
            painter.fillRect(i * 64, (i * 197) % (kArtworkSide - 192), 60, 192,
                QColor::fromHsv((i * 3) % 360, 160, 200));
        painter.setPen(QPen(Qt::darkBlue, 5));
        for (int i = 0; i < kArtworkSide; i += 61)
            painter.drawLine(0, i, kArtworkSide - i, kArtworkSide);
        return art;
    }();
    return image;
}

// The sheet as one tile whose rectangle is the whole artwork, the undivided input that SplitMesh
// cuts up.
SplitByUV::Tile sourceTile(int triangles)
{
    const auto g = bench::wavedSheet(triangles);
    SplitByUV::Tile tile;
    for (const auto &v : g->vertices)
        tile.vertices.push_back({ v.position, v.normal, v.uv });
    tile.indices = g->indices;
    tile.rect = QRect(0, 0, kArtworkSide, kArtworkSide);
    return tile;
}

app::exporter::sExportScene sceneOf(int triangles)
{
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    snapshot->geometries = { bench::wavedSheet(triangles) };
    app::exporter::sExportScene scene;
    scene.camera.distance = 60;
    app::exporter::sElementCapture element;
    element.name = QStringLiteral("Sheet");
    foldtest::FixedEngine engine(snapshot);
    element.snapshot = std::make_shared<app::model::ElementSnapshot>(engine, 1.0);
    auto material = std::make_shared<app::exporter::sMaterialCapture>();
    material->rgbImage = artwork();
    material->rgbImageStore = 1;
    // One material fills the three entries, so they share a single capture of the artwork.
    element.materials = { material, material, material };
    scene.elements.push_back(element);
    return scene;
}

void BM_SplitMesh(benchmark::State &state)
{
    const auto source = sourceTile(int(state.range(0)));
    std::vector<SplitByUV::Tile> tiles;
    for (auto _ : state) {
        SplitByUV::SplitMesh(tiles, source, kTileSize);
        benchmark::DoNotOptimize(tiles.data());
    }
    // Counted from the index triples left by the split. Comparing the sum with N shows how many
    // triangles the cutting added.
    size_t triangles = 0;
    for (const auto &tile : tiles)
        triangles += tile.indices.size() / 3;
    state.counters["tiles"] = double(tiles.size());
    state.counters["tile triangles"] = double(triangles);
    // The N against which Complexity(oN) fits the times; without it the linear fit has no size to
    // work with.
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitMesh)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 125000, 250000, 500000, 1000000 });
    })
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// The exporter's encoding step: every tile's rectangle cut out and saved as PNG in parallel.
void BM_EncodeTiles(benchmark::State &state)
{
    const QImage &image = artwork();
    std::vector<QRect> rects;
    // The step of 1012 is 12 less than the tile, so neighbours overlap by 12 pixels: columns -6 to
    // 1017, then 1006 to 2029. Rectangles reaching past the picture keep their full size, as
    // QImage::copy fills the outside part with zero pixels.
    for (int y = -6; y < kArtworkSide - 6; y += kTileSize - 12)
        for (int x = -6; x < kArtworkSide - 6; x += kTileSize - 12)
            rects.emplace_back(x, y, kTileSize, kTileSize);
    // Sized before the loop so that each task writes only its own element and needs no lock.
    std::vector<QByteArray> encoded(rects.size());
    for (auto _ : state) {
        // Made anew each round, so starting and ending the pool counts in the time.
        SplitByUV::thread_pool pool;
        pool.parallelize_loop(0, rects.size(), [&](int i) {
            encoded[size_t(i)]
                = app::exporter::encodeImage(image.copy(rects[size_t(i)]), "tile.png");
        });
    }
    double bytes = 0;
    for (const auto &e : encoded)
        bytes += double(e.size());
    state.counters["tiles"] = double(rects.size());
    state.counters["MB"] = bytes / 1e6;
}
// Wall time, because the main thread's CPU time would leave out the encoding done on the pool's
// threads.
BENCHMARK(BM_EncodeTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteStream(benchmark::State &state)
{
    std::vector<SplitByUV::Tile> tiles;
    // Splitting and filling the writer happen before timing starts, leaving save() alone in the
    // loop.
    SplitByUV::SplitMesh(tiles, sourceTile(int(state.range(0))), kTileSize);
    pdf3d::u3dformat writer;
    for (size_t i = 0; i < tiles.size(); ++i) {
        pdf3d::mesh mesh;
        // The index gives each mesh and node its own name, while all of them refer to one shader
        // name.
        mesh.name = "Model " + std::to_string(i);
        mesh.node_name = "Node " + std::to_string(i);
        mesh.shader_name = "Shader";
        mesh.vertices = tiles[i].vertices;
        mesh.indices = tiles[i].indices;
        writer.meshes.push_back(std::move(mesh));
    }
    size_t bytes = 0;
    for (auto _ : state)
        bytes = writer.save().size();
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteStream)->Arg(kLargeScene)->Unit(benchmark::kMillisecond);

// 0: U3D, 1: 3D PDF.
void BM_Export(benchmark::State &state)
{
    // Built once outside the loop, so neither the mesh nor the artwork is part of the export's
    // time.
    const auto scene = sceneOf(kLargeScene);
    qint64 bytes = 0;
    for (auto _ : state) {
        const auto files = state.range(0) == 0
            ? app::exporter::U3D().exportScene(scene, "/out/scene.u3d", {}, nullptr)
            : app::exporter::PDF().exportScene(scene, "/out/scene.pdf", {}, nullptr);
        // Only the first file's size is reported, and first() needs a list that is not empty.
        bytes = files.first().size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_Export)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // image encoders
    // Takes the benchmark flags out of argv and applies them, so it has to come before the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
