#include "app/AppController.h"

#include "app/exporter/Manager.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/logger/logstream.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace {

std::shared_ptr<AppController> &instancePointer()
{
    static std::shared_ptr<AppController> pointer;
    return pointer;
}

} // namespace

AppController::AppController() { app::model::registerModelTypes(); }

AppController::~AppController()
{
    // Reverse member order: the document's stores go before the undo stack that records them.
    m_exporter.reset();
    m_document.reset();
    m_undoStack.reset();
}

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

void AppController::shutdown() { toolbox::logger::infoLine() << "App is closing"; }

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

std::shared_ptr<app::exporter::Manager> AppController::exporter()
{
    if (!m_exporter) {
        // The sources are read at export time, so they always see the current document.
        m_exporter = std::make_shared<app::exporter::Manager>([this] { return document(); },
            [] { return std::shared_ptr<app::model::QuorvelElement>(); });
    }
    return m_exporter;
}

namespace app {

std::shared_ptr<app::exporter::Manager> exporterManager()
{
    return AppController::instance()->exporter();
}

} // namespace app
