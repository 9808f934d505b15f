#include "app/shell/controller/AppController.h"

#include "app/common/FileUtils.h"
#include "app/common/MessageDispatcher.h"
#include "app/common/RecentFiles.h"
#include "app/dieline/online/GeneratorSettings.h"
#include "app/editor/Presenter.h"
#include "app/model/Camera.h"
#include "app/model/OversizedImages.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/model/SceneParams.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/CameraFitter.h"
#include "app/renderer/GizmoController.h"
#include "app/renderer/PreviewManager.h"
#include "app/renderer/QuorvelDocumentCamera.h"
#include "app/renderer/VisualsController.h"
#include "app/shell/startup/Application.h"
#include "app/shell/window/MainWindow.h"
#include "app/ui/CreaseListProvider.h"
#include "app/ui/ResourceTextureProvider.h"
#include "app/ui/TransformProvider.h"
#include "app/updates/UpdateCheckerBridge.h"
#include "fold/engine/Snapshot.h"
#include "qmlui/MsgBox.h"
#include "qmlui/QmlFileDialogs.h"
#include "qmlui/QmlUserInterface.h"
#include "qmlui/QmlWidget.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/images/ImageReading.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/mru/PathsToConvenientNames.h"
#include "toolbox/qt/ui/DataProvider.h"
#include "toolbox/qt/ui/DataProviderQObj.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "translation/TranslationServer.h"
#include "translation/TranslationsPresenter.h"
#include "translation/translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>

#include <exception>
#include <functional>
#include <glm/gtc/type_ptr.hpp>
#include <thread>

namespace {

std::shared_ptr<AppController> &instancePointer()
{
    static std::shared_ptr<AppController> pointer;
    return pointer;
}

bool &updateCheckSkipped()
{
    static bool skipped = false;
    return skipped;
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

constexpr std::uint8_t kErrorWarning
    = toolbox::error::event::kError | toolbox::error::event::kWarning;

// A "file://" URL as its local path; every name in native separators.
QString normalizedPath(const QString &fileName)
{
    QString path = fileName;
    if (path.startsWith(QLatin1String("file://")))
        path = QUrl(path).toLocalFile();
    return QDir::toNativeSeparators(path);
}

// Reports a project file that could not be read or written; `details` says why.
void reportFileError(const QString &fileName, const QString &details, const char *where)
{
    const QString message = translate("Main Window", "Failed to open file '%1'").arg(fileName);
    toolbox::error::report(message.toStdString(), details.toStdString(),
        toolbox::error::location(where, std::this_thread::get_id()), kErrorWarning);
}

// Tells the user which images of an opened project are kept but not shown: decoding them would
// take gigabytes.
void reportOversizedImages(
    const app::model::QuorvelDocument &project, const QString &fileName, const char *where)
{
    const QStringList images = app::model::oversizedImages(project);
    if (images.isEmpty())
        return;
    const QString message
        = translate("Main Window", "Some images of '%1' are too large to be shown").arg(fileName);
    const QString details = images.join(QLatin1Char('\n')) + QLatin1Char('\n')
        + translate("Main Window",
            "An image may have at most %1 pixels (such as 16384 x 8192). The images stay in the "
            "project as they are; replace them with smaller ones to see them.")
              .arg(toolbox::qt::images::kMostPixels);
    toolbox::error::report(message.toStdString(), details.toStdString(),
        toolbox::error::location(where, std::this_thread::get_id()), kErrorWarning);
}

QVariantList projectFilters()
{
    return { QVariant(
        QVariantList { translate("Main Window", "Quorvel Project"), QStringLiteral("quorvel3") }) };
}

// The elements of the document's list, in list order; entries of other classes are skipped.
std::vector<std::shared_ptr<app::model::QuorvelElement>> elementsOf(
    const app::model::ModelPtr &model)
{
    std::vector<std::shared_ptr<app::model::QuorvelElement>> elements;
    const toolbox::qt::model::SubmodelsList *list = model ? model->elementsList() : nullptr;
    for (int i = 0; list && i < list->count(); ++i) {
        if (auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i)))
            elements.push_back(std::move(element));
    }
    return elements;
}

struct sDisplayUnit
{
    const char *name;
    double pointsPerUnit;
    int precision;
};

// By toolbox::physical::units::length.
constexpr sDisplayUnit kDisplayUnits[]
    = { { "pt", 1.0, 2 }, { "mm", toolbox::physical::units::kPointsPerCentimeter / 10.0, 2 },
          { "cm", toolbox::physical::units::kPointsPerCentimeter, 3 },
          { "in", toolbox::physical::units::kPointsPerInch, 3 } };

const sDisplayUnit &currentDisplayUnit()
{
    const int unit = toolbox::qt::ui::DataProvidersManager::instance()->getCurrentUnits();
    return kDisplayUnits[unit >= 0 && unit < toolbox::physical::units::kLengthUnitCount ? unit : 0];
}

} // namespace

AppController::AppController()
    : m_updateChecker(std::make_shared<UpdateCheckerBridge>())
{
    app::model::registerModelTypes();
    m_gizmo = new app::renderer::GizmoController;
    m_gizmo->setParent(this);
    m_visuals = new app::renderer::VisualsController;
    m_visuals->setParent(this);
    app::renderer::setPreviewHost(this);
    connect(document().get(), &app::model::QuorvelDocument::modelObjectChanged, this,
        &AppController::modelChanged);
    resetElementListener();
    connect(toolbox::qt::ui::DataProvidersManager::instance(),
        &toolbox::qt::ui::DataProvidersManager::systemUnitsChanged, this,
        &AppController::unitsChanged);
    if (Application *application = Application::instance()) {
        if (const std::shared_ptr<TranslationServer> server = application->translationServer()) {
            connect(server.get(), &TranslationServer::showTranslationEditor, this,
                &AppController::showTranslationEditor);
            connect(server.get(), &TranslationServer::activateTranslation, this,
                &AppController::onActivateTranslation);
        }
    }
    m_updateChecker.setParent(this);
    connect(&m_updateChecker, &UpdateChecker::updateFound, this, [this] {
        if (!m_updatePopupPending)
            return;
        m_updatePopupPending = false;
        emit menuHelpCheckForUpdates();
    });
    if (!updateCheckSkipped())
        m_updateChecker.start();
}

AppController::~AppController()
{
    if (app::renderer::previewHost() == this)
        app::renderer::setPreviewHost(nullptr);
    // The watches go before the elements and the document they watch.
    m_elementListener.reset();
    clearElementHandlers();
    m_selectedElement.clear();
    QObject::disconnect(m_selectedElementGone);
    // Reverse member order: the document's stores go before the undo stack that records them.
    m_about.reset();
    m_paperTypes.reset();
    m_previewManager.reset();
    m_rendering.reset();
    m_exporter.reset();
    m_dielines.reset();
    m_document.reset();
    m_undoStack.reset();
}

void AppController::skipUpdateCheck() { updateCheckSkipped() = true; }

std::shared_ptr<AppController> AppController::instance()
{
    std::shared_ptr<AppController> &pointer = instancePointer();
    if (!pointer) {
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
    pointer->shutdown();
    pointer.reset();
}

void AppController::shutdown()
{
    if (m_paperTypes)
        PaperTypes::Manager::saveTypes(m_paperTypes->items());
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
    if (!m_document)
        m_document = std::make_shared<app::model::QuorvelDocument>(undoStack());
    return m_document;
}

std::shared_ptr<app::dieline::DielineManager> AppController::dielines()
{
    if (!m_dielines)
        m_dielines = std::make_shared<app::dieline::DielineManager>([this] { return document(); });
    return m_dielines;
}

std::shared_ptr<PaperTypes::Manager> AppController::paperTypes()
{
    if (!m_paperTypes) {
        m_paperTypes = std::make_shared<PaperTypes::Manager>();
        m_paperTypes->setItems(PaperTypes::Manager::loadTypes());
    }
    return m_paperTypes;
}

std::shared_ptr<UpdateCheckerPresenter> AppController::updates()
{
    m_updatePopupPending = false;
    return m_updateChecker.presenter();
}

std::shared_ptr<AboutPresenter> AppController::about()
{
    if (!m_about)
        m_about = std::make_shared<AboutPresenter>();
    return m_about;
}

std::shared_ptr<PluginsInstaller> AppController::pluginsInstaller()
{
    if (!m_pluginsInstaller)
        m_pluginsInstaller = std::make_shared<PluginsInstaller>();
    return m_pluginsInstaller;
}

app::model::Model *AppController::model() { return document()->model().get(); }

QUrl AppController::extensionsFolderUrl() const
{
    return QUrl::fromLocalFile(aux::extensionsFolder());
}

QUrl AppController::onlineGeneratorUrl() const
{
    return app::dieline::online::onlineGeneratorUrl();
}

QUrl AppController::systemFolderUrl() const
{
    return QUrl::fromLocalFile(aux::tempFolder() + QStringLiteral("/Quorvel"));
}

QUrl AppController::sideImagesFolderUrl() const
{
    return QUrl::fromLocalFile(aux::sideImagesFolder());
}

QStringList AppController::sideImages() const { return aux::sideImageNames(); }

QString AppController::defaultSideImage() const { return aux::defaultSideImage(); }

QString AppController::defaultSideTintColor() const { return QStringLiteral("#fde5bd"); }

double AppController::defaultPaperThickness() const { return double(4.535f); }

QString AppController::translationEditorUrl() const
{
    return TranslationServer::translationEditorUrl();
}

double AppController::unitsScale() const { return 1.0 / currentDisplayUnit().pointsPerUnit; }

QString AppController::unitsName() const { return translate("Units", currentDisplayUnit().name); }

int AppController::unitsPrecision() const { return currentDisplayUnit().precision; }

std::shared_ptr<app::exporter::Manager> AppController::exporter()
{
    if (!m_exporter) {
        // The sources are read at export time, so they always see the current document and
        // the current selection among its listed elements.
        m_exporter = std::make_shared<app::exporter::Manager>([this] { return document(); },
            [this]() -> std::shared_ptr<app::model::QuorvelElement> {
                const auto found = m_elementHandlers.find(
                    qobject_cast<app::model::QuorvelElement *>(m_selectedElement.data()));
                return found == m_elementHandlers.end() ? nullptr : found->second.first;
            });
    }
    return m_exporter;
}

app::rendering::Manager *AppController::rendering()
{
    if (!m_rendering)
        m_rendering = std::make_shared<app::rendering::Manager>([this] { return document(); });
    return m_rendering.get();
}

QObject *AppController::makeCreaseLinesAdapter(QObject *element)
{
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    return forQml(new app::ui::CreaseListProvider(store
            ? std::static_pointer_cast<app::model::QuorvelElement>(store->asSmartPtr())
            : nullptr));
}

QObject *AppController::makeDielineEditorPresenter(QObject *element)
{
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    return store ? forQml(new app::editor::Presenter(*store)) : nullptr;
}

QObject *AppController::createProviderStore(
    toolbox::qt::model::DataStore *store, QString propertyPath, QVariantMap params)
{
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

QObject *AppController::makeTranslationsPresenter()
{
    Application *application = Application::instance();
    const std::shared_ptr<TranslationServer> server
        = application ? application->translationServer() : nullptr;
    return server ? server->makeTranslationPresenter() : nullptr;
}

std::shared_ptr<Settings> AppController::settings() { return app::settings(); }

QObject *AppController::selectedElement() const { return m_selectedElement.data(); }

void AppController::setSelectedElement(app::model::Element *element)
{
    if (element == m_selectedElement)
        return;
    QObject::disconnect(m_selectedElementGone);
    m_selectedElement = element;
    // A destroyed element leaves nothing selected.
    if (element) {
        m_selectedElementGone = connect(element, &QObject::destroyed, this, [this] {
            m_selectedElement.clear();
            announceSelection();
        });
    }
    announceSelection();
}

void AppController::announceSelection()
{
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kSelectionChanged), static_cast<QObject *>(this));
    emit selectedElementChanged();
}

void AppController::createPreviewManager()
{
    if (m_previewManager)
        return;
    m_previewManager = std::make_shared<app::renderer::PreviewManager>();
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewReady), static_cast<QObject *>(this));
}

std::shared_ptr<app::renderer::PreviewManager> AppController::previewManager() const
{
    return m_previewManager;
}

void AppController::releasePreviewManager() { m_previewManager.reset(); }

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
    for (int i = 0; list && i < list->count(); ++i) {
        const auto element = std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(i));
        if (!element || !element->get_visible())
            continue;
        const auto [snapshot, computing] = geometry->snapshot(element, true);
        if (!snapshot || computing || !snapshot->posedSnapshot()) {
            toolbox::logger::warningLine() << "Error getting geometry for zooming camera to scene";
            continue;
        }
        const glm::mat4 transform = glm::make_mat4(element->get_transform().m);
        for (const auto &mesh : snapshot->posedSnapshot()->geometries)
            fitter.addVertices(mesh->vertices, transform);
    }
    fitter.fit();
    // Camera moves are saved with the document but are no undo steps.
    stored.setCenter(fitter.center());
    stored.setDistance(fitter.distance());
}

void AppController::newFile()
{
    document()->reset(false);
    m_fileName.clear();
    undoStack()->clear();
    emit filenameChanged();
    resetElementListener();
}

bool AppController::openFile(QString fileName)
{
    QElapsedTimer timer;
    timer.start();
    const QString path = normalizedPath(fileName);
    const char *const where = "bool AppController::openFile(QString)";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFileError(
            path, translate("Main Window", "Failed to open file '%1'").arg(path), where);
        return false;
    }
    const std::shared_ptr<app::model::QuorvelDocument> project = document();
    try {
        project->deserialize(
            std::make_shared<toolbox::qt::model::serializer::Binary>(project->versionHandler()),
            &file);
    } catch (const std::exception &e) {
        reportFileError(path, QString::fromUtf8(e.what()), where);
        return false;
    }
    undoStack()->clear();
    takeFileName(path);
    resetElementListener();
    reportOversizedImages(*project, path, where);
    toolbox::logger::infoLine() << "Loading time = " << qint64(timer.elapsed()) << "[ms]";
    return true;
}

bool AppController::saveFile(QString fileName)
{
    QElapsedTimer timer;
    timer.start();
    const QString path = normalizedPath(fileName);
    // The new content goes to a file beside the old one and replaces it only when complete.
    try {
        const auto file = aux::openReplacement(path);
        const std::shared_ptr<app::model::QuorvelDocument> project = document();
        project->serialize(
            std::make_shared<toolbox::qt::model::serializer::Binary>(project->versionHandler()),
            file.get());
        aux::commitReplacement(*file);
    } catch (const std::exception &e) {
        reportFileError(path, QString::fromUtf8(e.what()), "bool AppController::saveFile(QString)");
        return false;
    }
    undoStack()->setClean();
    takeFileName(path);
    toolbox::logger::infoLine() << "Saving time = " << qint64(timer.elapsed()) << "[ms]";
    return true;
}

void AppController::takeFileName(const QString &fileName)
{
    m_fileName = fileName;
    emit filenameChanged();
    aux::addRecentFile(fileName, *settings());
}

bool AppController::ensureSaved()
{
    if (undoStack()->isClean())
        return true;
    QString project = QFileInfo(m_fileName).completeBaseName();
    if (project.isEmpty())
        project = translate("Main Window", "Untitled");
    ui::MsgBox box(QStringLiteral("Quorvel"),
        translate("Main Window", "Project '%1' has been changed.").arg(project),
        translate("Main Window", "Would you like to save the changes?"), nullptr);
    box.setButtonText(ui::MsgBox::Yes, translate("Main Window", "Save"));
    box.setButtonText(ui::MsgBox::Cancel, translate("Main Window", "Cancel"));
    box.setButtonText(ui::MsgBox::No, translate("Main Window", "Don't Save"));
    ui::MsgBox::Result answer = ui::MsgBox::NoButton;
    box.yesNoCancel([&answer](ui::MsgBox::Result result) { answer = result; });
    switch (answer) {
    case ui::MsgBox::No:
        return true;
    case ui::MsgBox::Yes: {
        QString name = m_fileName;
        if (name.isEmpty())
            name = askForProjectSavingName();
        if (name.isEmpty())
            return false;
        return saveFile(name) && undoStack()->isClean();
    }
    default:
        // Cancel, or the box closed without an answer.
        return false;
    }
}

QString AppController::askForProjectSavingName()
{
    const QString title = translate("Main Window", "Save Quorvel Project");
    if (QmlUserInterface *ui = windowUi())
        return ui->saveFileDialog(title, m_fileName, projectFilters());
    return QmlFileDialogs::saveFileDialog(title, m_fileName, projectFilters(), nullptr);
}

QString AppController::askForProjectLoadingName()
{
    const QString title = translate("Main Window", "Open Quorvel Project");
    if (QmlUserInterface *ui = windowUi())
        return ui->openFileDialog(title, m_fileName, projectFilters());
    return QmlFileDialogs::openFileDialog(title, m_fileName, projectFilters(), nullptr);
}

QVariantList AppController::mru()
{
    const toolbox::qt::mru::PathsToConvenientNames recent(aux::recentFiles(*settings()));
    QVariantList entries;
    for (int i = 0; i < recent.paths().size(); ++i) {
        entries.append(QVariantMap { { QStringLiteral("name"), recent.names().value(i) },
            { QStringLiteral("path"), recent.paths().at(i) } });
    }
    return entries;
}

double AppController::lengthToPoints(toolbox::paper::universal_t length)
{
    return double(length.valueIn(toolbox::physical::units::Points));
}

void AppController::transaction(QString title, QJSValue func)
{
    undoStack()->beginMacro(title);
    func.call();
    undoStack()->endMacro();
}

QObject *AppController::cloneElement(QObject *element)
{
    auto *source = qobject_cast<app::model::QuorvelElement *>(element);
    const std::shared_ptr<app::model::QuorvelDocument> project = document();
    const app::model::ModelPtr root = project->model();
    toolbox::qt::model::SubmodelsList *list = root ? root->elementsList() : nullptr;
    const int index = source && list ? list->indexOf(source) : -1;
    if (index < 0)
        return nullptr;

    const auto clone = std::dynamic_pointer_cast<app::model::QuorvelElement>(
        toolbox::qt::model::cloneStore(project.get(), *source));
    if (!clone)
        return nullptr;
    // Kept alive until the clone is in the list, so its geometry is computed there.
    const std::shared_ptr<app::model::GeometryManager> geometry = project->geometryManager();

    const toolbox::paper::universal_t width = source->meta()->width();
    const double widthCm = double(width.valueIn(toolbox::physical::units::Centimeters));

    QStringList names;
    for (const auto &item : elementsOf(root))
        names.append(item->get_name());
    QString name;
    for (int n = 1;; ++n) {
        name = translate("Main Window", "%1 clone #%2").arg(source->get_name()).arg(n);
        if (!names.contains(name))
            break;
    }

    undoStack()->beginMacro(QString());
    clone->set_name(name);
    app::model::sMatrix4x4 transform = clone->get_transform();
    transform.m[12] = float(double(transform.m[12]) + widthCm + 3.0);
    clone->set_transform(transform);
    list->insertAfter(index, clone);
    undoStack()->endMacro();
    QQmlEngine::setObjectOwnership(clone.get(), QQmlEngine::CppOwnership);
    return clone.get();
}

void AppController::reportError(aux::Result *result)
{
    if (!result || result->ok())
        return;
    const std::string description = result->description().toStdString();
    toolbox::error::report(description, description,
        toolbox::error::location(
            "void AppController::reportError(aux::Result *)", std::this_thread::get_id()),
        kErrorWarning);
}

void AppController::toggleSchematicMode()
{
    if (app::model::Model *root = model()) {
        QObject *scene = root->sceneParams();
        scene->setProperty("schematicMode", !scene->property("schematicMode").toBool());
    }
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void AppController::toggleShowDieline3D()
{
    if (app::model::Model *root = model()) {
        QObject *scene = root->sceneParams();
        scene->setProperty("showDieline3D", !scene->property("showDieline3D").toBool());
    }
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void AppController::resetElementListener()
{
    clearElementHandlers();
    m_elementListener.reset();
    const std::shared_ptr<app::model::QuorvelDocument> project = document();
    if (project->root()) {
        m_elementListener.reset(new toolbox::qt::model::PathListener(
            project->root(), QStringLiteral("elementsList.items")));
        connect(m_elementListener.data(), &toolbox::qt::model::PathListener::changed, this,
            &AppController::updateElementHandlers);
    }
    updateElementHandlers();
}

void AppController::clearElementHandlers()
{
    for (auto &entry : m_elementHandlers) {
        QObject::disconnect(entry.second.second->dieline);
        QObject::disconnect(entry.second.second->status);
        entry.second.second->dielineEdits.reset();
    }
    m_elementHandlers.clear();
}

void AppController::updateElementHandlers()
{
    clearElementHandlers();
    const auto elements = elementsOf(document()->model());
    bool selectionListed = false;
    for (const auto &element : elements) {
        auto handlers = std::make_shared<ElementHandlers>();
        // A replaced dieline, or an edit inside it (a crease angle, a moved anchor).
        handlers->dieline = connect(element.get(), &app::model::QuorvelElement::dielineChanged,
            this, [handlers] { handlers->pending = true; });
        handlers->dielineEdits = std::make_unique<toolbox::qt::model::PathListener>(
            element, QStringLiteral("dieline.*"));
        ElementHandlers *record = handlers.get();
        handlers->dielineEdits->onChanged = [record] { record->pending = true; };
        app::model::QuorvelElement *raw = element.get();
        handlers->status = connect(element.get(), &app::model::QuorvelElement::statusChanged, this,
            [this, raw, handlers] { onElementStatusChanged(raw, *handlers); });
        handlers->pending = true;
        m_elementHandlers[raw] = { element, std::move(handlers) };
        selectionListed = selectionListed || m_selectedElement == raw;
    }
    // An element removed from the list (deleted, undone away) is no longer selectable.
    if (m_selectedElement && !selectionListed)
        setSelectedElement(nullptr);
}

void AppController::onElementStatusChanged(
    app::model::QuorvelElement *element, ElementHandlers &handlers)
{
    if (!handlers.pending)
        return;
    const QVariant status = element->property("status");
    if (!status.canConvert<app::model::QuorvelGeometryStatus>())
        return;
    const auto value = status.value<app::model::QuorvelGeometryStatus>();
    if (value == app::model::Processing)
        return;
    handlers.pending = false;
    if (value == app::model::Error)
        emit showDielineEditor(element);
}

void AppController::onActivateTranslation(QString name)
{
    settings()->set(QStringLiteral("Language"), name);
    // The interface keeps the language it started with: only another one needs a restart.
    const Application *application = Application::instance();
    if (application && application->translationServer()
        && application->translationServer()->isShown(name))
        return;
    if (QmlUserInterface *ui = windowUi()) {
        ui->showInfoMessage(translate("Main Window", "Language Changed"),
            translate("Main Window", "Please restart Quorvel to activate the new language"),
            std::function<void(ui::MsgBox::Result)>());
    }
}

void AppController::showTranslationEditor() { emit menuHelpLanguageEditTranslations(); }

QmlUserInterface *AppController::windowUi() const
{
    if (!m_mainWindow || !m_mainWindow->qmlWidget())
        return nullptr;
    return m_mainWindow->qmlWidget()->qmlUserInterface();
}

namespace app {

std::shared_ptr<MainWindow> mainWindow() { return AppController::instance()->mainWindow(); }
QSharedPointer<QUndoStack> undoStack() { return AppController::instance()->undoStack(); }

std::shared_ptr<app::exporter::Manager> exporterManager()
{
    return AppController::instance()->exporter();
}

} // namespace app
