// Whole preview frames as the preview item runs them: the preview manager's synchronize and
// render of a folded document, then glFinish, into an 800 x 600 framebuffer that the manager
// makes (multisampled for "High"), for the "30x30 Pizza Box" sample and a generated dieline of
// 1000 panels, on "Low" (llvmpipe's own tier) and, with the hardware tier override
// QUORVEL_TEST_HARDWARE_TIER=0, on "Medium" and "High"; and the camera fit of the folded
// 1000-panel dieline. The camera is fitted to the model before the frames. Run by hand from a
// Release build under Xvfb:
// MESA_SHADER_CACHE_DISABLE=true QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//   build-rel/bench/preview_frame_bench
// The profile choice goes to settings in a temporary folder, not the user's.
//
// Arguments of the frames: scene (0 pizza box, 1 generated dieline), profile (0 "High",
// 1 "Medium", 2 "Low").

#include "app/common/Settings.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/Camera.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/camera/CameraFitter.h"
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "bench/app/renderer/GLBenchContext.h"
#include "bench/common/Dielines.h"
#include "bench/common/Smoke.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTemporaryDir>
#include <QThread>
#include <QUndoStack>

#include <glm/gtc/type_ptr.hpp>

#include <map>

using namespace app::renderer;

namespace {

constexpr QSize kFrame(800, 600);
const int kLargePanels = bench::measuredOr(1000, 30);

// A document with one folded element, as the preview shows it.
struct sScene
{
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
    std::shared_ptr<app::model::SceneParams> sceneParams;
};

// Settings of this run only: the benchmark chooses profiles.
void useOwnSettings()
{
    static QTemporaryDir folder;
    static const bool done = [] {
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        return true;
    }();
    (void)done;
}

// The JSON layout made into an element as a pull makes it, folded by the geometry service.
sScene foldedScene(const QByteArray &layout)
{
    app::model::registerModelTypes();
    sScene scene;
    scene.document = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    app::dieline::json::JSONDieline dieline(layout, app::dieline::DielineId());
    scene.element = dieline.createElement(scene.document.get(), nullptr).store;
    scene.document->model()->elementsList()->append(scene.element);
    scene.sceneParams = scene.document->model()->submodel<app::model::SceneParams>("sceneParams");

    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 600000) {
        QCoreApplication::processEvents();
        const auto [snapshot, computing]
            = scene.document->geometryManager()->snapshot(scene.element, false);
        if (snapshot && snapshot->posedSnapshot() && !computing)
            break;
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    return scene;
}

const sScene &sceneOf(int which)
{
    static std::map<int, sScene> scenes;
    auto found = scenes.find(which);
    if (found != scenes.end())
        return found->second;
    QByteArray layout;
    if (which == 0) {
        QFile file(QStringLiteral(":/samples/30x30 Pizza Box.json"));
        file.open(QIODevice::ReadOnly);
        layout = file.readAll();
    } else {
        layout = app::dieline::json::layoutToJson(
            std::make_shared<const quorvel::DieDrawing>(bench::gridDieline(kLargePanels, true)));
    }
    return scenes.emplace(which, foldedScene(layout)).first->second;
}

// Every vertex of the element's folded model in a fitter looking from yaw 30, pitch 35.
CameraFitter fitterFor(const sScene &scene)
{
    CameraFitter fitter(30.0f, 35.0f, 40.0f, float(kFrame.width()) / float(kFrame.height()));
    const auto snapshot = scene.document->geometryManager()->snapshot(scene.element, false).first;
    const glm::mat4 transform = glm::make_mat4(scene.element->get_transform().m);
    for (const auto &mesh : snapshot->posedSnapshot()->geometries)
        fitter.addVertices(mesh->vertices, transform);
    return fitter;
}

void frames(benchmark::State &state)
{
    useOwnSettings();
    const int profile = int(state.range(1));
    const sScene &scene = sceneOf(int(state.range(0)));
    {
        CameraFitter fitter = fitterFor(scene);
        fitter.fit();
        QuorvelDocumentCamera camera(scene.sceneParams->submodel<app::model::Camera>("camera"));
        app::model::sCameraInfo pose = *scene.sceneParams->camera()->cameraInfo();
        pose.yaw = 30.0f;
        pose.pitch = 35.0f;
        scene.sceneParams->camera()->setCamera(pose);
        camera.setCenter(fitter.center());
        camera.setDistance(fitter.distance());
    }
    app::settings()->set(QString::fromLatin1(VisualsController::kProfileKey), profile);
    app::settings()->set(QStringLiteral("SmoothCamera"), false);
    if (profile < 2)
        qputenv(gl::GLBackend::kTierVariable, "0");
    auto manager = std::make_unique<PreviewManager>();
    qunsetenv(gl::GLBackend::kTierVariable);

    QOpenGLFunctions *gl = qv::bench::glContext().context().functions();
    std::shared_ptr<QOpenGLFramebufferObject> fbo;
    // The scene takes the document during the first synchronisations, as the item's renderer
    // hands it over; its models build their meshes at the next one.
    for (int warm = 0; warm < 3; ++warm) {
        manager->synchronize(scene.sceneParams, false);
        if (!fbo)
            fbo.reset(manager->createFramebuffer(kFrame));
        manager->scene()->setDocument(scene.document.get());
        manager->render(std::make_shared<gl::GLFramebuffer>(fbo.get()), scene.sceneParams);
        gl->glFinish();
    }
    if (manager->profileIndex() != profile) {
        state.SkipWithError("the profile was not built");
        return;
    }
    const QImage picture = fbo->toImage();
    if (picture.pixel(picture.width() / 2, picture.height() / 2) == picture.pixel(0, 0)) {
        state.SkipWithError("the model is not in the picture");
        return;
    }
    const FramebufferPtr target = std::make_shared<gl::GLFramebuffer>(fbo.get());
    for (auto _ : state) {
        manager->synchronize(scene.sceneParams, false);
        manager->render(target, scene.sceneParams);
        gl->glFinish();
    }
    state.counters["samples"] = fbo->format().samples();
    state.counters["fps"]
        = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    manager->scene()->setDocument(nullptr);
    manager.reset();
    fbo.reset();
}

void fit(benchmark::State &state)
{
    const sScene &scene = sceneOf(1);
    const CameraFitter filled = fitterFor(scene);
    for (auto _ : state) {
        CameraFitter fitter = filled;
        fitter.fit();
        benchmark::DoNotOptimize(fitter.distance());
    }
    state.counters["vertices"] = double(filled.pointCount());
}

} // namespace

BENCHMARK(frames)
    ->ArgNames({ "scene", "profile" })
    ->ArgsProduct({ bench::sizes({ 0, 1 }), { 2, 1, 0 } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(fit)->Unit(benchmark::kMillisecond)->UseRealTime();
