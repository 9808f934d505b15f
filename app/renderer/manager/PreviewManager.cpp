/*
 * Runs the preview in two steps per frame. Synchronising settles the quality profile, rebuilds
 * both pipelines if it changed, picks the main or X-ray one for the document and hands the backend
 * to the scene; rendering then packs backend, target, scene, camera and environment into one
 * parameter object for the active pipeline. Without an earlier synchronisation no pipeline is
 * active and rendering returns at once. The scene is shared with a worker thread that ticks it, so
 * the worker stops first on restart and teardown. An offscreen image is a flag raised between
 * frames and cleared by the next one drawn.
 */
#include "app/renderer/manager/PreviewManager.h"

#include "app/common/FileUtils.h"
#include "app/common/ImageLoader.h"
#include "app/common/PeriodicWorker.h"
#include "app/common/Settings.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/core/ITextureLoader.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/manager/GizmoController.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "app/renderer/preview/QuorvelControlGizmo.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/preview/RendererFlat.h"
#include "app/renderer/preview/RendererModern.h"
#include "app/renderer/preview/RendererProfile.h"
#include "app/renderer/preview/RendererXRay.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/Node3DBase.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QScreen>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace app::renderer {

namespace {

// Empty when Qt reports no primary screen; callers then use a pixel ratio of 1 and the preset's
// own update period.
std::optional<PreviewManager::sScreen> primaryScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return PreviewManager::sScreen { screen->refreshRate(), screen->devicePixelRatio() };
}

} // namespace

PreviewManager::PreviewManager()
    : PreviewManager(&primaryScreen, aux::systemClock())
{ }

// Members initialise in declaration order, so the clock is in place before the scene and camera
// take it. They must read the member, because the parameter has been moved from.
PreviewManager::PreviewManager(ScreenProbe screen, aux::ClockPtr clock)
    : m_screen(std::move(screen))
    , m_clock(std::move(clock))
    , m_backend(std::make_shared<gl::GLBackend>(QOpenGLContext::currentContext()))
    , m_scene(std::make_shared<QuorvelScene>(m_clock))
    , m_camera(std::make_shared<QuorvelCamera>(m_clock))
{
    m_scene->setRoot(std::make_shared<RootNode>(m_scene));
    m_camera->setMotionController(std::make_shared<CameraMotionControllerReactive>(m_clock));
}

PreviewManager::~PreviewManager()
{
    // The worker's tick holds the scene: it ends before anything goes.
    m_updateWorker.reset();
    // Pipelines, sky texture and scene are dropped before the backend they were set up with. Each
    // reset gives up only this manager's reference, so a pointer handed out by a getter keeps its
    // object alive.
    m_activePipeline.reset();
    m_xrayPipeline.reset();
    m_mainPipeline.reset();
    m_environmentTexture.reset();
    m_environment.reset();
    m_camera.reset();
    m_scene.reset();
    m_backend.reset();
}

// A saved value outside 0 to 2 becomes 0 and is not clamped: a stored 5 selects profile 0, not 2.
int PreviewManager::chosenProfile()
{
    IPreviewHost *host = previewHost();
    const VisualsController *visuals = host ? host->visuals() : nullptr;
    const int chosen = visuals ? visuals->profile() : -1;
    if (chosen >= 0)
        return chosen;
    const int saved
        = app::settings()->get(QString::fromLatin1(VisualsController::kProfileKey), 0).toInt();
    return saved >= 0 && saved <= VisualsController::kLowestProfile ? saved : 0;
}

std::shared_ptr<RendererProfile> PreviewManager::profilePreset(int profileIndex)
{
    return RendererProfile::profilePreset(profileIndex);
}

bool PreviewManager::isProfileSupported(int profileIndex) const
{
    const std::shared_ptr<RendererProfile> preset = profilePreset(profileIndex);
    // A preset that carries no support check counts as unsupported.
    return preset->supported && preset->supported(m_backend);
}

// Both pipelines are built from one preset and one visual profile, so switching between main and
// X-ray keeps the same quality settings. The index starts at -1, so the first call for a real
// profile builds.
void PreviewManager::setProfile(int profileIndex)
{
    if (profileIndex == m_profileIndex)
        return;
    std::shared_ptr<RendererProfile> preset = profilePreset(profileIndex);
    const std::shared_ptr<VisualProfile> visual = VisualProfile::makeDefault();
    const std::optional<sScreen> screen = m_screen ? m_screen() : std::nullopt;
    visual->setDevicePixelRatio(screen ? screen->devicePixelRatio : 1.0);

    m_xrayPipeline = std::make_shared<RendererXRay>(preset, visual);
    if (preset->rendererKind == RendererProfile::Modern)
        m_mainPipeline = std::make_shared<RendererModern>(preset, visual);
    else
        m_mainPipeline = std::make_shared<RendererFlat>(preset, visual);
    if (!m_mainPipeline->isSupported(m_backend)) {
        // The stored index stays the one asked for: asking again builds nothing new.
        preset = RendererProfile::profileFallback();
        // The X-ray pipeline is replaced along with the main one; otherwise it would keep the
        // rejected preset. From here the reported profile index can differ from the preset in use.
        m_mainPipeline = std::make_shared<RendererFlat>(preset, visual);
        m_xrayPipeline = std::make_shared<RendererXRay>(preset, visual);
    }
    // Only once there are pipelines for it: a preset that threw is tried again.
    m_profileIndex = profileIndex;
    restartUpdateTimer();
}

// Needs a main pipeline, whose preset supplies the period when the screen gives none. A 60 Hz
// screen gives 1000 / 60 = 16.67, rounded to 17 ms; 144 Hz gives 7 ms.
void PreviewManager::restartUpdateTimer()
{
    m_updateWorker.reset();
    m_updatePeriod = m_mainPipeline->rendererProfile()->updatePeriod;
    const std::optional<sScreen> screen = m_screen ? m_screen() : std::nullopt;
    // Below 1 Hz the rate is not a real screen's: the preset's period stays.
    if (screen && screen->refreshRate >= 1.0)
        m_updatePeriod = std::llround(1000.0 / screen->refreshRate);

    m_updateWorker = std::make_unique<aux::PeriodicWorker>(m_clock);
    const std::shared_ptr<QuorvelScene> scene = m_scene;
    // The worker counts in microseconds and the scene in milliseconds, hence the factor of 1000
    // each way: 17 ms is passed as 17000. The callback captures the scene pointer rather than the
    // manager, so a tick touches no manager state.
    m_updateWorker->start(
        std::uint64_t(m_updatePeriod) * 1000,
        [scene](std::uint64_t elapsed) { scene->update(std::int64_t(elapsed / 1000)); }, 3);
}

void PreviewManager::synchronize(
    const std::shared_ptr<app::model::SceneParams> &sceneParams, bool reload)
{
    selectRenderer(sceneParams);
    if (!m_environmentTexture) {
        ImageLoader image;
        image.Load(aux::readFile(QStringLiteral(":/textures/env.exr")));
        m_environmentTexture = m_backend->createTexture(image);
    }
    // Comes after the pipeline choice, so the scene has already been told of a new renderer when
    // it receives the backend.
    m_scene->onBackendChanged(m_backend, reload);
    m_backend->processPendingWork();
}

void PreviewManager::selectRenderer(const std::shared_ptr<app::model::SceneParams> &sceneParams)
{
    setProfile(chosenProfile());
    if (!m_mainPipeline)
        return;
    std::shared_ptr<RendererQuorvelBase> chosen = m_mainPipeline;
    std::shared_ptr<RendererQuorvelBase> other = m_xrayPipeline;
    // A pending offscreen image uses the main pipeline even when the document is in schematic
    // mode.
    if (sceneParams && sceneParams->schematicMode() && !m_offscreenPending)
        std::swap(chosen, other);
    chosen->setup(m_backend);
    // True on a switch between main and X-ray and also after a profile rebuild, when the active
    // pointer still holds a pipeline of the old profile. That pointer is replaced only after the
    // scene has moved to the new renderer, so the old pipeline outlives the handover.
    if (chosen != m_activePipeline) {
        other->releaseResources();
        m_scene->onRendererChanged(chosen);
    }
    m_activePipeline = chosen;
}

const std::shared_ptr<QuorvelEnvironment> &PreviewManager::environmentForFrame()
{
    if (!m_environment)
        m_environment = std::make_shared<QuorvelEnvironment>();
    return m_environment;
}

void PreviewManager::render(
    const FramebufferPtr &target, const std::shared_ptr<app::model::SceneParams> &sceneParams)
{
    if (!m_activePipeline)
        return;
    auto frame = std::make_shared<sRenderingParams>();
    frame->renderer = m_activePipeline;

    const std::shared_ptr<QuorvelEnvironment> &environment = environmentForFrame();
    environment->setOffscreen(m_offscreenPending);
    // The transparency choice persists after its image, so it counts only together with the
    // pending flag; live frames keep their opaque background.
    environment->setTransparentBackground(m_offscreenPending && m_transparentBackground);
    environment->setDrawGrid(sceneParams && sceneParams->drawGrid());
    environment->setShowDieline3D(sceneParams && sceneParams->showDieline3D());
    environment->setTexture(m_environmentTexture);
    updateControlGizmo(target);

    m_camera->setSmoothing(app::settings()->get(QStringLiteral("SmoothCamera"), true).toBool());

    frame->backend = m_backend;
    frame->target = target;
    frame->scene = m_scene;
    frame->camera = m_camera;
    frame->environment = environment;
    m_activePipeline->updateFromScene(sceneParams);
    m_activePipeline->render(frame);
    // Cleared after drawing, so one request covers one frame and the next synchronisation goes
    // back to the document's own mode.
    m_offscreenPending = false;
}

// Called once a pipeline is active, since it reads that pipeline's visual profile. Leaves the
// gizmo as it was when the scene has none of this type or the host offers no tool.
void PreviewManager::updateControlGizmo(const FramebufferPtr &target)
{
    const auto gizmo = std::dynamic_pointer_cast<QuorvelControlGizmo>(m_scene->controlGizmo());
    IPreviewHost *host = previewHost();
    const GizmoController *tool = host ? host->gizmo() : nullptr;
    if (!gizmo || !tool)
        return;
    gizmo->setMode(std::uint8_t(tool->mode()));
    gizmo->setVisible(tool->mode() != 0);
    gizmo->setActive(tool->localSpace());
    const QSize size = target->size(0);
    const std::shared_ptr<VisualProfile> profile = m_activePipeline->visualProfile();
    const double fraction = profile ? profile->gizmoScreenFraction : 0.3;
    // The shorter side sets the size, so the gizmo fits in wide and tall frames alike: 1920 by
    // 1080 at a fraction of 0.3 gives 324 pixels.
    gizmo->setScreenSize(float(std::round(std::min(size.width(), size.height()) * fraction)));
}

void PreviewManager::prepareOffscreen(
    const std::shared_ptr<app::model::SceneParams> &sceneParams, bool transparent)
{
    synchronize(sceneParams, false);
    // A final image shows every artwork.
    m_backend->textureLoader()->finishAll();
    m_transparentBackground = transparent;
    // Raised after the synchronisation above, which therefore still selects by the document's
    // mode; the next one sees the flag.
    m_offscreenPending = true;
}

QOpenGLFramebufferObject *PreviewManager::createFramebuffer(const QSize &size)
{
    if (!std::dynamic_pointer_cast<gl::GLBackend>(m_backend))
        throw std::runtime_error(
            "PreviewManager has been asked to construct OpenGL framebuffer for non-GL backend.");
    QOpenGLFramebufferObjectFormat format = gl::GLBackend::defaultFramebufferFormat();
    QSize scaled = size;
    // Before the first pipeline: no samples, full size.
    if (const std::shared_ptr<RendererProfile> preset
        = m_mainPipeline ? m_mainPipeline->rendererProfile() : nullptr) {
        // Qt resolves a multisampled framebuffer by blitting, so without blit support the format
        // keeps its default sample count, as it does for presets asking for fewer than 4.
        if (QOpenGLFramebufferObject::hasOpenGLFramebufferBlit() && preset->msaaSamples >= 4)
            format.setSamples(preset->msaaSamples);
        const double scale = preset->renderScale;
        // Each side is rounded separately: 801 by 600 at a scale of 0.5 becomes 401 by 300.
        if (!qFuzzyCompare(scale, 1.0))
            scaled = QSize(
                int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    }
    return new QOpenGLFramebufferObject(scaled, format);
}

} // namespace app::renderer
