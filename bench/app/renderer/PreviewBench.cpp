// Speed of getting preview content onto the GPU on the machine's OpenGL driver, run by hand on a
// display (headless: under xvfb-run with Mesa's llvmpipe):
//     MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/preview_bench
// - a 4096 x 4096 artwork from its image object to a complete texture: the loader pool's time,
//   the render thread's time per step (one step a frame, a frame whenever one is asked for)
//   and the frames it takes;
// - GPU meshes of the folded pizza box sample and of a million triangles;
// - screen-space lines of 100,000 segments, made and drawn.
#include "app/common/MessageDispatcher.h"
#include "app/renderer/core/binder.h"
#include "app/renderer/core/glmMetaTypes.h"
#include "app/renderer/gl/GLLines3D.h"
#include "app/renderer/gl/GLTexture2D.h"
#include "app/renderer/gl/GLTextureLoader.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "bench/common/Smoke.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include "bench/app/renderer/GLBenchContext.h"
#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/app/renderer/support/TestPipeline.h"
#include "tests/fold/support/Drawings.h"

#include <benchmark/benchmark.h>

#include <QThread>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <numeric>
#include <vector>

using namespace app::renderer;

namespace {

using Clock = std::chrono::steady_clock;

gl::GLBackend &backend() { return *qv::bench::glContext().backend(); }

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of the calling thread: a step's own cost, whatever else runs on the machine.
double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A 4096 x 4096 artwork: smooth gradients with fine stripes, so the PNG is neither trivial
// nor noise.
QImage artwork()
{
    QImage image(4096, 4096, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x / 16, y / 16, ((x + y) / 8) % 2 ? 200 : 40);
    }
    return image;
}

void BM_TextureFromImageObject(benchmark::State &state)
{
    toolbox::qt::model::Document document(std::make_shared<toolbox::qt::model::detached::vh>(), {});
    const auto image = std::make_shared<toolbox::qt::model::ImageObject>(&document, artwork());
    image->compact(); // every run decodes the PNG bytes, as a freshly opened document does
    const auto loader = std::dynamic_pointer_cast<gl::GLTextureLoader>(backend().textureLoader());
    // A frame runs when one is asked for, as in the preview: by the loader when the image is
    // prepared, by the backend when a step leaves more for later, by the upload thread when its
    // texture is there.
    std::atomic<bool> prepared { false };
    std::atomic<bool> frameAsked { false };
    QObject context;
    MessageDispatcher::instance()->registerListener(&context, Quorvel::kPreviewUdate,
        [&](MessageDispatcher::SenderPtr sender, const QVariant &) {
            if (sender == static_cast<void *>(loader.get()))
                prepared = true;
            frameAsked = true;
        });

    double poolMs = 0.0;
    std::vector<double> stepMs;
    double longestStepCpuMs = 0.0;
    for (auto _ : state) {
        const TexturePtr texture = loader->createTexture();
        prepared = false;
        const Clock::time_point start = Clock::now();
        loader->load(texture, image);
        while (!prepared)
            QThread::yieldCurrentThread();
        poolMs += millisecondsSince(start);
        const auto gl = std::dynamic_pointer_cast<gl::GLTexture2D>(texture);
        while (gl->loadStage() != gl::GLTexture2D::eLoadStage::Complete) {
            while (!frameAsked.exchange(false))
                QThread::yieldCurrentThread();
            const Clock::time_point frame = Clock::now();
            const double cpu = threadMilliseconds();
            backend().processPendingWork();
            backend().finish();
            longestStepCpuMs = std::max(longestStepCpuMs, threadMilliseconds() - cpu);
            stepMs.push_back(millisecondsSince(frame));
        }
    }
    const double runs = double(state.iterations());
    state.counters["pool_ms"] = poolMs / runs;
    state.counters["frames"] = double(stepMs.size()) / runs;
    state.counters["step_ms_mean"]
        = std::accumulate(stepMs.begin(), stepMs.end(), 0.0) / double(stepMs.size());
    std::sort(stepMs.begin(), stepMs.end());
    state.counters["step_ms_median"] = stepMs[stepMs.size() / 2];
    state.counters["step_ms_max"] = stepMs.back();
    // The longest step's own cost, which a loaded machine does not stretch.
    state.counters["step_cpu_ms_max"] = longestStepCpuMs;
}
BENCHMARK(BM_TextureFromImageObject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench::iterations(5))
    ->UseRealTime();

void BM_CreateMeshFoldedPizzaBox(benchmark::State &state)
{
    auto drawing = std::make_shared<const quorvel::DieDrawing>(
        foldtest::loadLayout(":/samples/30x30 Pizza Box.json"));
    quorvel::FoldingParameters parameters;
    parameters.thickness = 4.535;
    const auto engine = quorvel::createEngine(quorvel::V4, drawing, parameters);
    const std::shared_ptr<const quorvel::Snapshot> snapshot = engine->snapshot();
    const auto folded = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), 1.0f);
    std::vector<MeshDataConstPtr> meshes;
    size_t triangles = 0;
    for (const auto &geometry : folded->geometries) {
        meshes.push_back(qv::test::TestMeshData::fromGeometry(*geometry));
        triangles += geometry->indices.size() / 3;
    }
    for (auto _ : state) {
        for (const MeshDataConstPtr &mesh : meshes)
            benchmark::DoNotOptimize(backend().createMesh(mesh));
        backend().finish();
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_CreateMeshFoldedPizzaBox)->Unit(benchmark::kMicrosecond);

// A grid of 1000 x 500 squares, two triangles each.
std::shared_ptr<qv::test::TestMeshData> millionTriangles()
{
    constexpr int columns = 1000, rows = 500;
    std::vector<quorvel::Vertex> vertices;
    vertices.reserve(size_t(columns + 1) * (rows + 1));
    for (int y = 0; y <= rows; ++y) {
        for (int x = 0; x <= columns; ++x)
            vertices.push_back({ glm::vec3(float(x), float(y), 0.0f), glm::vec3(0, 0, 1),
                glm::vec2(float(x) / columns, float(y) / rows) });
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(size_t(columns) * rows * 6);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const auto corner = std::uint32_t(y * (columns + 1) + x);
            const auto above = corner + std::uint32_t(columns + 1);
            for (const std::uint32_t index :
                { corner, above + 1, corner + 1, corner, above, above + 1 })
                indices.push_back(index);
        }
    }
    return std::make_shared<qv::test::TestMeshData>(std::move(vertices), std::move(indices));
}

void BM_CreateMeshMillionTriangles(benchmark::State &state)
{
    const auto mesh = millionTriangles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(backend().createMesh(mesh));
        backend().finish();
    }
    state.counters["triangles"] = double(mesh->indices().size() / 3);
}
BENCHMARK(BM_CreateMeshMillionTriangles)->Unit(benchmark::kMillisecond);

// 100,000 separate segments scattered over the view.
std::vector<glm::vec3> segmentPoints()
{
    std::vector<glm::vec3> points;
    points.reserve(200000);
    for (int i = 0; i < 100000; ++i) {
        const float x = float(i % 400) / 200.0f - 1.0f;
        const float y = float(i / 400) / 125.0f - 1.0f;
        points.emplace_back(x, y, 0.0f);
        points.emplace_back(x + 0.004f, y + 0.006f, 0.0f);
    }
    return points;
}

// The quads alone, on the CPU.
void BM_Lines100kSegmentsGeometry(benchmark::State &state)
{
    const std::vector<glm::vec3> points = segmentPoints();
    for (auto _ : state)
        benchmark::DoNotOptimize(gl::GLLines3D::buildGeometry(points, eLineTopology::Segments));
}
BENCHMARK(BM_Lines100kSegmentsGeometry)->Unit(benchmark::kMillisecond);

void BM_Lines100kSegmentsMake(benchmark::State &state)
{
    const std::vector<glm::vec3> points = segmentPoints();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            backend().createLines(points, eLineTopology::Segments, eLineRenderer::Quads));
        backend().finish();
    }
}
BENCHMARK(BM_Lines100kSegmentsMake)->Unit(benchmark::kMillisecond);

void BM_Lines100kSegmentsDraw(benchmark::State &state)
{
    const Lines3DPtr lines
        = backend().createLines(segmentPoints(), eLineTopology::Segments, eLineRenderer::Quads);
    lines->setWidth(3.0f);
    const auto pipeline = std::make_shared<qv::test::TestPipeline>(backend());
    auto params = std::make_shared<sRenderingParams>();
    params->renderer = pipeline;
    params->backend = qv::bench::glContext().backend();
    params->camera = std::make_shared<qv::test::FixedCamera>(
        glm::mat4(1.0f), glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f));
    const QSize size(1280, 720);
    backend().setGlobalUniform(
        "uViewportSize", QVariant::fromValue(glm::vec2(float(size.width()), float(size.height()))));
    auto format = backend().createFramebufferFormat();
    format->setAttachment(eFramebufferAttachment::Depth);
    const FramebufferPtr target = backend().createFramebuffer(size, nullptr, format);
    sDrawItem item;
    item.material = ColorMaterial<SolidColorMarker>::create(pipeline, QColor(Qt::red));
    for (auto _ : state) {
        const BindingPtr binding = makeBinding(&backend(), target);
        backend().clear(QColor(Qt::white), eClearFlags::Color | eClearFlags::Depth);
        lines->draw(params, item);
        backend().finish();
    }
}
BENCHMARK(BM_Lines100kSegmentsDraw)->Unit(benchmark::kMillisecond);

} // namespace
