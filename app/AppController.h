#pragma once

#include <QObject>
#include <QSharedPointer>
#include <QVariantMap>

#include <memory>

class QUndoStack;

namespace app::model {
class QuorvelDocument;
} // namespace app::model

namespace app::exporter {
class Manager;
} // namespace app::exporter

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

// The process-wide application controller: owns the project document and its undo stack and
// makes the managers the application asks for on first use. One instance, made by the first
// `instance()` call and released by `releaseInstance()` at exit. GUI thread.
class AppController : public QObject
{
    Q_OBJECT
public:
    ~AppController() override;

    static std::shared_ptr<AppController> instance();
    // Shuts the instance down, if there is one, and drops the process-wide pointer.
    static void releaseInstance();

    void shutdown();

    QSharedPointer<QUndoStack> undoStack();
    std::shared_ptr<app::model::QuorvelDocument> document();
    std::shared_ptr<app::exporter::Manager> exporter();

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

private:
    AppController();

    QSharedPointer<QUndoStack> m_undoStack;
    std::shared_ptr<app::model::QuorvelDocument> m_document;
    std::shared_ptr<app::exporter::Manager> m_exporter;
};

namespace app {

// The controller's exporter registry, for code outside the user interface.
std::shared_ptr<app::exporter::Manager> exporterManager();

} // namespace app
