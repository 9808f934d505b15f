#pragma once

#include "app/common/PaperTypes.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineManager.h"
#include "app/exporter/Manager.h"
#include "app/installer/PluginsInstaller.h"
#include "app/model/Element.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/renderer/manager/GizmoController.h"
#include "app/renderer/manager/VisualsController.h"
#include "app/renderer/preview/IPreviewHost.h"
#include "app/rendering/Manager.h"
#include "app/shell/controller/accessors.h"
#include "app/shell/window/AboutPresenter.h"
#include "app/updates/UpdateChecker.h"
#include "toolbox/paper/paper.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QStringList>
#include <QUndoStack>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ElementOperations;
class ElementWatch;
class MainWindow;
class ProjectFiles;
class QmlUserInterface;
class QmlValueProviders;
class TranslationServer;

namespace app::model {
class QuorvelElement;
} // namespace app::model

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

// The process-wide application controller: owns the project document and its undo stack and
// makes the managers the application asks for on first use; holds the selection, the preview's
// view controllers and its preview manager, and is the preview's host while it exists. It is the
// object QML reaches the application through; the project files, the watch of the elements, the
// element operations and the value providers are done by the parts it holds. One instance, made
// by the first `instance()` call and released by `releaseInstance()` at exit. GUI thread.
class AppController : public QObject, public app::renderer::IPreviewHost
{
    Q_OBJECT
    Q_PROPERTY(MainWindow *window READ window CONSTANT)
    Q_PROPERTY(QUndoStack *undoStack READ undoStackRaw CONSTANT)
    Q_PROPERTY(Settings *settings READ settingsRaw CONSTANT)
    Q_PROPERTY(app::model::QuorvelDocument *document READ documentRaw CONSTANT)
    Q_PROPERTY(app::renderer::GizmoController *gizmo READ gizmo CONSTANT)
    Q_PROPERTY(app::renderer::VisualsController *visuals READ visuals CONSTANT)
    Q_PROPERTY(app::model::Model *model READ model NOTIFY modelChanged)
    Q_PROPERTY(app::rendering::Manager *rendering READ rendering CONSTANT)
    Q_PROPERTY(app::exporter::Manager *exporter READ exporterRaw CONSTANT)
    Q_PROPERTY(app::dieline::DielineManager *dielines READ dielinesRaw CONSTANT)
    Q_PROPERTY(AboutPresenter *about READ aboutRaw CONSTANT)
    Q_PROPERTY(PaperTypes::Manager *paperTypes READ paperTypesRaw CONSTANT)
    Q_PROPERTY(QString filename READ filename NOTIFY filenameChanged)
    Q_PROPERTY(QUrl extensionsFolderUrl READ extensionsFolderUrl CONSTANT)
    Q_PROPERTY(QUrl onlineGeneratorUrl READ onlineGeneratorUrl CONSTANT)
    Q_PROPERTY(QUrl systemFolderUrl READ systemFolderUrl CONSTANT)
    Q_PROPERTY(QUrl sideImagesFolderUrl READ sideImagesFolderUrl CONSTANT)
    Q_PROPERTY(QStringList sideImages READ sideImages CONSTANT)
    Q_PROPERTY(QString defaultSideImage READ defaultSideImage CONSTANT)
    Q_PROPERTY(QString defaultSideTintColor READ defaultSideTintColor CONSTANT)
    Q_PROPERTY(double defaultPaperThickness READ defaultPaperThickness CONSTANT)
    Q_PROPERTY(app::model::Element *selectedElement READ selectedElementStore WRITE
            setSelectedElement NOTIFY selectedElementChanged)
    Q_PROPERTY(QString translationEditorUrl READ translationEditorUrl CONSTANT)
    // The display unit of lengths held in points, for the unit-aware numeric fields.
    Q_PROPERTY(double unitsScale READ unitsScale NOTIFY unitsChanged)
    Q_PROPERTY(QString unitsName READ unitsName NOTIFY unitsChanged)
    Q_PROPERTY(int unitsPrecision READ unitsPrecision NOTIFY unitsChanged)
    Q_PROPERTY(PluginsInstaller *pluginsInstaller READ pluginsInstallerRaw CONSTANT)
    Q_PROPERTY(UpdateCheckerPresenter *updates READ updatesRaw CONSTANT)

public:
    ~AppController() override;

    static std::shared_ptr<AppController> instance();
    // Shuts the instance down, if there is one, and drops the process-wide pointer.
    static void releaseInstance();
    // For programs that only draw (tools, benchmarks), before the first instance(): their
    // controller starts no update check, so they make no network access.
    static void skipUpdateCheck();
    // For the application, before the first instance(): the translation server whose choices
    // the controller relays and whose editor it opens. Programs without one have no translation
    // editor.
    static void setTranslationServer(std::weak_ptr<TranslationServer> server);

    // Saves the paper presets when their list was made, releases the main window, then logs
    // "App is closing".
    void shutdown();

    // The owned objects, each made on first use and kept until the controller goes (the window
    // until `shutdown`).
    std::shared_ptr<MainWindow> mainWindow();
    MainWindow *window() { return mainWindow().get(); }
    QSharedPointer<QUndoStack> undoStack();
    // The application's shared settings.
    std::shared_ptr<Settings> settings();
    std::shared_ptr<app::model::QuorvelDocument> document();
    std::shared_ptr<app::dieline::DielineManager> dielines();
    std::shared_ptr<app::exporter::Manager> exporter();
    // The final renderers of "Render Scene", for the open document.
    app::rendering::Manager *rendering();
    // Loads the presets when made.
    std::shared_ptr<PaperTypes::Manager> paperTypes();
    std::shared_ptr<AboutPresenter> about();
    std::shared_ptr<PluginsInstaller> pluginsInstaller();
    // The update checker's presenter; handing it out keeps a found update from opening the
    // update popup by itself.
    std::shared_ptr<UpdateCheckerPresenter> updates();

    // The document's root as a Model; null when the root is of another class.
    app::model::Model *model();

    // The open project's file as a native path; empty for a project never saved or opened.
    QString filename() const;

    QUrl extensionsFolderUrl() const;
    QUrl onlineGeneratorUrl() const;
    // The temporary folder "Quorvel" that holds the log file.
    QUrl systemFolderUrl() const;
    QUrl sideImagesFolderUrl() const;
    QStringList sideImages() const;
    QString defaultSideImage() const;
    QString defaultSideTintColor() const;
    // 4.535 pt as the single-precision value elements hold.
    double defaultPaperThickness() const;
    QString translationEditorUrl() const;
    // The application's translation server; null in programs without one.
    std::shared_ptr<TranslationServer> translationServer() const;

    // Display units of the value providers: points per unit inverted, short name, decimals.
    double unitsScale() const;
    QString unitsName() const;
    int unitsPrecision() const;

    app::renderer::GizmoController *gizmo() const override { return m_gizmo; }
    app::renderer::VisualsController *visuals() const override { return m_visuals; }

    QObject *selectedElement() const override;
    app::model::Element *selectedElementStore() const { return m_selectedElement; }
    // Announces a new selection on the message bus ("Quorvel::kSelectionChanged"), then to
    // bindings; the same element again changes nothing.
    void setSelectedElement(app::model::Element *element);

    // Makes the preview manager when there is none, with the calling thread's OpenGL context
    // current, then announces it ("Quorvel::kPreviewReady").
    void createPreviewManager() override;
    std::shared_ptr<app::renderer::PreviewManager> previewManager() const override;
    void releasePreviewManager() override;

    // Project files. Paths may be "file://" URLs; the native path is kept as the file name and
    // in the recent list. Failures are reported as error events and answered with false.
    Q_INVOKABLE void newFile();
    Q_INVOKABLE bool openFile(QString fileName);
    // Replaces the file only with the complete new project; the old file stays on failure.
    Q_INVOKABLE bool saveFile(QString fileName);
    // True when the open project may be dropped: nothing to save, saved now, or not wanted.
    // Asks the user when the project has changes.
    Q_INVOKABLE bool ensureSaved();
    // The chosen path, or "" when the dialog was cancelled.
    Q_INVOKABLE QString askForProjectSavingName();
    Q_INVOKABLE QString askForProjectLoadingName();
    // The recent projects as {"name", "path"} maps, most recent first.
    Q_INVOKABLE QVariantList mru();

    // The length in points; NaN for an empty length.
    Q_INVOKABLE double lengthToPoints(toolbox::paper::universal_t length);
    // How the "Units" value `setting` shows lengths held in points (QmlValueProviders::unitOf):
    // the pages that show a unit other than the program's current one (Settings while the
    // user picks one, Paper Types, the dieline editor's rulers) read it here.
    Q_INVOKABLE QVariantMap unitOf(const QString &setting) const;

    // Moves the document camera's centre and distance so that every visible element is in
    // view; yaw and pitch stay. `aspect`: the preview's width over its height.
    Q_INVOKABLE void zoomCameraToScene(float aspect);
    // Runs `func` inside one undo step named `title`; its result and errors are ignored.
    Q_INVOKABLE void transaction(QString title, QJSValue func);
    // Adds a copy of an element of the document right after it, named "<name> clone #<n>" and
    // moved beside it, as one undo step. Null for anything that is not in the element list.
    Q_INVOKABLE QObject *cloneElement(QObject *element);
    // Shows a failed result to the user as an error event; a successful one shows nothing.
    Q_INVOKABLE void reportError(aux::Result *result);

    // Flip the preview's X-ray and edge-line views (not saved, not undoable).
    void toggleSchematicMode();
    void toggleShowDieline3D();

    // The translation server's choices: a language, stored for the next start and announced
    // in the main window when there is one; the translation editor, relayed to QML.
    void onActivateTranslation(QString name);
    void showTranslationEditor();

    // Watches the current document's element list anew; for a new or opened document.
    void resetElementListener();
    // Watches every element of the list for a failed fold after a dieline change.
    void updateElementHandlers();

    // Editable views of model values for QML, each new and owned by the QML engine (JavaScript
    // ownership). A provider whose key or property does not exist is reported as an error event
    // and null is returned.
    // The named creases of an element; an empty list for null or another kind of object.
    Q_INVOKABLE QObject *makeCreaseLinesAdapter(QObject *element);
    // One value of a store by key path, shown in the display unit; `params` may hold
    // "precision", "step" and "scale".
    Q_INVOKABLE QObject *createProviderStore(
        toolbox::qt::model::DataStore *store, QString propertyPath, QVariantMap params);
    Q_INVOKABLE QObject *createProviderStore(
        toolbox::qt::model::DataStore *store, QString propertyPath);
    // An element's transform (`propertyName`, usually "transform") as offset and angles.
    Q_INVOKABLE QObject *createProviderTransform(
        toolbox::qt::model::DataStore *store, QString propertyName);
    // One Qt property of any object.
    Q_INVOKABLE QObject *createProviderQObj(QObject *source, QString propertyName);
    // A side-image name property as an index into the side-image files.
    Q_INVOKABLE QObject *providerResourceTexture(
        toolbox::qt::model::DataStore *source, QString propertyName);
    // A new presenter of the translation editor from the application's translation server;
    // null without an application.
    Q_INVOKABLE QObject *makeTranslationsPresenter();
    // A new presenter of the 2D dieline editor for the element; null for anything that is not
    // an element.
    Q_INVOKABLE QObject *makeDielineEditorPresenter(QObject *element);

signals:
    void filenameChanged();
    void modelChanged();
    void selectedElementChanged();
    // The element whose fold failed, for the dieline editor.
    void showDielineEditor(app::model::QuorvelElement *el);

    // Commands of the main menu; the QML panels emit them too, so each command has one path.
    void menuFileNew();
    void menuFileOpen();
    void menuFileMRU(QString path);
    void menuFileSave();
    void menuFileSaveAs();
    void menuFileSettings();
    void menuFilePluginsInstaller();
    void menuFileRenderScene();
    void menuFileExportSceneTo3D();
    void menuFileExportAnimatedModel();
    void menuFileSideImagesFolder();
    void menuFilePaperTypes();
    void menuEditDelete();
    void menuEditRename();
    void menuEditClone();
    void menuSceneGizmo(int mode);
    void menuScenePull();
    void menuScenePush();
    void menuSceneZoomToFit();
    void menuViewLeftPanel(int index);
    void menuHelpTutorials();
    void menuHelpWebsite();
    void menuHelpQuickStartGuide();
    void menuHelpOpenSystemFolder();
    void menuHelpAbout();
    void menuHelpCheckForUpdates();
    void menuHelpLanguageEditTranslations();

    void unitsChanged();

private:
    explicit AppController(std::weak_ptr<TranslationServer> translations);

    // The main window's QML services, when there is a window.
    QmlUserInterface *windowUi() const;
    // "Quorvel::kSelectionChanged" on the message bus, then selectedElementChanged.
    void announceSelection();
    // An element removed from the list (deleted, undone away) is no longer selectable.
    void dropUnlistedSelection();

    std::weak_ptr<TranslationServer> m_translations;
    std::unique_ptr<ProjectFiles> m_files;
    std::unique_ptr<ElementWatch> m_elements;
    std::unique_ptr<ElementOperations> m_operations;
    std::unique_ptr<QmlValueProviders> m_providers;
    std::shared_ptr<MainWindow> m_mainWindow;
    QSharedPointer<QUndoStack> m_undoStack;
    std::shared_ptr<app::model::QuorvelDocument> m_document;
    std::shared_ptr<app::dieline::DielineManager> m_dielines;
    std::shared_ptr<app::exporter::Manager> m_exporter;
    std::shared_ptr<app::rendering::Manager> m_rendering;
    std::shared_ptr<app::renderer::PreviewManager> m_previewManager;
    std::shared_ptr<PaperTypes::Manager> m_paperTypes;
    app::renderer::GizmoController *m_gizmo = nullptr;
    app::renderer::VisualsController *m_visuals = nullptr;
    // Cleared when the element is destroyed or leaves the element list.
    QPointer<app::model::Element> m_selectedElement;
    QMetaObject::Connection m_selectedElementGone;
    std::shared_ptr<AboutPresenter> m_about;
    std::shared_ptr<PluginsInstaller> m_pluginsInstaller;
    // True until the update presenter is first handed out or a found update asked for the popup.
    bool m_updatePopupPending = true;
    // Checks a second after the controller is made; a child, so tools and tests find it.
    UpdateChecker m_updateChecker;

    // QML reads the owned objects as plain pointers; they stay owned here.
    QUndoStack *undoStackRaw() { return undoStack().data(); }
    Settings *settingsRaw() { return settings().get(); }
    app::model::QuorvelDocument *documentRaw() { return document().get(); }
    app::exporter::Manager *exporterRaw() { return exporter().get(); }
    app::dieline::DielineManager *dielinesRaw() { return dielines().get(); }
    AboutPresenter *aboutRaw() { return about().get(); }
    PaperTypes::Manager *paperTypesRaw() { return paperTypes().get(); }
    PluginsInstaller *pluginsInstallerRaw() { return pluginsInstaller().get(); }
    UpdateCheckerPresenter *updatesRaw() { return updates().get(); }
};
