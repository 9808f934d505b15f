/*
 * Links a QML page to the preview scene. Mouse and wheel input goes to the scene at once, while a
 * new document or a reload is only stored and a frame requested, in which the renderer picks it
 * up. The scene is looked up through the host for each input, and that lookup also moves the click
 * relay to a scene that has changed. The pointer to the renderer is set when Qt Quick asks for one
 * and cleared by the renderer as it goes.
 */
#include "app/renderer/item/QuorvelPreviewQFO.h"

#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/renderer/item/QuorvelPreviewRenderer.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "app/renderer/scene/IMouseEventProcessor.h"

#include <QQmlEngine>
#include <QQuickWindow>
#include <QThread>

namespace app::renderer {

QuorvelPreviewQFO::QuorvelPreviewQFO(QQuickItem *parent)
    : QQuickFramebufferObject(parent)
{
    setMirrorVertically(true);
    connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &QuorvelPreviewQFO::onGlobalMessage);
}

QuorvelPreviewQFO::~QuorvelPreviewQFO() = default;

void QuorvelPreviewQFO::registerType()
{
    qRegisterMetaType<QuorvelPreviewQFO *>();
    qmlRegisterType<QuorvelPreviewQFO>("Quorvel", 1, 0, "QuorvelPreview");
}

QQuickFramebufferObject::Renderer *QuorvelPreviewQFO::createRenderer() const
{
    // Qt asks a const item; the renderer needs the item it draws for.
    auto *self = const_cast<QuorvelPreviewQFO *>(this);
    m_renderer = new QuorvelPreviewRenderer(self);
    return m_renderer;
}

void QuorvelPreviewQFO::setDocument(app::model::QuorvelDocument *document)
{
    // Setting the same document again neither emits the signal nor costs a frame.
    if (document == m_document)
        return;
    m_document = document;
    emit documentChanged();
    update();
}

void QuorvelPreviewQFO::reload()
{
    // Stays set until a frame takes it, so several calls before that frame lead to one rebuild.
    m_reloadRequested = true;
    update();
}

bool QuorvelPreviewQFO::takeReloadRequest()
{
    const bool requested = m_reloadRequested;
    m_reloadRequested = false;
    return requested;
}

void QuorvelPreviewQFO::forgetRenderer(const QuorvelPreviewRenderer *renderer)
{
    // A newer renderer may already be stored when an older one goes; the comparison keeps the
    // newer pointer.
    if (m_renderer == renderer)
        m_renderer = nullptr;
}

void QuorvelPreviewQFO::scheduleRender()
{
    update();
    if (QQuickWindow *shown = window())
        shown->update();
}

void QuorvelPreviewQFO::onGlobalMessage(
    MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr, QVariant)
{
    if (subj == QLatin1String(Quorvel::kPreviewUdate)) {
        scheduleRender();
    } else if (subj == QLatin1String(Quorvel::kProfileChanged)) {
        // "Quorvel::kPreviewUdate" follows and draws with the new framebuffer.
        if (m_renderer)
            m_renderer->invalidateFramebuffer();
    }
}

std::shared_ptr<QuorvelScene> QuorvelPreviewQFO::scene()
{
    // The stored scene and its connection have no lock, so they are touched on the item's thread
    // alone.
    Q_ASSERT(QThread::currentThread() == thread());
    const IPreviewHost *host = previewHost();
    const std::shared_ptr<PreviewManager> manager = host ? host->previewManager() : nullptr;
    if (!manager)
        return nullptr;
    std::shared_ptr<QuorvelScene> current = manager->scene();
    // The stored pointer turns null when its scene is destroyed, so a new scene at the same
    // address is still seen as new and connected. While the scene stays the same, nothing is
    // connected again, which would make one click arrive twice.
    if (m_connectedScene != current.get()) {
        if (m_connectedScene)
            disconnect(m_connectedScene, &QuorvelScene::elementSelected, this,
                &QuorvelPreviewQFO::elementSelected);
        connect(current.get(), &QuorvelScene::elementSelected, this,
            &QuorvelPreviewQFO::elementSelected);
        m_connectedScene = current.get();
    }
    return current;
}

void QuorvelPreviewQFO::forwardMouse(int kind, float x, float y, int buttons)
{
    // The shared pointer keeps the scene alive until the event is handled, even if the manager
    // lets go of it meanwhile.
    const std::shared_ptr<QuorvelScene> target = scene();
    if (!target)
        return;
    sMouseInfo info;
    info.pointer = glm::vec2(x, y);
    info.buttons = buttons;
    // The pointer position is in item pixels, so the item's size goes with it as the area it
    // refers to.
    info.viewport = size();
    target->processMouseEvent(kind, info);
}

void QuorvelPreviewQFO::mousePressed(float x, float y, int buttons)
{
    forwardMouse(int(eMouseEvent::Press), x, y, buttons);
}

void QuorvelPreviewQFO::mouseReleased(float x, float y, int buttons)
{
    forwardMouse(int(eMouseEvent::Release), x, y, buttons);
}

void QuorvelPreviewQFO::mouseMoved(float x, float y, int buttons)
{
    forwardMouse(int(eMouseEvent::Move), x, y, buttons);
}

void QuorvelPreviewQFO::wheelRotated(float delta)
{
    if (const std::shared_ptr<QuorvelScene> target = scene())
        target->zoomBy(delta);
}

} // namespace app::renderer
