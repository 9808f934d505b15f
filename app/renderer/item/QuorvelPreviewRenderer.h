#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickFramebufferObject>

#include <memory>

namespace app::model {
class SceneParams;
} // namespace app::model

namespace app::renderer {

class PreviewManager;
class QuorvelPreviewQFO;

namespace gl {
class GLBackend;
} // namespace gl

// Draws the preview item: makes the application's preview manager when there is none (which
// announces itself with "Quorvel::kPreviewReady"), gives Qt Quick the manager's framebuffer,
// synchronises the manager with the item's document before each frame and has it draw the
// frame. Made and owned by Qt Quick for one item; drops the controller's preview manager when
// it goes. Runs where Qt Quick renders the item, the GUI thread of a QQuickWidget, with the
// item's OpenGL context current.
class QuorvelPreviewRenderer : public QObject, public QQuickFramebufferObject::Renderer
{
    Q_OBJECT

public:
    // Throws std::runtime_error "Backend is not OpenGL." when the manager draws with another
    // backend.
    explicit QuorvelPreviewRenderer(QuorvelPreviewQFO *item);
    ~QuorvelPreviewRenderer() override;

    // The quality profile changed: the next synchronisation asks Qt for a new framebuffer.
    void invalidateFramebuffer() { m_framebufferInvalid = true; }

protected:
    void render() override;
    void synchronize(QQuickFramebufferObject *item) override;
    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;

private:
    // The application's preview manager; empty after the host dropped it.
    static std::shared_ptr<PreviewManager> manager();
    // The "sceneParams" store of the item's document; empty without a document.
    std::shared_ptr<app::model::SceneParams> sceneParams() const;

    // The item may go before Qt Quick destroys its renderer.
    QPointer<QuorvelPreviewQFO> m_item;
    std::shared_ptr<gl::GLBackend> m_backend;
    bool m_framebufferInvalid = false;
};

} // namespace app::renderer
