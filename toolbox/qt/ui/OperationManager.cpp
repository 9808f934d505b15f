#include "toolbox/qt/ui/OperationManager.h"

#include <QHash>
#include <QQmlEngine>
#include <QVector>

#include <mutex>

namespace toolbox::qt::ui {

struct OperationManager::sState
{
    std::mutex mutex; // guards both members; never held while waiting for a job
    QList<LongOperation *> operations;
    QHash<LongOperation *, QVector<QMetaObject::Connection>> connections;
};

OperationManager::OperationManager(QObject *parent)
    : QObject(parent)
    , m_state(std::make_shared<sState>())
{ }

OperationManager::~OperationManager()
{
    QList<QPointer<LongOperation>> pending;
    QVector<QMetaObject::Connection> links;
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        for (LongOperation *operation : qAsConst(m_state->operations))
            pending.append(operation);
        for (const auto &pair : qAsConst(m_state->connections))
            links += pair;
        m_state->operations.clear();
        m_state->connections.clear();
    }
    // Operations that QML keeps must not call back into a manager that is gone.
    for (const auto &link : qAsConst(links))
        QObject::disconnect(link);
    // Outside the lock: a job that ends while we wait emits `finished` on its worker.
    for (const auto &operation : qAsConst(pending)) {
        if (operation)
            operation->cancel(true);
    }
}

LongOperation *OperationManager::prepareOperation(
    LongOperation::Job job, const QString &title, bool continuous)
{
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    auto *operation = new LongOperation(std::move(job), title, continuous);
    m_state->operations.append(operation);

    // Runs on the thread that emits `finished` (a worker) or `destroying` (the deleting one).
    const auto forget = [weak = std::weak_ptr<sState>(m_state), operation](bool destroyed) {
        const auto state = weak.lock();
        if (!state)
            return;
        const std::lock_guard<std::mutex> stateLock(state->mutex);
        state->operations.removeAll(operation);
        if (destroyed)
            state->connections.remove(operation);
    };
    auto &links = m_state->connections[operation];
    links.append(connect(
        operation, &LongOperation::finished, operation, [forget] { forget(false); },
        Qt::DirectConnection));
    links.append(connect(
        operation, &LongOperation::destroying, operation, [forget] { forget(true); },
        Qt::DirectConnection));

    QQmlEngine::setObjectOwnership(operation, QQmlEngine::JavaScriptOwnership);
    return operation;
}

QList<OperationManager::sOperationInfo> OperationManager::operations() const
{
    QList<sOperationInfo> snapshot;
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    for (LongOperation *operation : qAsConst(m_state->operations))
        snapshot.append({ operation->isRunning(), operation->title(), operation });
    return snapshot;
}

} // namespace toolbox::qt::ui
