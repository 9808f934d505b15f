/*
 * Holds the application's single controller, which creates the shared services on demand and
 * connects them to the interface. Document, undo stack, exporter, window and similar parts are
 * made at the first request and then kept, while project files, element watching and element
 * operations are helpers that fetch the current document through callbacks. Selection changes,
 * preview updates and language changes pass through here and go on as Qt signals, dispatcher
 * messages or window notices. The update check and translation server have to be configured before
 * the first call of instance(), because the constructor reads both. Teardown runs in a fixed
 * order: shutdown first, then the destructor, which releases the parts explicitly.
 */
#include "app/shell/controller/AppController.h"

#include "app/common/FileUtils.h"
#include "app/common/MessageDispatcher.h"
#include "app/dieline/online/GeneratorSettings.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "app/renderer/manager/GizmoController.h"
#include "app/renderer/manager/PreviewManager.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/shell/controller/ElementOperations.h"
#include "app/shell/controller/ElementWatch.h"
#include "app/shell/controller/ProjectFiles.h"
#include "app/shell/controller/QmlValueProviders.h"
#include "app/shell/window/MainWindow.h"
#include "app/updates/UpdateCheckerBridge.h"
#include "qmlui/MsgBox.h"
#include "qmlui/QmlUserInterface.h"
#include "qmlui/QmlWidget.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "translation/TranslationServer.h"
#include "translation/TranslationsPresenter.h"
#include "translation/translate.h"

#include <QCoreApplication>

#include <functional>
#include <thread>

namespace {

// Handed out by reference so that instance() can fill the pointer and releaseInstance() can empty
// it. Being a local static, it is built at first use and does not depend on the initialization
// order of other files.
std::shared_ptr<AppController> &instancePointer()
{
    static std::shared_ptr<AppController> pointer;
    return pointer;
}

// Read once, at the end of the controller's constructor; setting it after the controller exists
// does not stop a check already started.
bool &updateCheckSkipped()
{
    static bool skipped = false;
    return skipped;
}

// A weak pointer, so the server's lifetime stays with its owner. The controller copies it when it
// is built, and a server set later does not reach an existing controller.
std::weak_ptr<TranslationServer> &translationServerToUse()
{
    static std::weak_ptr<TranslationServer> server;
    return server;
}

constexpr std::uint8_t kErrorWarning
    = toolbox::error::event::kError | toolbox::error::event::kWarning;

} // namespace

// The helpers get callbacks instead of pointers because the document, the undo stack and the
// window are created lazily: each callback looks up the current object when it is called. The
// window callback can return null.
AppController::AppController(std::weak_ptr<TranslationServer> translations)
    : m_translations(std::move(translations))
    , m_files(std::make_unique<ProjectFiles>([this] { return document(); },
          [this] { return undoStack(); }, [this] { return windowUi(); }))
    , m_elements(std::make_unique<ElementWatch>([this] { return document(); }))
    , m_operations(std::make_unique<ElementOperations>(
          [this] { return document(); }, [this] { return undoStack(); }))
    , m_providers(std::make_unique<QmlValueProviders>())
    , m_updateChecker(std::make_shared<UpdateCheckerBridge>())
{
    // Done before the document() call below, which creates the document if there is none yet.
    app::model::registerModelTypes();
    // The two controllers are kept as plain pointers; the parent set on each makes Qt delete them
    // with this object.
    m_gizmo = new app::renderer::GizmoController;
    m_gizmo->setParent(this);
    m_visuals = new app::renderer::VisualsController;
    m_visuals->setParent(this);
    app::renderer::setPreviewHost(this);
    connect(document().get(), &app::model::QuorvelDocument::modelObjectChanged, this,
        &AppController::modelChanged);
    connect(m_files.get(), &ProjectFiles::fileNameChanged, this, &AppController::filenameChanged);
    connect(
        m_files.get(), &ProjectFiles::projectReplaced, this, &AppController::resetElementListener);
    connect(m_elements.get(), &ElementWatch::elementsUpdated, this,
        &AppController::dropUnlistedSelection);
    connect(m_elements.get(), &ElementWatch::foldFailed, this, &AppController::showDielineEditor);
    // Called once by hand for the initial document, after the connections above, so that signals
    // raised by this first reset already reach their slots.
    resetElementListener();
    connect(toolbox::qt::ui::DataProvidersManager::instance(),
        &toolbox::qt::ui::DataProvidersManager::systemUnitsChanged, this,
        &AppController::unitsChanged);
    // Without a living server the translation signals stay unconnected and the rest of the
    // controller works as usual.
    if (const std::shared_ptr<TranslationServer> server = translationServer()) {
        connect(server.get(), &TranslationServer::showTranslationEditor, this,
            &AppController::showTranslationEditor);
        connect(server.get(), &TranslationServer::activateTranslation, this,
            &AppController::onActivateTranslation);
    }
    // The checker is a member as well as a child. That is sound because members are destroyed
    // before the QObject base deletes its children, and the checker leaves the child list as it
    // goes.
    m_updateChecker.setParent(this);
    // The pending flag is cleared before the signal is sent, so a further find opens no second
    // popup. updates() clears it too, once the presenter has been asked for.
    connect(&m_updateChecker, &UpdateChecker::updateFound, this, [this] {
        if (!m_updatePopupPending)
            return;
        m_updatePopupPending = false;
        emit menuHelpCheckForUpdates();
    });
    // Started after updateFound is connected, so an early result is not missed.
    if (!updateCheckSkipped())
        m_updateChecker.start();
}

AppController::~AppController()
{
    // Another object may have become the host since; only this controller's own registration is
    // withdrawn.
    if (app::renderer::previewHost() == this)
        app::renderer::setPreviewHost(nullptr);
    // The watches go before the elements and the document they watch.
    m_elements->clear();
    m_selectedElement.clear();
    // The selected element may die with the document below. Its destroyed signal would then
    // announce a selection from a controller that is half torn down, so the connection is cut
    // first.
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

void AppController::setTranslationServer(std::weak_ptr<TranslationServer> server)
{
    translationServerToUse() = std::move(server);
}

std::shared_ptr<TranslationServer> AppController::translationServer() const
{
    return m_translations.lock();
}

std::shared_ptr<AppController> AppController::instance()
{
    std::shared_ptr<AppController> &pointer = instancePointer();
    if (!pointer) {
        // The pointer stays empty until the constructor returns. Code reached from the constructor
        // must therefore use the controller's own methods: a call to instance(), or to the app::
        // helpers built on it, would start a second controller.
        pointer.reset(new AppController(translationServerToUse()));
        // The controller must go while the Qt application object still exists: the document
        // waits for its fold jobs on the global pool and the exporter is a QObject. The
        // GlobalInitializer releases it at the end of a run; this covers programs without one.
        qAddPostRoutine(&AppController::releaseInstance);
    }
    return pointer;
}

// May run twice, at the end of a run and again as Qt's post routine; the second call finds the
// pointer empty and returns. A caller still holding the shared pointer keeps the controller alive
// beyond this, though shutdown() has already been carried out.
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
    // Paper types are written only if something asked for them in this run. Calling paperTypes()
    // here instead would load them just to save them again.
    if (m_paperTypes)
        PaperTypes::Manager::saveTypes(m_paperTypes->items());
    // The window goes while the document and the other services still exist, ahead of the
    // destructor.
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
    // Asking for the document also creates the undo stack, since the document is built on it. The
    // destructor releases them the other way round.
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
        // Loaded once, at creation; shutdown() saves the items of this same manager.
        m_paperTypes->setItems(PaperTypes::Manager::loadTypes());
    }
    return m_paperTypes;
}

std::shared_ptr<UpdateCheckerPresenter> AppController::updates()
{
    // Whoever asks for the presenter is already looking at updates, so a later find need not open
    // the popup.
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

// The float literal is widened, so the result is the nearest float, about 4.5349998, and not
// exactly 4.535. Compare it with a tolerance.
double AppController::defaultPaperThickness() const { return double(4.535f); }

QString AppController::translationEditorUrl() const
{
    return TranslationServer::translationEditorUrl();
}

QVariantMap AppController::unitOf(const QString &setting) const
{
    return QmlValueProviders::unitOf(setting);
}

double AppController::unitsScale() const { return m_providers->unitsScale(); }

QString AppController::unitsName() const { return m_providers->unitsName(); }

int AppController::unitsPrecision() const { return m_providers->unitsPrecision(); }

std::shared_ptr<app::exporter::Manager> AppController::exporter()
{
    if (!m_exporter) {
        // The sources are read at export time, so they always see the current document and
        // the current selection among its listed elements.
        m_exporter = std::make_shared<app::exporter::Manager>([this] { return document(); },
            [this] { return m_elements->listed(m_selectedElement.data()); });
    }
    return m_exporter;
}

app::rendering::Manager *AppController::rendering()
{
    if (!m_rendering)
        m_rendering = std::make_shared<app::rendering::Manager>([this] { return document(); });
    // A plain pointer without ownership: it is valid only as long as the controller keeps its
    // manager.
    return m_rendering.get();
}

QObject *AppController::makeCreaseLinesAdapter(QObject *element)
{
    return m_providers->creaseLines(element);
}

QObject *AppController::makeDielineEditorPresenter(QObject *element)
{
    return m_providers->dielineEditorPresenter(element);
}

QObject *AppController::createProviderStore(
    toolbox::qt::model::DataStore *store, QString propertyPath, QVariantMap params)
{
    return m_providers->storeValue(store, propertyPath, params,
        toolbox::error::location(Q_FUNC_INFO, std::this_thread::get_id()));
}

QObject *AppController::createProviderStore(
    toolbox::qt::model::DataStore *store, QString propertyPath)
{
    // Forwards with an empty map, so the source location passed on is that of the three-argument
    // overload for both.
    return createProviderStore(store, propertyPath, QVariantMap());
}

QObject *AppController::createProviderTransform(
    toolbox::qt::model::DataStore *store, QString propertyName)
{
    return m_providers->transform(store, propertyName);
}

QObject *AppController::createProviderQObj(QObject *source, QString propertyName)
{
    return m_providers->objectProperty(
        source, propertyName, toolbox::error::location(Q_FUNC_INFO, std::this_thread::get_id()));
}

QObject *AppController::providerResourceTexture(
    toolbox::qt::model::DataStore *source, QString propertyName)
{
    return m_providers->resourceTexture(source, propertyName);
}

QObject *AppController::makeTranslationsPresenter()
{
    const std::shared_ptr<TranslationServer> server = translationServer();
    // Null when no server was set or it has already gone.
    return server ? server->makeTranslationPresenter() : nullptr;
}

std::shared_ptr<Settings> AppController::settings() { return app::settings(); }

QObject *AppController::selectedElement() const { return m_selectedElement.data(); }

void AppController::setSelectedElement(app::model::Element *element)
{
    // Selecting the current element again is silent, which also keeps listeners that write the
    // selection back from looping.
    if (element == m_selectedElement)
        return;
    // The previous element's destroyed signal must be cut here; otherwise its later death would
    // clear the new selection.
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
    // Both notices go out after m_selectedElement has changed, so a receiver that reads
    // selectedElement() gets the new value. The dispatcher's receivers are told before the
    // signal's.
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kSelectionChanged), static_cast<QObject *>(this));
    emit selectedElementChanged();
}

void AppController::createPreviewManager()
{
    if (m_previewManager)
        return;
    // Stored before the message is sent, so a receiver can fetch it through previewManager().
    // Repeated calls return above and send nothing.
    m_previewManager = std::make_shared<app::renderer::PreviewManager>();
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewReady), static_cast<QObject *>(this));
}

std::shared_ptr<app::renderer::PreviewManager> AppController::previewManager() const
{
    return m_previewManager;
}

// After this previewManager() gives null, and the next createPreviewManager() builds a new one and
// announces it again.
void AppController::releasePreviewManager() { m_previewManager.reset(); }

void AppController::zoomCameraToScene(float aspect) { m_operations->zoomCameraToScene(aspect); }

QString AppController::filename() const { return m_files->fileName(); }

void AppController::newFile() { m_files->newFile(); }

bool AppController::openFile(QString fileName) { return m_files->openFile(fileName); }

bool AppController::saveFile(QString fileName) { return m_files->saveFile(fileName); }

bool AppController::ensureSaved() { return m_files->ensureSaved(); }

QString AppController::askForProjectSavingName() { return m_files->askForSavingName(); }

QString AppController::askForProjectLoadingName() { return m_files->askForLoadingName(); }

QVariantList AppController::mru() { return m_files->recentProjects(); }

double AppController::lengthToPoints(toolbox::paper::universal_t length)
{
    return double(length.valueIn(toolbox::physical::units::Points));
}

void AppController::transaction(QString title, QJSValue func)
{
    undoStack()->beginMacro(title);
    // A script error comes back as the call's return value and not as a C++ exception, so
    // endMacro() still runs and the stack is not left inside an open macro. Commands pushed by the
    // function become one undo step.
    func.call();
    undoStack()->endMacro();
}

QObject *AppController::cloneElement(QObject *element) { return m_operations->clone(element); }

void AppController::reportError(aux::Result *result)
{
    // A null result counts as nothing to report, like a successful one.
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
        // A property that is not set reads as false, so the first toggle turns it on. The preview
        // message below is sent even when there is no model.
        scene->setProperty("schematicMode", !scene->property("schematicMode").toBool());
    }
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void AppController::toggleShowDieline3D()
{
    if (app::model::Model *root = model()) {
        QObject *scene = root->sceneParams();
        // Flips the flag on the model's scene parameters in the same way as toggleSchematicMode().
        scene->setProperty("showDieline3D", !scene->property("showDieline3D").toBool());
    }
    MessageDispatcher::instance()->send(
        QString::fromLatin1(Quorvel::kPreviewUdate), static_cast<QObject *>(this));
}

void AppController::resetElementListener() { m_elements->reset(); }

void AppController::updateElementHandlers() { m_elements->update(); }

void AppController::dropUnlistedSelection()
{
    // Runs whenever the watch has updated its elements. Going through setSelectedElement() cuts
    // the old connection and tells the listeners, which clearing the pointer directly would not.
    if (m_selectedElement && !m_elements->listed(m_selectedElement.data()))
        setSelectedElement(nullptr);
}

void AppController::onActivateTranslation(QString name)
{
    // A language that could not be kept is reported; no restart would bring it.
    if (!settings()->set(QStringLiteral("Language"), name))
        return;
    // The interface keeps the language it started with: only another one needs a restart.
    const std::shared_ptr<TranslationServer> server = translationServer();
    // With no server the shown language is unknown, so the restart notice is given.
    if (server && server->isShown(name))
        return;
    // Without a window the choice is kept in the settings and no notice appears.
    if (QmlUserInterface *ui = windowUi()) {
        ui->showInfoMessage(translate("Main Window", "Language Changed"),
            translate("Main Window", "Please restart Quorvel to activate the new language"),
            std::function<void(ui::MsgBox::Result)>());
    }
}

void AppController::showTranslationEditor() { emit menuHelpLanguageEditTranslations(); }

// Looks at m_mainWindow directly because mainWindow() would create a window. Null until both the
// window and its QML widget exist, so callers have to check, as a batch fold may have neither.
QmlUserInterface *AppController::windowUi() const
{
    if (!m_mainWindow || !m_mainWindow->qmlWidget())
        return nullptr;
    return m_mainWindow->qmlWidget()->qmlUserInterface();
}

namespace app {

// These free functions go through instance(), so the first use of one of them creates the
// controller, and the requested part with it.
std::shared_ptr<MainWindow> mainWindow() { return AppController::instance()->mainWindow(); }
QSharedPointer<QUndoStack> undoStack() { return AppController::instance()->undoStack(); }

std::shared_ptr<app::exporter::Manager> exporterManager()
{
    return AppController::instance()->exporter();
}

} // namespace app

// The properties' pointer types are complete here, as moc's registrations of them need.
#include "moc_AppController.cpp"
