// Speed of the COLLADA, OBJ, web page and GLB exports of a generated scene, run by hand from a
// Release build: build-release/bench/export_bench
// A square grid of N triangles with a 4096 x 4096 artwork: BM_Export times the exporters
// without the artwork over N = 10k to 1M (they should grow near linearly), in memory and
// saved to a temporary folder as the app does, BM_EncodeArtwork times the PNG encoding of the
// artwork alone, BM_ExportWithArtwork both at 1M triangles.
#include "app/exporter/Collada.h"
#include "app/exporter/ExportFunctions.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/GLB.h"
#include "app/exporter/HTML.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/OBJ.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "bench/common/Meshes.h"
#include "bench/common/Smoke.h"
#include "fold/engine/Snapshot.h"
#include "tests/fold/support/FixedEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

const int kArtworkSide = bench::measuredOr(4096, 512);
const int kLargeScene = bench::measuredOr(1000000, 10000);

QImage artwork()
{
    QImage image(kArtworkSide, kArtworkSide, QImage::Format_RGB32);
    image.fill(QColor(240, 235, 220));
    QPainter painter(&image);
    for (int i = 0; i < 64; ++i)
        painter.fillRect(i * 64, (i * 97) % 4000, 60, 96, QColor::fromHsv(i * 5, 160, 200));
    painter.setPen(QPen(Qt::darkBlue, 3));
    for (int i = 0; i < kArtworkSide; i += 37)
        painter.drawLine(0, i, kArtworkSide - i, kArtworkSide);
    return image;
}

app::exporter::sExportScene sceneOf(int triangles, bool withArtwork)
{
    auto snapshot = std::make_shared<quorvel::Snapshot>();
    snapshot->geometries = { bench::wavedSheet(triangles) };
    app::exporter::sExportScene scene;
    scene.camera.distance = 60;
    scene.maxTextureSize = kArtworkSide;
    app::exporter::sElementCapture element;
    element.name = QStringLiteral("Sheet");
    foldtest::FixedEngine engine(snapshot);
    element.snapshot = std::make_shared<app::model::ElementSnapshot>(engine, 1.0);
    auto material = std::make_shared<app::exporter::sMaterialCapture>();
    if (withArtwork) {
        material->rgbImage = artwork();
        material->rgbImageStore = 1;
    }
    element.materials = { material, material, material };
    scene.elements.push_back(element);
    return scene;
}

// Page faults of this process so far. On a virtual machine the first touch of fresh memory can
// cost more than an export's own work, so the benchmarks report the faults of a round.
double pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

std::shared_ptr<app::exporter::IExporter> exporterFor(int format)
{
    switch (format) {
    case 0:
        return std::make_shared<app::exporter::Collada>();
    case 1:
        return std::make_shared<app::exporter::OBJ>();
    case 2:
        return std::make_shared<app::exporter::HTML>();
    default:
        return std::make_shared<app::exporter::GLB>();
    }
}

const char *const kTargets[]
    = { "/out/scene.dae", "/out/scene.obj", "/out/scene.html", "/out/scene.glb" };

struct QuietLogger : app::exporter::ILogger
{
    void log(const QString &) override { }
};

// The export as the app runs it: the files streamed into a folder and put in place.
void exportToFolder(int format, const app::exporter::sExportScene &scene, const QString &target)
{
    QuietLogger logger;
    app::exporter::FolderFiles files(target);
    exporterFor(format)->exportSceneTo(scene, target, {}, &logger, files);
    files.commit(&logger);
}

void BM_Export(benchmark::State &state)
{
    const int format = int(state.range(0));
    const auto scene = sceneOf(int(state.range(1)), false);
    // One untimed round first: a single timed round of a large scene would mostly measure the
    // allocator's first touch of fresh memory.
    exporterFor(format)->exportScene(scene, kTargets[format], {}, nullptr);
    qint64 bytes = 0;
    const double faults = pageFaults();
    for (auto _ : state) {
        const auto files = exporterFor(format)->exportScene(scene, kTargets[format], {}, nullptr);
        bytes = 0;
        for (const auto &file : files)
            bytes += file.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["triangles"]
        = double(scene.elements[0].snapshot->posedSnapshot()->geometries[0]->indices.size() / 3);
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["faults"]
        = benchmark::Counter(pageFaults() - faults, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
// Formats: 0 COLLADA, 1 OBJ, 2 web page, 3 GLB.
BENCHMARK(BM_Export)
    ->ArgsProduct({ { 0, 1, 2, 3 }, bench::sizes({ 10000, 100000, 1000000 }) })
    ->Unit(benchmark::kMillisecond);

// The same exports written to disk, the files replaced on every round.
void BM_ExportToFiles(benchmark::State &state)
{
    const int format = int(state.range(0));
    const auto scene = sceneOf(int(state.range(1)), false);
    QTemporaryDir folder;
    const QString target = folder.filePath(QString::fromLatin1(kTargets[format]).mid(5));
    exportToFolder(format, scene, target);
    const double faults = pageFaults();
    for (auto _ : state)
        exportToFolder(format, scene, target);
    state.counters["faults"]
        = benchmark::Counter(pageFaults() - faults, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(1));
}
BENCHMARK(BM_ExportToFiles)
    ->ArgsProduct({ { 0, 1, 2, 3 }, bench::sizes({ 10000, 100000, 1000000 }) })
    ->Unit(benchmark::kMillisecond);

void BM_EncodeArtwork(benchmark::State &state)
{
    const QImage image = artwork();
    for (auto _ : state)
        benchmark::DoNotOptimize(app::exporter::encodeImage(image, QStringLiteral("art.png")));
}
BENCHMARK(BM_EncodeArtwork)->Unit(benchmark::kMillisecond);

void BM_ExportWithArtwork(benchmark::State &state)
{
    const int format = int(state.range(0));
    const auto scene = sceneOf(kLargeScene, true);
    exporterFor(format)->exportScene(scene, kTargets[format], {}, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            exporterFor(format)->exportScene(scene, kTargets[format], {}, nullptr));
}
BENCHMARK(BM_ExportWithArtwork)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv); // image encoders and the resources
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
