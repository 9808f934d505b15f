/*
 * Draws the document's preview into the framebuffer Qt Quick holds for the item. The constructor
 * has the host create the preview manager and the destructor has it released, so the two calls
 * pair up over a renderer's life. For a frame, synchronize passes parameters, reload request and
 * document to the manager, and render then draws with them. Both fetch the manager from the host
 * again and do nothing without it or without scene parameters.
 */
#include "app/renderer/item/QuorvelPreviewRenderer.h"

#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/SceneParams.h"
#include "app/renderer/gl/GLBackend.h"
#include "app/renderer/gl/GLFramebuffer.h"
#include "app/renderer/item/QuorvelPreviewQFO.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "app/renderer/preview/QuorvelScene.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <stdexcept>

namespace app::renderer {

QuorvelPreviewRenderer::QuorvelPreviewRenderer(QuorvelPreviewQFO *item)
    : m_item(item)
{
    IPreviewHost *host = previewHost();
    Q_ASSERT_X(host, "QuorvelPreviewRenderer", "make the application controller first");
    host->createPreviewManager();
    const std::shared_ptr<PreviewManager> current = host->previewManager();
    // No manager and a backend of another kind both leave this null, and the constructor then
    // throws.
    m_backend = std::dynamic_pointer_cast<gl::GLBackend>(current ? current->backend() : nullptr);
    if (!m_backend)
        throw std::runtime_error("Backend is not OpenGL.");
}

QuorvelPreviewRenderer::~QuorvelPreviewRenderer()
{
    // Done first, so that a later profile message cannot reach a renderer that is gone.
    if (m_item)
        m_item->forgetRenderer(this);
    if (IPreviewHost *host = previewHost())
        host->releasePreviewManager();
    // Dropped after the release, so the backend outlives the host's work on the manager.
    m_backend.reset();
}

std::shared_ptr<PreviewManager> QuorvelPreviewRenderer::manager()
{
    const IPreviewHost *host = previewHost();
    return host ? host->previewManager() : nullptr;
}

std::shared_ptr<app::model::SceneParams> QuorvelPreviewRenderer::sceneParams() const
{
    if (!m_item || !m_item->document())
        return nullptr;
    return m_item->document()->model()->submodel<app::model::SceneParams>("sceneParams");
}

QOpenGLFramebufferObject *QuorvelPreviewRenderer::createFramebufferObject(const QSize &size)
{
    const std::shared_ptr<PreviewManager> current = manager();
    Q_ASSERT_X(current, "QuorvelPreviewRenderer::createFramebufferObject",
        "the preview manager lives as long as its renderer");
    return current->createFramebuffer(size);
}

void QuorvelPreviewRenderer::synchronize(QQuickFramebufferObject *)
{
    const std::shared_ptr<app::model::SceneParams> params = sceneParams();
    const std::shared_ptr<PreviewManager> current = manager();
    // Returning before the flags are read keeps a reload request or an invalid framebuffer pending
    // until a frame has both parameters and manager.
    if (!params || !current)
        return;
    if (m_framebufferInvalid) {
        // The new profile's multisampling and scale take effect before the next frame.
        m_framebufferInvalid = false;
        // Called during synchronize, this makes Qt Quick ask createFramebufferObject for a new one
        // before it renders.
        invalidateFramebufferObject();
    }
    // Reading the request clears it, so it is read once, where it is handed on.
    current->synchronize(params, m_item->takeReloadRequest());
    current->scene()->setDocument(m_item->document());
}

void QuorvelPreviewRenderer::render()
{
    const std::shared_ptr<app::model::SceneParams> params = sceneParams();
    const std::shared_ptr<PreviewManager> current = manager();
    if (!params || !current)
        return;
    // Wrapped anew for each frame, because Qt Quick may have replaced the framebuffer since the
    // last one.
    current->render(std::make_shared<gl::GLFramebuffer>(framebufferObject()), params);
    // Qt Quick draws on after the item with the state it expects.
    if (QQuickWindow *shown = m_item->window())
        shown->resetOpenGLState();
    // Culling left on by the scene could make Qt Quick's own quads vanish, so it is turned off as
    // well.
    QOpenGLContext::currentContext()->functions()->glDisable(GL_CULL_FACE);
}

} // namespace app::renderer
