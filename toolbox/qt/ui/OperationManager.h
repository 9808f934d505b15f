#pragma once

#include "toolbox/qt/ui/LongOperation.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

namespace toolbox::qt::ui {

// Makes long operations for QML and lists those that have neither finished nor been
// destroyed. Lives on the GUI thread; the list is also changed from the worker threads that
// emit `finished` and from the threads that delete operations, so it has a lock of its own.
// The operations are owned by QML, not by the manager, and may outlive it.
class OperationManager : public QObject
{
    Q_OBJECT

public:
    struct sOperationInfo
    {
        bool running = false; // when the snapshot was taken
        QString title; // when the snapshot was taken
        QPointer<LongOperation> operation; // cleared when the operation is destroyed
    };

    explicit OperationManager(QObject *parent = nullptr);
    // Cancels every listed operation without a result and waits for its job.
    ~OperationManager() override;

    // A new operation, not started, owned by the JavaScript engine.
    LongOperation *prepareOperation(LongOperation::Job job, const QString &title, bool continuous);
    // A snapshot of the listed operations, in the order they were made.
    QList<sOperationInfo> operations() const;

private:
    struct sState;
    // Shared with the removal handlers, which hold it weakly: once the manager is gone they
    // find nothing to lock.
    std::shared_ptr<sState> m_state;
};

} // namespace toolbox::qt::ui
