#pragma once

#include "app/rendering/BaseRenderer.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace app::renderer {
class PreviewManager;
} // namespace app::renderer

namespace app::rendering::opengl {

// The built-in final renderer: draws the document's scene with the live preview's engine,
// pipeline and camera into an offscreen multisampled framebuffer of the asked size and reads
// it back. The pool task waits for the document's models itself (short sleeps that a stop
// ends) and hands only the OpenGL work to the GUI thread, where the preview engine and its
// context live; work that has not begun when a stop comes is dropped. Made on the GUI thread;
// `passes` is only logged.
class Renderer : public BaseRenderer
{
    Q_OBJECT

public:
    // Whether any element of the document is still being folded; asked on the render thread.
    using PendingModels = std::function<bool()>;
    // Made on the GUI thread at every start.
    using PendingModelsSource
        = std::function<PendingModels(const std::shared_ptr<app::model::QuorvelDocument> &)>;

    explicit Renderer(std::shared_ptr<app::model::QuorvelDocument> document,
        PendingModelsSource pendingModels = &documentModels);
    ~Renderer() override;

    // The geometry service's answer for the elements the document has now.
    static PendingModels documentModels(
        const std::shared_ptr<app::model::QuorvelDocument> &document);

signals:
    // The render thread has left OpenGL work for the GUI thread.
    void guiWorkPosted(QPrivateSignal);

protected:
    void prepare() override;
    void render() override;

private:
    struct sGuiWork;

    void runGuiWork();

    // The image, or the message of the failure. GUI thread.
    QImage drawOnGuiThread();
    // Runs drawOnGuiThread there and waits; empty when a stop dropped it before it began.
    std::optional<std::pair<QImage, QString>> runOnGuiThread();

    PendingModelsSource m_pendingModelsSource;
    PendingModels m_pendingModels;
    std::weak_ptr<app::renderer::PreviewManager> m_preview;
    bool m_hasPreview = false;
    std::mutex m_guiWorkLock;
    std::shared_ptr<sGuiWork> m_guiWork;
};

} // namespace app::rendering::opengl
