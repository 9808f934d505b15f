#pragma once

#include "app/common/MessageDispatcher.h"
#include "app/renderer/scene/SceneBase.h"

#include <QObject>

#include <map>
#include <memory>

namespace app::model {
class Camera;
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace toolbox::qt::model {
class PathListener;
} // namespace toolbox::qt::model

namespace app::renderer {

class IVisualInstance3D;
class QuorvelCamera;
class QuorvelModel3D;
class RendererProfile;
class VisualProfile;

// The preview scene of an open project document: one folded model per element under the root,
// the ground grid, the preview camera following the document's camera, clicks reported as
// `elementSelected` and background drags turned into camera moves written into the document.
// Redraw requests go out on the message bus. Made by the preview manager, which hands it the
// root, camera, pipeline and backend; lives on the GUI thread, which also renders the preview.
// The document is linked, not owned.
class QuorvelScene : public QObject, public SceneBase
{
    Q_OBJECT

public:
    // The clock is the time source of the scene's animations.
    explicit QuorvelScene(aux::ClockPtr clock = aux::systemClock());
    ~QuorvelScene() override;

    // Unlinks the old document and links this one; the same document again changes nothing.
    void setDocument(app::model::QuorvelDocument *document);
    app::model::QuorvelDocument *document() const { return m_document; }
    const std::shared_ptr<IVisualInstance3D> &grid() const { return m_grid; }
    // The model of the element; empty when there is none.
    std::shared_ptr<QuorvelModel3D> modelOf(const app::model::QuorvelElement *element) const;
    std::size_t modelCount() const { return m_models.size(); }

    // The active pipeline's profiles; empty before a document pipeline is handed over.
    std::shared_ptr<VisualProfile> visualProfile() const;
    std::shared_ptr<RendererProfile> rendererProfile() const;

    // A wheel step (in eighths of a degree, 120 a notch): the camera moves closer or away,
    // never so far that the scene's content shrinks out of the view.
    void zoomBy(float step);

    // A new camera receives the document's camera at once.
    void setCamera(std::shared_ptr<ICamera3D> camera) override;
    // A new pipeline drops the grid; the next backend change makes it from the new profile.
    void onRendererChanged(const std::shared_ptr<IRenderer> &renderer) override;
    // Makes the grid when missing, then hands the backend to the visible objects. Nothing
    // before a document pipeline is handed over.
    void onBackendChanged(std::shared_ptr<IBackend> backend, bool reload) override;
    // The profile's camera settings, the grid's and dieline lines' switches from the frame's
    // environment, the base's preparation, then the grid's drop below the ground. Nothing
    // before a document pipeline is handed over.
    void prepare(std::shared_ptr<sRenderingParams> params) override;

public slots:
    // "Quorvel::kPreviewUdate" on the message bus; any thread.
    void requestUpdate() override;

signals:
    // A click: the element under the pointer, or null for the background.
    void elementSelected(app::model::QuorvelElement *element);

protected:
    void backgroundPressed(std::shared_ptr<sMouseAnchor> anchor) override;
    void backgroundDragged(
        const glm::vec2 &position, const glm::vec2 &viewportSize, bool leftButton) override;
    void backgroundReleased() override;
    void backgroundClicked(std::optional<sRayCastHit> hit) override;

private slots:
    // The document replaced its model.
    void reLink();
    void elementsChanged();
    void geometryChanged(const app::model::QuorvelElement *forElement);
    void cameraUpdated();
    // "Quorvel::kSelectionChanged" selects the model of the application's selected element.
    void globalMessageReceived(
        MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr sender, QVariant data);

private:
    void link();
    void unlink();
    // The document's camera store; empty without a document.
    std::shared_ptr<app::model::Camera> documentCamera() const;
    std::shared_ptr<QuorvelCamera> quorvelCamera();

    app::model::QuorvelDocument *m_document = nullptr;
    toolbox::qt::model::PathListener *m_elementsListener = nullptr;
    toolbox::qt::model::PathListener *m_cameraListener = nullptr;
    toolbox::qt::model::PathListener *m_sceneParamsListener = nullptr;
    std::shared_ptr<IVisualInstance3D> m_grid;
    std::map<const app::model::QuorvelElement *, std::shared_ptr<QuorvelModel3D>> m_models;
};

} // namespace app::renderer
