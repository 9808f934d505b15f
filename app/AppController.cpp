#include "app/AppController.h"

#include "app/exporter/Manager.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "app/ui/CreaseListProvider.h"
#include "app/ui/ResourceTextureProvider.h"
#include "app/ui/TransformProvider.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/ui/DataProvider.h"
#include "toolbox/qt/ui/DataProviderQObj.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUndoStack>

#include <exception>
#include <functional>
#include <thread>

namespace {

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

QObject *AppController::makeCreaseLinesAdapter(QObject *element)
{
    auto *store = qobject_cast<app::model::QuorvelElement *>(element);
    return forQml(new app::ui::CreaseListProvider(store
            ? std::static_pointer_cast<app::model::QuorvelElement>(store->asSmartPtr())
            : nullptr));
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

namespace app {

std::shared_ptr<app::exporter::Manager> exporterManager()
{
    return AppController::instance()->exporter();
}

} // namespace app
