#include "app/model/geometry/ElementGeometry.h"

#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/MultiListener.h"

#include <exception>

namespace app::model {

namespace {

const QStringList kRebuildPaths = {
    QStringLiteral("dieline.cuts.*"),
    QStringLiteral("dieline.folds.items[*].angle"),
    QStringLiteral("dieline.folds.items[*].animation"),
    QStringLiteral("dieline.folds.items[*].items[*].*"),
    QStringLiteral("dieline.bottom.*"),
    QStringLiteral("dieline.top.*"),
    QStringLiteral("dieline.front.*"),
    QStringLiteral("dieline.back.*"),
    QStringLiteral("lod"),
    QStringLiteral("thickness"),
    QStringLiteral("engine"),
    QStringLiteral("flute"),
};

} // namespace

ElementGeometry::ElementGeometry(GeometryManager *manager,
    std::shared_ptr<const QuorvelElement> element, EngineFactory engineFactory,
    std::unique_ptr<FoldAhead> foldAhead)
    : m_manager(manager)
    , m_element(std::move(element))
    , m_engineFactory(std::move(engineFactory))
    , m_foldAhead(std::move(foldAhead))
{
    using toolbox::qt::model::MultiListener;
    m_inputsListener = std::make_shared<MultiListener>(m_element, kRebuildPaths, true);
    m_inputsListener->onChanged = [this] { requestUpdate(true); };
    m_progressListener = std::make_shared<MultiListener>(
        m_element, QStringList { QStringLiteral("animation") }, true);
    m_progressListener->onChanged = [this] { requestUpdate(false); };
    requestUpdate(true);
}

ElementGeometry::~ElementGeometry()
{
    m_inputsListener.reset();
    m_progressListener.reset();
    // Jobs still queued return at once; every job holds a plain pointer to this object, so all
    // of them must be over before it goes. compute() lets no exception out.
    m_closing = true;
    m_jobs.waitForAll();
    m_latestEngine.reset();
    m_foldAhead.reset();
    std::lock_guard<std::mutex> state(m_stateLock);
    m_latest.reset();
}

QuorvelElement *ElementGeometry::mutableElement() const
{
    // The geometry service is the one writer of the element's status and sizes.
    return const_cast<QuorvelElement *>(m_element.get());
}

void ElementGeometry::requestUpdate(bool rebuild)
{
    mutableElement()->setStatus(Processing);
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        ++m_requested;
        m_rebuildPending = m_rebuildPending || rebuild;
        m_request = foldRequestOf(*m_element, m_element->dieline()->dieline());
    }
    m_jobs.start([this] { compute(); });
}

ElementSnapshotPtr ElementGeometry::snapshot() const
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_latest;
}

bool ElementGeometry::isPending() const
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_completed != m_requested;
}

void ElementGeometry::waitUntilAnswered() const
{
    std::unique_lock<std::mutex> state(m_stateLock);
    m_answered.wait(state, [this] { return m_completed == m_requested; });
}

QString ElementGeometry::lastError() const
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_lastError;
}

void ElementGeometry::compute()
{
    std::lock_guard<std::mutex> computing(m_computeLock);
    if (m_closing)
        return;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        if (m_completed == m_requested)
            return; // an earlier job answered every request, this one's included
    }
    QMetaObject::invokeMethod(this, "notifyUpdated", Qt::QueuedConnection, Q_ARG(bool, false));

    bool rebuild;
    int answers;
    sFoldRequest request;
    ElementSnapshotPtr latest;
    {
        std::lock_guard<std::mutex> state(m_stateLock);
        latest = m_latest;
        rebuild = m_rebuildPending;
        answers = m_requested;
        request = m_request;
    }

    try {
        ElementSnapshotPtr result;
        if (!rebuild && m_latestEngine && latest) {
            result = std::make_shared<ElementSnapshot>(*latest, *m_latestEngine, request.animation);
        } else {
            // A fold ahead that does not answer goes only after this fold: its job runs beside.
            const std::unique_ptr<FoldAhead> ahead = std::move(m_foldAhead);
            sFolded folded = ahead ? ahead->take(request) : sFolded();
            if (!folded.snapshot)
                folded = foldNow(m_engineFactory, request);
            result = std::move(folded.snapshot);
            m_latestEngine = std::move(folded.engine);
        }
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            m_completed = answers;
            if (m_completed == m_requested)
                m_rebuildPending = false; // a later request keeps its rebuild
            m_latest = std::move(result);
            m_lastError.clear();
        }
        // Queued before waiters wake, so a waiter on the GUI thread finds it in its queue.
        QMetaObject::invokeMethod(this, "notifyUpdated", Qt::QueuedConnection, Q_ARG(bool, true));
        m_answered.notify_all();
    } catch (...) {
        QString message;
        try {
            throw;
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("Unknown failure.");
        }
        if (message.isEmpty())
            message = QStringLiteral("Unknown failure.");
        // The requests up to here are answered, by a failure: waiters stop waiting and the old
        // snapshot stays. The rebuild flag stays set so the next change folds again.
        {
            std::lock_guard<std::mutex> state(m_stateLock);
            m_completed = answers;
            m_lastError = message;
        }
        toolbox::logger::errorLine() << "Geometry computation failed: " << message.toStdString();
        QMetaObject::invokeMethod(
            this, "notifyFailed", Qt::QueuedConnection, Q_ARG(QString, message));
        m_answered.notify_all();
    }
}

void ElementGeometry::notifyUpdated(bool finished)
{
    mutableElement()->updateFromGeometry(*this, finished);
    if (finished && m_manager)
        emit m_manager->geometryChanged(m_element.get());
}

void ElementGeometry::notifyFailed(const QString &message)
{
    // A newer request is already on its way; its own result or failure will be shown.
    if (isPending())
        return;
    mutableElement()->setStatus(Error);
    const std::string text = "Geometry computation failed: " + message.toStdString();
    toolbox::error::report(
        text, message.toStdString(), TOOLBOX_ERROR_HERE(), toolbox::error::event::kError);
}

} // namespace app::model
