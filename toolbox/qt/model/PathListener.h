#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace toolbox::qt::model {

class DataStore;

// Watches one key path below a data store ("dieline.folds.items[*].angle", "camera.*") and
// emits `changed` when the value at its end changes. When a sub-model or list along the path is
// replaced it traces the path again and moves its connections to the new stores, so stores that
// left the path no longer notify. All store connections are direct: `changed` is emitted inside
// the store's own signal, on the GUI thread that changes the model. The start store is held
// weakly; the listener is owned by whoever made it (often a MultiListener).
class PathListener : public QObject
{
    Q_OBJECT

public:
    // Traces at once; throws when a piece names no property of the store it reaches.
    PathListener(std::shared_ptr<const DataStore> store, const QString &keyPath);
    ~PathListener() override;

    // Traces and connects again when the last change on the path asked for it.
    void construct();
    // Drops every store connection; the last tracing result and status stay.
    void cleanup();
    // Emits `changed` and calls `onChanged`, whatever the status.
    void notify();
    // 0 when the last tracing resolved the whole path, 1 otherwise.
    int status() const { return m_status; }

    // Called after every emission of `changed`; set by the owner after construction.
    std::function<void()> onChanged;

signals:
    void changed();

private slots:
    void itemPropertyChanged(toolbox::qt::model::DataStore *store, const QString &key);
    void itemModelChanged();

private:
    // False when a receiver destroyed this listener; the caller must then leave at once.
    bool fire();
    // True, after dropping the connections, once the start store is gone.
    bool treeIsGone();

    std::weak_ptr<const DataStore> m_store;
    QString m_keyPath;
    int m_status = 1;
    bool m_dirty = true;
    QList<std::pair<DataStore *, QString>> m_accessPoints;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace toolbox::qt::model
