#include "app/renderer/preview/QuorvelScene.h"

#include "app/common/MessageDispatcher.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/CameraMotionControllerReactive.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/camera/QuorvelDocumentCamera.h"
#include "app/renderer/core/IAABB.h"
#include "app/renderer/core/sRenderingParams.h"
#include "app/renderer/materials/ColorMaterial.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "app/renderer/preview/QuorvelControlGizmo.h"
#include "app/renderer/preview/QuorvelEnvironment.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/RendererQuorvelBase.h"
#include "app/renderer/preview/VisualProfile.h"
#include "app/renderer/scene/GeometryAux.h"
#include "app/renderer/scene/IVisualInstance3D.h"
#include "app/renderer/scene/traversal.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace app::renderer {

QuorvelScene::QuorvelScene(aux::ClockPtr clock)
    : SceneBase(std::move(clock))
{
    connect(MessageDispatcher::instance(), &MessageDispatcher::messageReceived, this,
        &QuorvelScene::globalMessageReceived);
}

QuorvelScene::~QuorvelScene()
{
    for (toolbox::qt::model::PathListener *listener :
        { m_elementsListener, m_cameraListener, m_sceneParamsListener }) {
        if (listener)
            listener->deleteLater();
    }
    m_models.clear();
    m_grid.reset();
}

void QuorvelScene::setDocument(app::model::QuorvelDocument *document)
{
    if (document == m_document)
        return;
    unlink();
    m_document = document;
    link();
    elementsChanged();
}

std::shared_ptr<QuorvelModel3D> QuorvelScene::modelOf(
    const app::model::QuorvelElement *element) const
{
    const auto found = m_models.find(element);
    return found == m_models.end() ? nullptr : found->second;
}

std::shared_ptr<VisualProfile> QuorvelScene::visualProfile() const
{
    const auto pipeline = std::dynamic_pointer_cast<RendererQuorvelBase>(renderer());
    return pipeline ? pipeline->visualProfile() : nullptr;
}

std::shared_ptr<RendererProfile> QuorvelScene::rendererProfile() const
{
    const auto pipeline = std::dynamic_pointer_cast<RendererQuorvelBase>(renderer());
    return pipeline ? pipeline->rendererProfile() : nullptr;
}

void QuorvelScene::requestUpdate()
{
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void QuorvelScene::link()
{
    if (!m_document)
        return;
    connect(
        m_document, &toolbox::qt::model::Document::modelObjectChanged, this, &QuorvelScene::reLink);
    connect(m_document, &app::model::QuorvelDocument::geometryChanged, this,
        &QuorvelScene::geometryChanged);
    const app::model::ModelPtr model = m_document->model();
    if (!model)
        return;

    m_elementsListener
        = new toolbox::qt::model::PathListener(model, QStringLiteral("elementsList.items"));
    connect(m_elementsListener, &toolbox::qt::model::PathListener::changed, this,
        &QuorvelScene::elementsChanged);
    elementsChanged();

    m_cameraListener
        = new toolbox::qt::model::PathListener(model, QStringLiteral("sceneParams.camera.*"));
    connect(m_cameraListener, &toolbox::qt::model::PathListener::changed, this,
        &QuorvelScene::cameraUpdated);
    cameraUpdated();

    // Any other scene parameter is read when the next frame is prepared.
    m_sceneParamsListener
        = new toolbox::qt::model::PathListener(model, QStringLiteral("sceneParams.*"));
    connect(m_sceneParamsListener, &toolbox::qt::model::PathListener::changed, this,
        [this] { requestUpdate(); });
    cameraUpdated();
}

void QuorvelScene::unlink()
{
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    // A listener may be the sender of the signal being handled.
    for (toolbox::qt::model::PathListener **listener :
        { &m_elementsListener, &m_cameraListener, &m_sceneParamsListener }) {
        if (!*listener)
            continue;
        disconnect(*listener, nullptr, this, nullptr);
        (*listener)->deleteLater();
        *listener = nullptr;
    }
    cameraUpdated();
}

void QuorvelScene::reLink()
{
    unlink();
    link();
}

void QuorvelScene::elementsChanged()
{
    std::map<const app::model::QuorvelElement *, std::shared_ptr<app::model::QuorvelElement>>
        current;
    if (m_document) {
        if (const app::model::ModelPtr model = m_document->model()) {
            const toolbox::qt::model::SubmodelsList *list = model->elementsList();
            for (int i = 0; list && i < list->count(); ++i) {
                if (auto element
                    = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i)))
                    current.emplace(element.get(), std::move(element));
            }
        }
    }

    INode::NodeSet removed;
    for (auto entry = m_models.begin(); entry != m_models.end();) {
        if (current.count(entry->first)) {
            ++entry;
            continue;
        }
        removed.insert(entry->second);
        entry = m_models.erase(entry);
    }
    const std::shared_ptr<INode> top = root();
    if (top && !removed.empty())
        top->removeChildren(removed);

    // Before the first pipeline the models get their programs when they are handed one.
    const std::shared_ptr<IRenderer> pipeline = renderer();
    const std::shared_ptr<IShaderProgram> program
        = pipeline ? pipeline->shaderProgram("Shaders::kSurface") : nullptr;
    INode::NodeSet added;
    for (const auto &[address, element] : current) {
        if (m_models.count(address))
            continue;
        auto model = std::make_shared<QuorvelModel3D>(element, program);
        m_models.emplace(address, model);
        added.insert(std::move(model));
    }
    if (top && !added.empty())
        top->addChildren(added);
    requestUpdate();
}

void QuorvelScene::geometryChanged(const app::model::QuorvelElement *forElement)
{
    if (const std::shared_ptr<QuorvelModel3D> model = modelOf(forElement))
        model->scheduleUpdate(QuorvelModel3D::Geometry);
    requestUpdate();
}

void QuorvelScene::cameraUpdated()
{
    const std::shared_ptr<app::model::Camera> stored = documentCamera();
    const std::shared_ptr<QuorvelCamera> eye = quorvelCamera();
    if (stored && eye)
        eye->followDocument(QuorvelDocumentCamera(stored));
    requestUpdate();
}

std::shared_ptr<app::model::Camera> QuorvelScene::documentCamera() const
{
    if (!m_document)
        return nullptr;
    const app::model::ModelPtr model = m_document->model();
    if (!model)
        return nullptr;
    const auto sceneParams = model->submodel<app::model::SceneParams>("sceneParams");
    return sceneParams ? sceneParams->submodel<app::model::Camera>("camera") : nullptr;
}

std::shared_ptr<QuorvelCamera> QuorvelScene::quorvelCamera()
{
    return std::dynamic_pointer_cast<QuorvelCamera>(camera());
}

void QuorvelScene::globalMessageReceived(
    MessageDispatcher::Subject subj, MessageDispatcher::SenderPtr, QVariant)
{
    if (subj != QLatin1String(Quorvel::kSelectionChanged))
        return;
    IPreviewHost *host = previewHost();
    const auto *chosen = qobject_cast<const app::model::QuorvelElement *>(
        host ? host->selectedElement() : nullptr);
    IScene::Selection selection;
    if (const std::shared_ptr<QuorvelModel3D> model = chosen ? modelOf(chosen) : nullptr)
        selection.push_back(model);
    setSelection(selection);
    requestUpdate();
}

void QuorvelScene::zoomBy(float step)
{
    const std::shared_ptr<QuorvelCamera> eye = quorvelCamera();
    const std::shared_ptr<app::model::Camera> stored = documentCamera();
    if (!eye || !stored)
        return;
    // Computed now: the root's cached box is not refreshed when a model below it changes.
    const auto top = std::dynamic_pointer_cast<RootNode>(root());
    const std::shared_ptr<IAABB> bounds = top ? scene::computeTotalAABB(top, false) : nullptr;
    QuorvelDocumentCamera document(stored);
    eye->zoom(document, bounds, step);
}

void QuorvelScene::setCamera(std::shared_ptr<ICamera3D> camera)
{
    if (camera == this->camera())
        return;
    SceneBase::setCamera(std::move(camera));
    cameraUpdated();
}

void QuorvelScene::onRendererChanged(const std::shared_ptr<IRenderer> &renderer)
{
    if (renderer == this->renderer())
        return;
    if (m_grid) {
        if (const std::shared_ptr<INode> top = root())
            top->removeChild(m_grid);
        m_grid.reset();
    }
    SceneBase::onRendererChanged(renderer);
}

void QuorvelScene::onBackendChanged(std::shared_ptr<IBackend> backend, bool reload)
{
    const std::shared_ptr<VisualProfile> profile = visualProfile();
    if (!profile)
        return;
    if (!m_grid) {
        GeometryAux::sGridStyle style;
        for (std::size_t i = 0; i < style.materials.size(); ++i)
            style.materials[i]
                = ColorMaterial<AlphaColorMarker>::create(renderer(), profile->gridColors[i]);
        style.widths = profile->gridLineWidths();
        m_grid
            = GeometryAux::makeGrid(profile->gridCells, style, glm::vec3(0.0f), profile->gridSize);
        if (const std::shared_ptr<INode> top = root())
            top->addChild(m_grid);
    }
    if (!controlGizmo()) {
        // World axes at the element's position until the user asks for its own.
        auto gizmo = std::make_shared<QuorvelControlGizmo>(profile->controlGizmo);
        gizmo->setActive(false);
        setControlGizmo(gizmo);
    }
    SceneBase::onBackendChanged(std::move(backend), reload);
}

void QuorvelScene::prepare(std::shared_ptr<sRenderingParams> params)
{
    const std::shared_ptr<VisualProfile> profile = visualProfile();
    if (!profile)
        return;
    if (const auto eye = std::dynamic_pointer_cast<QuorvelCamera>(params->camera)) {
        eye->setZoomLimitFactor(profile->cameraZoomLimitFactor);
        eye->setNearLimit(profile->cameraNearLimit);
        eye->setFarLimit(profile->cameraFarLimit);
        if (const auto reactive
            = std::dynamic_pointer_cast<CameraMotionControllerReactive>(eye->motionController())) {
            reactive->setSmoothingTime(profile->cameraSmoothingTime);
            reactive->setHorizontalSensitivity(profile->horizontalSensitivity);
            reactive->setVerticalSensitivity(profile->verticalSensitivity);
            reactive->setAccelerationLimit(profile->cameraAccelerationLimit);
            reactive->setAccelerationPower(profile->cameraAccelerationPower);
        }
    }
    const std::shared_ptr<IEnvironment> &environment = params->environment;
    const bool gridVisible = environment && environment->drawGrid() && !environment->isOffscreen();
    if (m_grid)
        m_grid->setVisible(gridVisible);
    const auto documentEnvironment = std::dynamic_pointer_cast<QuorvelEnvironment>(environment);
    const bool showLines = documentEnvironment && documentEnvironment->showDieline3D();
    for (const auto &entry : m_models)
        entry.second->setDielineVisible(showLines);

    SceneBase::prepare(params);

    // Near the ground the grid sits just below it; seen from higher up it drops further.
    const std::shared_ptr<ICamera3D> eye = camera();
    if (eye && m_grid && gridVisible) {
        const float t
            = std::clamp(std::fabs(eye->position().z) / profile->gridDropDistance, 0.0f, 1.0f);
        const float offset = 0.001f + (profile->gridDrop - 0.001f) * t;
        m_grid->setWorldTransform(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -offset)));
    }
}

void QuorvelScene::backgroundPressed(std::shared_ptr<sMouseAnchor> anchor)
{
    const std::shared_ptr<app::model::Camera> stored = documentCamera();
    if (const std::shared_ptr<QuorvelCamera> eye = quorvelCamera(); eye && stored)
        eye->beginDrag(QuorvelDocumentCamera(stored), anchor);
}

void QuorvelScene::backgroundDragged(
    const glm::vec2 &position, const glm::vec2 &viewportSize, bool leftButton)
{
    const std::shared_ptr<app::model::Camera> stored = documentCamera();
    if (const std::shared_ptr<QuorvelCamera> eye = quorvelCamera(); eye && stored) {
        QuorvelDocumentCamera document(stored);
        eye->drag(document, position, viewportSize, leftButton);
    }
}

void QuorvelScene::backgroundReleased()
{
    if (const std::shared_ptr<QuorvelCamera> eye = quorvelCamera())
        eye->endDrag();
}

void QuorvelScene::backgroundClicked(std::optional<sRayCastHit> hit)
{
    const auto model = hit ? std::dynamic_pointer_cast<QuorvelModel3D>(hit->node) : nullptr;
    emit elementSelected(model ? model->element().get() : nullptr);
}

} // namespace app::renderer
