#pragma once

#include "app/common/Clock.h"
#include "app/renderer/core/IFramebuffer.h"

#include <QObject>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;

namespace app::model {
class SceneParams;
} // namespace app::model

namespace aux {
class PeriodicWorker;
} // namespace aux

namespace app::renderer {

class IBackend;
class ITexture;
class QuorvelCamera;
class QuorvelEnvironment;
class QuorvelScene;
class RendererProfile;
class RendererQuorvelBase;

// Owns the engine of the live preview and runs its frames: the OpenGL backend, the document
// scene, the preview camera with its pointer controller, the environment with its sky map, the
// main and X-ray pipelines of the chosen quality profile, and the update worker that ticks the
// scene once per screen refresh. The application controller makes it on first use and holds
// the only long-lived pointer; the preview item's renderer synchronises it with the document
// before every frame and has it draw into the item's framebuffer. Every public call runs on
// the thread that renders the preview (the GUI thread) with its OpenGL context current; the
// update worker is the only other thread and is joined before a new one starts and before the
// manager goes.
class PreviewManager : public QObject
{
    Q_OBJECT

public:
    // What the manager reads of the screen; no screen when empty.
    struct sScreen
    {
        double refreshRate = 60.0; // Hz
        double devicePixelRatio = 1.0;
    };
    using ScreenProbe = std::function<std::optional<sScreen>()>;

    // The primary screen and the system clock.
    PreviewManager();
    // The clock drives the update worker and the camera's glide.
    PreviewManager(ScreenProbe screen, aux::ClockPtr clock);
    ~PreviewManager() override;

    // The preview item's framebuffer, owned by the caller: multisampled as the profile asks
    // when blitting exists, scaled by the profile's render scale. Throws std::runtime_error
    // for a backend that is not OpenGL.
    QOpenGLFramebufferObject *createFramebuffer(const QSize &size);
    // Builds the pipelines of the chosen profile when it changed, picks the pipeline of the
    // document's mode, loads the sky map once and hands the backend to the scene; `reload` asks
    // the scene to rebuild its GPU data.
    void synchronize(const std::shared_ptr<app::model::SceneParams> &sceneParams, bool reload);
    // One frame into `target`; nothing before the first synchronisation built a pipeline.
    void render(
        const FramebufferPtr &target, const std::shared_ptr<app::model::SceneParams> &sceneParams);
    // Makes the next frame an offscreen one for a final image, every texture loaded; a
    // transparent one clears to alpha 0.
    void prepareOffscreen(
        const std::shared_ptr<app::model::SceneParams> &sceneParams, bool transparent);
    // Whether this backend runs the profile (0 "High", 1 "Medium", 2 "Low"). Throws
    // std::runtime_error for another index.
    bool isProfileSupported(int profileIndex) const;

    std::shared_ptr<QuorvelScene> scene() const { return m_scene; }
    std::shared_ptr<IBackend> backend() const { return m_backend; }
    std::shared_ptr<QuorvelCamera> camera() const { return m_camera; }
    // The profile the pipelines were built for; -1 before.
    int profileIndex() const { return m_profileIndex; }
    std::shared_ptr<RendererQuorvelBase> mainPipeline() const { return m_mainPipeline; }
    std::shared_ptr<RendererQuorvelBase> xrayPipeline() const { return m_xrayPipeline; }
    std::shared_ptr<RendererQuorvelBase> activePipeline() const { return m_activePipeline; }
    std::shared_ptr<QuorvelEnvironment> environment() const { return m_environment; }
    // The update worker's period; 0 while it does not run.
    std::int64_t updatePeriod() const { return m_updatePeriod; } // milliseconds

    // The profile index of the settings: the visuals controller's choice, the saved one while
    // the controller has none (-1), 0 when no valid one is saved.
    static int chosenProfile();

private:
    static std::shared_ptr<RendererProfile> profilePreset(int profileIndex);
    void setProfile(int profileIndex);
    void selectRenderer(const std::shared_ptr<app::model::SceneParams> &sceneParams);
    void restartUpdateTimer();
    const std::shared_ptr<QuorvelEnvironment> &environmentForFrame();
    // The control gizmo follows the user's tool: mode, visibility, follow mode, and a screen size
    // of the profile's fraction of the frame.
    void updateControlGizmo(const FramebufferPtr &target);

    ScreenProbe m_screen;
    aux::ClockPtr m_clock;
    int m_profileIndex = -1;
    std::shared_ptr<IBackend> m_backend;
    std::shared_ptr<QuorvelScene> m_scene;
    std::shared_ptr<QuorvelCamera> m_camera;
    std::shared_ptr<QuorvelEnvironment> m_environment;
    std::shared_ptr<ITexture> m_environmentTexture;
    bool m_transparentBackground = false;
    bool m_offscreenPending = false;
    std::shared_ptr<RendererQuorvelBase> m_mainPipeline;
    std::shared_ptr<RendererQuorvelBase> m_xrayPipeline;
    std::shared_ptr<RendererQuorvelBase> m_activePipeline;
    std::int64_t m_updatePeriod = 0;
    std::unique_ptr<aux::PeriodicWorker> m_updateWorker;
};

} // namespace app::renderer
