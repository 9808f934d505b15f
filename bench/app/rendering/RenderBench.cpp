// Speed of the built-in final renderer on the machine's OpenGL driver, run by hand on a display
// (headless: under xvfb-run with Mesa's llvmpipe):
//     MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a build/bench/render_bench
// One whole render of the folded pizza box sample at 1920 x 1080 and at 4096 x 4096: the wait
// for the models, the offscreen frame, the read-back and the end of the render, nothing saved.
#include "app/common/Settings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/SceneParams.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/rendering/opengl/Renderer.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/app/renderer/support/TestPreviewHost.h"
#include "tests/support/ManualClock.h"

#include "bench/app/renderer/GLBenchContext.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <memory>

namespace {

void BM_BuiltInRender(benchmark::State &state)
{
    qv::bench::glContext();
    app::settings()->set(QString::fromLatin1(app::renderer::VisualsController::kProfileKey), 2);
    app::settings()->set(QStringLiteral("SmoothCamera"), false);
    const auto document = qv::test::documentWithSample(QStringLiteral("30x30 Pizza Box"));
    const auto element = qv::test::onlyElement(*document);
    if (!qv::test::foldAfter(*document, element)
        || !qv::test::aimAtFoldedElement(*document, element)) {
        state.SkipWithError("the sample did not fold");
        return;
    }
    const auto sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
    qv::test::TestPreviewHost host;
    host.manager = std::make_shared<app::renderer::PreviewManager>(
        [] { return std::nullopt; }, std::make_shared<qv::test::ManualClock>());
    host.manager->scene()->setDocument(document.get());
    host.manager->synchronize(sceneParams, false);

    for (auto _ : state) {
        app::rendering::opengl::Renderer renderer(document);
        renderer.setWidth(int(state.range(0)));
        renderer.setHeight(int(state.range(1)));
        bool done = false;
        QObject::connect(
            &renderer, &app::rendering::IRenderer::done, [&done](bool) { done = true; });
        renderer.start();
        while (!done || renderer.running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        benchmark::DoNotOptimize(renderer.image().constBits());
    }
    state.counters["pixels"] = double(state.range(0) * state.range(1));
    host.manager.reset();
}
BENCHMARK(BM_BuiltInRender)
    ->Args({ 1920, 1080 })
    ->Args({ 4096, 4096 })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
