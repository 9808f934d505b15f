#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace toolbox::qt {

// Follows a dotted chain of QObject properties from a root object ("a.b.c": property a of the
// root holds a QObject*, whose b holds a QObject*, whose c is watched) and emits `changed` when
// the value at the end changes or an object along the chain is replaced; then it traces again
// and moves its connections to the new objects. The notify signals are connected directly, so
// `changed` is emitted inside them, on the emitting (GUI) thread. Root and leaf are guarded, not
// owned; the listener is owned by whoever made it.
class KeyPathListener : public QObject
{
    Q_OBJECT

public:
    // Traces at once; throws when a property before the last does not hold a QObject*.
    KeyPathListener(QPointer<QObject> root, const QString &path);
    ~KeyPathListener() override;

    // Traces and connects again when the last change on the chain asked for it.
    void construct();
    // One tracing; true when every piece of the path was found.
    bool traceAndConnectPath();
    // Drops every notify-signal connection.
    void cleanup();
    // Emits `changed` and calls `onChanged`.
    void notify();
    // 0 when the last tracing resolved the whole path, 1 otherwise.
    int status() const { return m_status; }

    // Called after every emission of `changed`.
    std::function<void()> onChanged;

signals:
    void changed();

private slots:
    void shotsFired();

private:
    // False when a receiver destroyed this listener; the caller must then leave at once.
    bool fire();

    QPointer<QObject> m_root;
    QPointer<QObject> m_leaf;
    QString m_path;
    int m_status = 1;
    bool m_dirty = true;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace toolbox::qt
