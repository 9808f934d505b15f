#pragma once

#include "app/model/geometry/FoldAhead.h"
#include "app/model/geometry/PoolJobs.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace toolbox::qt::model {
class MultiListener;
} // namespace toolbox::qt::model

namespace app::model {

class GeometryManager;
class QuorvelElement;

// Keeps one element's folded geometry current: watches the element's geometry inputs, turns
// each burst of changes into one request and answers requests with jobs on the global thread
// pool (at most one computing per element), either a full rebuild or a re-pose of the last
// engine result. Requests and notifications run on the GUI thread; compute() on pool threads;
// snapshot(), the counters and waitUntilAnswered() may be used from any thread. The engine
// stays with the jobs, which use it one at a time; readers get immutable snapshots.
class ElementGeometry : public QObject
{
    Q_OBJECT

public:
    // `foldAhead`, if any, may answer the first rebuild (when it folds what that asks for).
    ElementGeometry(GeometryManager *manager, std::shared_ptr<const QuorvelElement> element,
        EngineFactory engineFactory, std::unique_ptr<FoldAhead> foldAhead = nullptr);
    ~ElementGeometry() override;

    // Asks for a new result (a rebuild, else a re-pose); returns at once.
    void requestUpdate(bool rebuild);

    // The published result; empty until the first computation ends.
    ElementSnapshotPtr snapshot() const;
    const std::shared_ptr<const QuorvelElement> &element() const { return m_element; }
    // True while a request has not been answered by a computation (successful or failed).
    bool isPending() const;
    // Blocks until every request made so far is answered (published or failed); the answer's
    // notification is then already queued to the GUI thread. Jobs wait for no thread, so any
    // thread may wait, the GUI thread too.
    void waitUntilAnswered() const;
    // The message of the last computation when it failed, else empty.
    QString lastError() const;

private:
    void compute();
    Q_INVOKABLE void notifyUpdated(bool finished);
    Q_INVOKABLE void notifyFailed(const QString &message);
    QuorvelElement *mutableElement() const;

    QPointer<GeometryManager> m_manager;
    std::shared_ptr<const QuorvelElement> m_element;
    const EngineFactory m_engineFactory;

    // Guarded by m_stateLock.
    sFoldRequest m_request;
    int m_requested = 0;
    int m_completed = 0;
    bool m_rebuildPending = false;
    ElementSnapshotPtr m_latest;
    QString m_lastError;
    // Signalled whenever requests are answered.
    mutable std::condition_variable m_answered;

    std::shared_ptr<toolbox::qt::model::MultiListener> m_inputsListener;
    std::shared_ptr<toolbox::qt::model::MultiListener> m_progressListener;
    mutable std::mutex m_stateLock;
    std::mutex m_computeLock;
    // The engine of m_latest, which a re-pose poses again. Guarded by m_computeLock.
    std::shared_ptr<quorvel::IQuorvel> m_latestEngine;
    // Guarded by m_computeLock; gone after the first rebuild.
    std::unique_ptr<FoldAhead> m_foldAhead;
    // Every job that may still run, so teardown can wait for all of them (GUI thread only).
    PoolJobs m_jobs;
    std::atomic<bool> m_closing { false };
};

using ElementGeometryPtr = std::shared_ptr<ElementGeometry>;

} // namespace app::model
