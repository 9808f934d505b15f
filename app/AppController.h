#pragma once

#include "app/MainWindow.h"
#include "app/model/Element.h"
#include "app/renderer/GizmoController.h"
#include "app/renderer/IPreviewHost.h"
#include "app/renderer/VisualsController.h"
#include "app/rendering/Manager.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantMap>

#include <memory>

class QUndoStack;
class Settings;

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace app::exporter {
class Manager;
} // namespace app::exporter

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

// The process-wide application controller: owns the project document and its undo stack and
// makes the managers the application asks for on first use; holds the selection, the preview's
// view controllers and its preview manager, and is the preview's host while it exists. One
// instance, made by the first `instance()` call and released by `releaseInstance()` at exit.
// GUI thread.
class AppController : public QObject, public app::renderer::IPreviewHost
{
    Q_OBJECT
    Q_PROPERTY(MainWindow *window READ window CONSTANT)
    Q_PROPERTY(app::renderer::GizmoController *gizmo READ gizmo CONSTANT)
    Q_PROPERTY(app::renderer::VisualsController *visuals READ visuals CONSTANT)
    Q_PROPERTY(app::rendering::Manager *rendering READ rendering CONSTANT)
    Q_PROPERTY(app::model::Element *selectedElement READ selectedElementStore WRITE
            setSelectedElement NOTIFY selectedElementChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY filenameChanged)

public:
    ~AppController() override;

    static std::shared_ptr<AppController> instance();
    // Shuts the instance down, if there is one, and drops the process-wide pointer.
    static void releaseInstance();

    void shutdown();

    // The program's window, made on first use and released by `shutdown`.
    std::shared_ptr<MainWindow> mainWindow();
    MainWindow *window() { return mainWindow().get(); }
    QSharedPointer<QUndoStack> undoStack();
    std::shared_ptr<app::model::QuorvelDocument> document();
    std::shared_ptr<app::exporter::Manager> exporter();
    // The final renderers of "Render Scene", for the open document.
    app::rendering::Manager *rendering();
    // The application's shared settings.
    std::shared_ptr<Settings> settings();

    // The open project's file as a native path; empty for a project never saved or opened.
    QString filename() const { return m_fileName; }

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

    // Moves the document camera's centre and distance so that every visible element is in
    // view; yaw and pitch stay. `aspect`: the preview's width over its height.
    Q_INVOKABLE void zoomCameraToScene(float aspect);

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

signals:
    void filenameChanged();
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

private:
    AppController();

    QString m_fileName;
    std::shared_ptr<MainWindow> m_mainWindow;
    QSharedPointer<QUndoStack> m_undoStack;
    std::shared_ptr<app::model::QuorvelDocument> m_document;
    std::shared_ptr<app::exporter::Manager> m_exporter;
    std::shared_ptr<app::rendering::Manager> m_rendering;
    app::renderer::GizmoController *m_gizmo = nullptr;
    app::renderer::VisualsController *m_visuals = nullptr;
    QPointer<app::model::Element> m_selectedElement;
    std::shared_ptr<app::renderer::PreviewManager> m_previewManager;
};

namespace app {

// The controller's main window.
std::shared_ptr<MainWindow> mainWindow();

// The controller's exporter registry, for code outside the user interface.
std::shared_ptr<app::exporter::Manager> exporterManager();

} // namespace app
