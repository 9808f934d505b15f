/*
 * Makes the application's shared objects on demand, creates the value adapters that QML edits
 * through, tracks the selection and fits the document camera to the scene. One process-wide
 * pointer holds the controller. The getters for window, undo stack, document, exporter and
 * renderer fill their member on the first call, and asking for the document brings the undo stack
 * into being first. The exporter and the renderer get a callback to the document, not the document
 * itself. Teardown starts with the window and then drops the preview manager, the two managers,
 * the document and the undo stack, in that order.
 */
#include "app/AppController.h"

#include "app/MainWindow.h"
#include "app/common/MessageDispatcher.h"
#include "app/common/Settings.h"
#include "app/exporter/Manager.h"
#include "app/model/Camera.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/CameraFitter.h"
#include "app/renderer/GizmoController.h"
#include "app/renderer/PreviewManager.h"
#include "app/renderer/QuorvelDocumentCamera.h"
#include "app/renderer/VisualsController.h"
#include "app/ui/CreaseListProvider.h"
#include "app/ui/ResourceTextureProvider.h"
#include "app/ui/TransformProvider.h"
#include "fold/engine/Snapshot.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/ui/DataProvider.h"
#include "toolbox/qt/ui/DataProviderQObj.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUndoStack>

#include <exception>
#include <functional>
#include <glm/gtc/type_ptr.hpp>
#include <thread>

namespace {

// A function-local static exists from the first call on, whatever the order in which other
// translation units initialise. It is returned by reference so that `instance` fills and
// `releaseInstance` clears the same pointer.
std::shared_ptr<AppController> &instancePointer()
{
    static std::shared_ptr<AppController> pointer;
    return pointer;
}

// Hands a new object to the QML engine, which deletes it once QML drops it.
QObject *forQml(QObject *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::JavaScriptOwnership);
    return object;
}

// A value provider for QML; a key or property that does not exist is reported, not thrown
// through the QML engine.
QObject *makeValueProvider(const std::function<toolbox::qt::ui::DataProviderBase *()> &make,
    const toolbox::error::location &where)
{
    // Ownership passes to QML only after `setupTransformer` has returned, so QML never receives a
    // half-prepared provider; if either step throws, it gets null.
    try {
        toolbox::qt::ui::DataProviderBase *provider = make();
        provider->setupTransformer();
        return forQml(provider);
    } catch (const std::exception &e) {
        toolbox::error::report(e.what(), e.what(), where,
            toolbox::error::event::kError | toolbox::error::event::kWarning);
        return nullptr;
    }
}

} // namespace

AppController::AppController()
{
    app::model::registerModelTypes();
    // Bare pointers, owned through the QObject parent: the base class destructor deletes both
    // controllers, after the destructor body below has let go of the preview manager and the
    // document.
    m_gizmo = new app::renderer::GizmoController;
    m_gizmo->setParent(this);
    m_visuals = new app::renderer::VisualsController;
    m_visuals->setParent(this);
    app::renderer::setPreviewHost(this);
}

AppController::~AppController()
{
    // Another host may have been set in the meantime, so only this object's own registration is
    // withdrawn.
    if (app::renderer::previewHost() == this)
        app::renderer::setPreviewHost(nullptr);
    m_previewManager.reset();
    // Reverse member order: the document's stores go before the undo stack that records them.
    m_rendering.reset();
    m_exporter.reset();
    m_document.reset();
    m_undoStack.reset();
}

std::shared_ptr<AppController> AppController::instance()
{
    std::shared_ptr<AppController> &pointer = instancePointer();
    if (!pointer) {
        // The pointer is filled only after the constructor returns. Nothing the constructor runs
        // may call `instance`, which would find the pointer still empty and start a second
        // controller.
        pointer.reset(new AppController);
        // The controller must go while the Qt application object still exists: the document
        // waits for its fold jobs on the global pool and the exporter is a QObject. The
        // GlobalInitializer releases it at the end of a run; this covers programs without one.
        qAddPostRoutine(&AppController::releaseInstance);
    }
    return pointer;
}

void AppController::releaseInstance()
{
    std::shared_ptr<AppController> &pointer = instancePointer();
    if (!pointer)
        return;
    // The window goes while `instance` still returns this controller. `reset` empties the pointer
    // before the destructor runs, so a call to `instance` from the destructor would make a new
    // controller.
    pointer->shutdown();
    pointer.reset();
}

void AppController::shutdown()
{
    // Belongs at the end of the run: a later `mainWindow` call would make a new window.
    m_mainWindow.reset();
    toolbox::logger::infoLine() << "App is closing";
}

std::shared_ptr<MainWindow> AppController::mainWindow()
{
    if (!m_mainWindow)
        m_mainWindow = std::make_shared<MainWindow>();
    return m_mainWindow;
}

QSharedPointer<QUndoStack> AppController::undoStack()
{
    if (!m_undoStack)
        m_undoStack.reset(new QUndoStack);
    return m_undoStack;
}

std::shared_ptr<app::model::QuorvelDocument> AppController::document()
{
    // `undoStack()` is evaluated as the argument, so the stack exists before the document and is
    // the same one that other callers of `undoStack` get.
    if (!m_document)
        m_document = std::make_shared<app::model::QuorvelDocument>(undoStack());
    return m_document;
}

std::shared_ptr<app::exporter::Manager> AppController::exporter()
{
    // The first callback holds a bare `this`, so whoever keeps the returned pointer must not
    // export once the controller is gone. The second source gives a null element each time.
    if (!m_exporter) {
        // The sources are read at export time, so they always see the current document.
        m_exporter = std::make_shared<app::exporter::Manager>([this] { return document(); },
            [] { return std::shared_ptr<app::model::QuorvelElement>(); });
    }
    return m_exporter;
}

app::rendering::Manager *AppController::rendering()
{
    if (!m_rendering)
        m_rendering = std::make_shared<app::rendering::Manager>([this] { return document(); });
    // The caller gets a bare pointer and must not delete it; the controller remains the owner.
    return m_rendering.get();
}

QObject *AppController::makeCreaseLinesAdapter(QObject *element)
{
    // The cast gives null both for a null argument and for an object of another class. Otherwise
    // it has proved the type, so the static cast below needs no check of its own.
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    return forQml(new app::ui::CreaseListProvider(store
            ? std::static_pointer_cast<app::model::QuorvelElement>(store->asSmartPtr())
            : nullptr));
}

QObject *AppController::createProviderStore(
    toolbox::qt::model::DataStore *store, QString propertyPath, QVariantMap params)
{
    // Capturing by reference works because `makeValueProvider` calls the lambda before it returns.
    // `Q_FUNC_INFO` is taken outside the lambda, so a report names this method.
    return makeValueProvider(
        [&] { return new toolbox::qt::ui::DataProvider(store, propertyPath, params); },
        toolbox::error::location(Q_FUNC_INFO, std::this_thread::get_id()));
}

QObject *AppController::createProviderStore(
    toolbox::qt::model::DataStore *store, QString propertyPath)
{
    return createProviderStore(store, propertyPath, QVariantMap());
}

QObject *AppController::createProviderTransform(
    toolbox::qt::model::DataStore *store, QString propertyName)
{
    return forQml(new app::ui::TransformProvider(store, propertyName));
}

QObject *AppController::createProviderQObj(QObject *source, QString propertyName)
{
    return makeValueProvider(
        [&] { return new toolbox::qt::ui::DataProviderQObj(source, propertyName); },
        toolbox::error::location(Q_FUNC_INFO, std::this_thread::get_id()));
}

QObject *AppController::providerResourceTexture(
    toolbox::qt::model::DataStore *source, QString propertyName)
{
    return forQml(new app::ui::ResourceTextureProvider(source, propertyName));
}

std::shared_ptr<Settings> AppController::settings() { return app::settings(); }

// The QPointer turns null when the element is destroyed, so callers get null and not a dangling
// pointer.
QObject *AppController::selectedElement() const { return m_selectedElement.data(); }

void AppController::setSelectedElement(app::model::Element *element)
{
    if (element == m_selectedElement)
        return;
    // Stored before both announcements, so a receiver that reads the selection back gets the new
    // element.
    m_selectedElement = element;
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kSelectionChanged), static_cast<QObject *>(this));
    emit selectedElementChanged();
}

void AppController::createPreviewManager()
{
    if (m_previewManager)
        return;
    m_previewManager = std::make_shared<app::renderer::PreviewManager>();
    // Sent after the member is set, so a receiver can fetch the manager with `previewManager`. A
    // call that finds a manager has already returned above and announces nothing.
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewReady), static_cast<QObject *>(this));
}

std::shared_ptr<app::renderer::PreviewManager> AppController::previewManager() const
{
    return m_previewManager;
}

// Drops the controller's reference only; a caller that holds a copy keeps the manager alive. The
// next `createPreviewManager` call builds and announces a new one.
void AppController::releasePreviewManager() { m_previewManager.reset(); }

// Collects the posed meshes of the visible elements into one fit. The fitter starts from the
// stored yaw and pitch, the field of view and the aspect, then takes the vertices, and only after
// the last one computes the centre and distance that are written back. Without a model, scene
// parameters or camera nothing changes.
void AppController::zoomCameraToScene(float aspect)
{
    const std::shared_ptr<app::model::QuorvelDocument> project = document();
    const app::model::ModelPtr model = project->model();
    if (!model)
        return;
    const auto sceneParams = model->submodel<app::model::SceneParams>("sceneParams");
    const auto camera = sceneParams ? sceneParams->submodel<app::model::Camera>("camera") : nullptr;
    if (!camera)
        return;
    app::renderer::QuorvelDocumentCamera stored(camera);
    const app::renderer::sOrbitState orbit = stored.orbit();
    app::renderer::CameraFitter fitter(orbit.yaw, orbit.pitch, float(camera->fov()), aspect);

    const std::shared_ptr<app::model::GeometryManager> geometry = project->geometryManager();
    const toolbox::qt::model::SubmodelsList *list = model->elementsList();
    // The null test is part of the loop condition, so a model without a list gives no passes.
    // Hidden elements and entries of another class do not count towards the fit.
    for (int i = 0; list && i < list->count(); ++i) {
        const auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i));
        if (!element || !element->get_visible())
            continue;
        const auto [snapshot, computing] = geometry->snapshot(element, true);
        // An element whose geometry is absent or still being computed is left out with a warning,
        // and the rest decide the fit: with three visible elements and one still computing, the
        // camera frames the other two.
        if (!snapshot || computing || !snapshot->posedSnapshot()) {
            toolbox::logger::warningLine() << "Error getting geometry for zooming camera to scene";
            continue;
        }
        // `glm::make_mat4` reads sixteen numbers column by column, so `m` has to hold the matrix
        // in that order.
        const glm::mat4 transform = glm::make_mat4(element->get_transform().m);
        for (const auto &mesh : snapshot->posedSnapshot()->geometries)
            fitter.addVertices(mesh->vertices, transform);
    }
    fitter.fit();
    // Camera moves are saved with the document but are no undo steps.
    stored.setCenter(fitter.center());
    stored.setDistance(fitter.distance());
}

namespace app {

std::shared_ptr<MainWindow> mainWindow() { return AppController::instance()->mainWindow(); }

std::shared_ptr<app::exporter::Manager> exporterManager()
{
    return AppController::instance()->exporter();
}

} // namespace app
