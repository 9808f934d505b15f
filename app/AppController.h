#pragma once

#include <QObject>
#include <QSharedPointer>

#include <memory>

class QUndoStack;

namespace app::model {
class QuorvelDocument;
} // namespace app::model

namespace app::exporter {
class Manager;
} // namespace app::exporter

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
