#pragma once

#include "app/common/MessageDispatcher.h"

#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::renderer {

class QuorvelPreviewRenderer;
class QuorvelScene;

// The live 3D preview of a document in a QML page, QML type "QuorvelPreview" of "Quorvel" 1.0.
// It carries the document to show, hands the page's mouse and wheel to the preview scene,
// relays the scene's clicks as `elementSelected`, and turns the bus messages
// "Quorvel::kPreviewUdate" and "Quorvel::kProfileChanged" into a redraw and a new framebuffer.
// Its renderer (made by Qt Quick, which owns it) creates the preview manager and draws. Lives
// on the GUI thread; the page is a QQuickWidget, so the renderer runs there too. The document
// is not owned.
class QuorvelPreviewQFO : public QQuickFramebufferObject
{
    Q_OBJECT
    Q_PROPERTY(app::model::QuorvelDocument *document READ document WRITE setDocument NOTIFY
            documentChanged)

public:
    explicit QuorvelPreviewQFO(QQuickItem *parent = nullptr);
    ~QuorvelPreviewQFO() override;

    // Registers the type as "QuorvelPreview" in the module "Quorvel" 1.0, with its pointer
    // meta type. The main window's page set-up calls it before loading its page.
    static void registerType();

    Renderer *createRenderer() const override;

    Q_INVOKABLE app::model::QuorvelDocument *document() const { return m_document; }
    // Another document than the shown one is announced.
    Q_INVOKABLE void setDocument(app::model::QuorvelDocument *document);
    // The pointer in item pixels (y down) and the Qt mouse-button bits the QML mouse area
    // holds. Nothing before the first frame made a preview manager.
    Q_INVOKABLE void mousePressed(float x, float y, int buttons);
    Q_INVOKABLE void mouseReleased(float x, float y, int buttons);
    Q_INVOKABLE void mouseMoved(float x, float y, int buttons);
    // A wheel step as the page computed it (120 a notch, positive moves away). Nothing before
    // the first frame made a preview manager.
    Q_INVOKABLE void wheelRotated(float delta);
    // The next frame rebuilds the scene's GPU data.
    Q_INVOKABLE void reload();

    // The renderer's side: the reload request, cleared as it is read.
    bool takeReloadRequest();
    // The renderer that goes no longer receives the profile change.
    void forgetRenderer(const QuorvelPreviewRenderer *renderer);

signals:
    void documentChanged();
    // A click in the preview: the element under the pointer, or null beside the models.
    void elementSelected(app::model::QuorvelElement *element);

public slots:
    void onGlobalMessage(
        MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender, QVariant data);

protected slots:
    void scheduleRender();

private:
    // The current preview manager's scene, its clicks relayed to this item; empty without a
    // preview manager.
    std::shared_ptr<QuorvelScene> scene();
    void forwardMouse(int kind, float x, float y, int buttons);

    app::model::QuorvelDocument *m_document = nullptr;
    // The scene whose clicks are relayed; a new preview manager brings a new one.
    QPointer<QuorvelScene> m_connectedScene;
    // Qt Quick owns the renderer; it clears this pointer when it goes.
    mutable QuorvelPreviewRenderer *m_renderer = nullptr;
    bool m_reloadRequested = false;
};

} // namespace app::renderer
