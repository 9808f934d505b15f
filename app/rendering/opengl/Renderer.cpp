/*
 * Makes the final image in two parts: a pool task that waits, logs and saves, and a drawing step
 * on the GUI thread. `prepare` first stores the model check and a weak reference to the preview
 * manager, which `render` then relies on. `runOnGuiThread` publishes an `sGuiWork`, emits a queued
 * signal and polls for the answer; `runGuiWork` takes the work, draws and marks it finished. The
 * state inside the work, changed under its lock, settles whether it is drawn or dropped by a stop.
 */
#include "app/rendering/opengl/Renderer.h"

#include "app/common/Exception.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "translation/translate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

namespace app::rendering::opengl {

namespace {

using namespace std::chrono_literals;

// Between two looks at the models while they are folded.
constexpr auto kModelsPoll = 20ms;
// Between two looks at the stop request while the GUI thread draws.
constexpr auto kGuiWorkPoll = 50ms;

// Makes `context` current for one render when the GUI thread has another or none current, and
// puts the previous one back afterwards.
class ContextScope
{
public:
    explicit ContextScope(QOpenGLContext *context)
        : m_previous(QOpenGLContext::currentContext())
        , m_previousSurface(m_previous ? m_previous->surface() : nullptr)
    {
        // `m_context` stays null here, so the destructor leaves a context that was already current
        // as it is.
        if (m_previous == context)
            return;
        m_context = context;
        m_surface = std::make_unique<QOffscreenSurface>();
        // The surface takes the context's own format, because a context can only be made current
        // on a surface compatible with it.
        m_surface->setFormat(context->format());
        m_surface->create();
        if (!context->makeCurrent(m_surface.get()))
            throw Exception(QStringLiteral("Can't make the preview's OpenGL context current"));
    }
    ~ContextScope()
    {
        if (!m_context)
            return;
        // Released before the members go, since the offscreen surface must not be destroyed while
        // the context is still current on it.
        m_context->doneCurrent();
        if (m_previous)
            m_previous->makeCurrent(m_previousSurface);
    }
    ContextScope(const ContextScope &) = delete;
    ContextScope &operator=(const ContextScope &) = delete;

private:
    QOpenGLContext *m_previous;
    QSurface *m_previousSurface;
    QOpenGLContext *m_context = nullptr;
    std::unique_ptr<QOffscreenSurface> m_surface;
};

// The Qt Quick window that draws with `context` (the one hosting the preview) gets its OpenGL
// state back.
void resetQuickState(QOpenGLContext *context)
{
    for (QWindow *window : QGuiApplication::allWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (!quick || quick->openglContext() != context)
            continue;
        quick->resetOpenGLState();
        context->functions()->glDisable(GL_CULL_FACE);
    }
}

} // namespace

// The OpenGL work handed to the GUI thread and its answer.
struct Renderer::sGuiWork
{
    // Work starts as Waiting. The GUI thread moves it to Running or the render thread moves it to
    // Dropped, both under `lock`, so only one of them can win.
    enum class eState { Waiting, Running, Dropped };

    std::mutex lock;
    eState state = eState::Waiting;
    // Polled without `lock`; set only after `image` and `error` have been stored.
    std::atomic<bool> finished { false };
    QImage image;
    // Null means success.
    QString error;
};

Renderer::Renderer(
    std::shared_ptr<app::model::QuorvelDocument> document, PendingModelsSource pendingModels)
    : BaseRenderer(std::move(document))
    , m_pendingModelsSource(std::move(pendingModels))
{
    // The signal is emitted on the pool thread. The queued connection makes `runGuiWork` run from
    // the event loop of this object's thread, and the emit returns at once.
    connect(this, &Renderer::guiWorkPosted, this, &Renderer::runGuiWork, Qt::QueuedConnection);
}

Renderer::~Renderer() { stop(); }

Renderer::PendingModels Renderer::documentModels(
    const std::shared_ptr<app::model::QuorvelDocument> &document)
{
    const auto geometry = document->geometryManager();
    std::vector<std::shared_ptr<const app::model::QuorvelElement>> elements;
    const auto model = document->model();
    auto *list = model ? model->elementsList() : nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        if (auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i)))
            elements.push_back(element);
    }
    // The check holds its own shared pointers to the geometry manager and the elements, so the
    // render thread can call it without touching the document or its list. Elements added after
    // the start are not waited for.
    return [geometry, elements] {
        for (const auto &element : elements) {
            if (geometry->snapshot(element, false).second)
                return true;
        }
        return false;
    };
}

void Renderer::prepare()
{
    m_pendingModels = m_pendingModelsSource ? m_pendingModelsSource(document()) : PendingModels();
    auto *host = app::renderer::previewHost();
    const auto manager = host ? host->previewManager() : nullptr;
    // Held weakly, so a waiting render doesn't keep a closed preview alive; `drawOnGuiThread`
    // locks it again and reports when it has gone.
    m_preview = manager;
    // Lets `render` tell a preview that was missing at the start from one closed later, without
    // using the manager on the pool thread.
    m_hasPreview = bool(manager);
}

void Renderer::render()
{
    emit log(translate("Rendering", "OpenGL renderer started"));
    if (!m_hasPreview) {
        emit log(translate("Rendering",
            "Error: There is no 3D preview to render with: show the 3D view once, then render "
            "again"));
        emit done(false);
        return;
    }
    emit log(translate("Rendering", "Waiting for 3D models to be processed."));
    setProgress(0.1);
    // An empty function means there is nothing to wait for.
    while (m_pendingModels && m_pendingModels()) {
        if (isStopRequested()) {
            emit done(false);
            return;
        }
        // The condition never holds, so this is just a sleep that a stop request cuts short.
        waitFor([] { return false; }, kModelsPoll);
    }
    // A stop that came during the last wait skips the GUI work altogether.
    const auto result = isStopRequested() ? std::nullopt : runOnGuiThread();
    if (!result) {
        emit done(false);
        return;
    }
    const auto &[image, error] = *result;
    // Tests for null, not for empty: a failure whose message is an empty string still counts as a
    // failure.
    if (!error.isNull()) {
        emit log(translate("Rendering", "Error: %1").arg(error));
        emit done(false);
        return;
    }
    setImage(image);
    setProgress(0.9);
    emit log(translate("Rendering", "Rendering finished successfully"));
    const bool saved = saveResults(image);
    setProgress(1.0);
    emit done(saved);
}

std::optional<std::pair<QImage, QString>> Renderer::runOnGuiThread()
{
    // Shared by both threads, because a dropped work may still be picked up by the queued call
    // after this method has returned.
    const auto work = std::make_shared<sGuiWork>();
    {
        std::lock_guard<std::mutex> lock(m_guiWorkLock);
        m_guiWork = work;
    }
    emit guiWorkPosted(QPrivateSignal());

    // Each timeout or stop request leads into the body, which gives up only on work that has not
    // begun; work that is Running is waited for to its end.
    while (!waitFor([&] { return work->finished.load(); }, kGuiWorkPoll)) {
        std::lock_guard<std::mutex> lock(work->lock);
        // `stop` runs on the GUI thread, so work it waits for has either ended or not begun.
        if (isStopRequested() && work->state == sGuiWork::eState::Waiting) {
            work->state = sGuiWork::eState::Dropped;
            return std::nullopt;
        }
    }
    std::lock_guard<std::mutex> lock(work->lock);
    return std::make_pair(work->image, work->error);
}

void Renderer::runGuiWork()
{
    std::shared_ptr<sGuiWork> work;
    {
        std::lock_guard<std::mutex> lock(m_guiWorkLock);
        // Takes the work out of the member, so a further queued call finds null and does nothing.
        work = std::exchange(m_guiWork, nullptr);
    }
    if (!work)
        return;
    {
        std::lock_guard<std::mutex> lock(work->lock);
        if (work->state == sGuiWork::eState::Dropped)
            return;
        // The lock is released again before drawing, so the render thread can look at the state
        // meanwhile. From here on it can no longer drop the work.
        work->state = sGuiWork::eState::Running;
    }
    QImage image;
    QString error;
    // Failures are turned into text here, since an exception must not leave a slot called by the
    // Qt event loop.
    try {
        image = drawOnGuiThread();
    } catch (const Exception &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    {
        std::lock_guard<std::mutex> lock(work->lock);
        work->image = image;
        work->error = error;
    }
    // Comes after the results are stored, so a render thread that sees it finds them complete.
    // `wake` then spares it the rest of its poll interval.
    work->finished = true;
    wake();
}

QImage Renderer::drawOnGuiThread()
{
    const auto manager = m_preview.lock();
    if (!manager)
        throw Exception(QStringLiteral("The 3D preview has been closed"));
    const auto backend
        = std::dynamic_pointer_cast<app::renderer::gl::GLBackend>(manager->backend());
    if (!backend)
        throw Exception(QStringLiteral("The 3D preview does not draw with OpenGL"));
    QOpenGLContext *context = backend->context();
    // Declared before the framebuffer, so that the framebuffer is destroyed first, while its
    // context is still current.
    ContextScope current(context);

    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setSamples(4);
    QOpenGLFramebufferObject framebuffer(width(), height(), format);
    // The driver may refuse a size that `start` has accepted.
    if (!framebuffer.isValid())
        throw Exception(QStringLiteral("Can't make an offscreen framebuffer of %1x%2 pixels")
                            .arg(width())
                            .arg(height()));
    setProgress(0.2);

    const auto model = document()->model();
    // Looked up at drawing time rather than in `prepare`; without a model the parameters are null.
    const auto sceneParams
        = model ? model->submodel<app::model::SceneParams>("sceneParams") : nullptr;
    manager->prepareOffscreen(sceneParams, transparent());
    setProgress(0.3);
    manager->render(std::make_shared<app::renderer::gl::GLFramebuffer>(&framebuffer), sceneParams);

    context->functions()->glFlush();
    // Drawing has changed the state of a context that Qt Quick may share, so it is put back while
    // this context is still current.
    resetQuickState(context);
    setProgress(0.5);
    // `toImage` resolves the multisampled buffer and needs the context current. ARGB32 stores
    // colours not multiplied by alpha.
    QImage image = framebuffer.toImage().convertToFormat(QImage::Format_ARGB32);
    setProgress(0.7);
    return image;
}

} // namespace app::rendering::opengl
