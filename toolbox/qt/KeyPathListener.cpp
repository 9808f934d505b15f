/*
 * Watches a dotted property path by connecting the notify signals found along it to one slot. The
 * constructor traces the path through `construct`; from then on a signal enters `shotsFired`,
 * which marks the path dirty and has `construct` trace it anew, unless the signal came from the
 * leaf of a whole path. `m_status` decides who notifies: `shotsFired` while the path is whole,
 * `construct` when a broken path becomes whole. A receiver may destroy the listener, so nothing
 * here touches a member once `fire` has returned false.
 */
#include "toolbox/qt/KeyPathListener.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/notifyChanged.h"

#include <QDebug>
#include <QMetaProperty>
#include <QStringList>

namespace toolbox::qt {

namespace {

std::string issueText(const char *format, const QObject *object, const QString &piece)
{
    return QString::fromLatin1(format)
        .arg(QString::fromLatin1(object->metaObject()->className()), piece)
        .toStdString();
}

} // namespace

KeyPathListener::KeyPathListener(QPointer<QObject> root, const QString &path)
    : m_root(root)
    , m_path(path)
{
    construct();
}

KeyPathListener::~KeyPathListener() = default;

void KeyPathListener::construct()
{
    if (!m_dirty)
        return;
    cleanup();
    if (m_root) {
        const int previous = m_status;
        const bool whole = traceAndConnectPath();
        m_status = whole ? 0 : 1;
        // Cleared before notifying: a receiver may change the chain or destroy this listener.
        m_dirty = false;
        // Going from 1 to 0 notifies here, because `shotsFired` stays silent while the path is
        // broken; going from 0 to 0 it has already notified.
        if (whole && previous != 0)
            fire();
        return;
    }
    m_dirty = false;
}

bool KeyPathListener::traceAndConnectPath()
{
    const QStringList pieces = m_path.split(QLatin1Char('.'));
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("shotsFired()"));
    QPointer<QObject> current = m_root;

    for (int i = 0; i < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        if (!current)
            return false;
        const QMetaObject *meta = current->metaObject();
        const int index = meta->indexOfProperty(piece.toLocal8Bit().constData());
        if (index < 0) {
            // Lists what the class offers, to make a misspelt path easy to fix.
            for (int p = meta->propertyOffset(); p < meta->propertyCount(); ++p)
                qDebug().noquote() << QString::fromLatin1(meta->property(p).name());
            return false;
        }

        const QMetaProperty property = meta->property(index);
        // A property without a notify signal is still followed, but a change of it starts no new
        // trace.
        if (property.hasNotifySignal()) {
            const QMetaObject::Connection connection
                = connect(current, property.notifySignal(), this, slot, Qt::DirectConnection);
            if (!connection)
                throw toolbox::error::exception(issueText(
                    "Failed to connect signals inside toolbox::qt::PathListener, issue on {%1, %2}",
                    current, piece));
            // Recorded at once, so that a throw below cannot leave a connection untracked.
            m_connections.append(connection);
        }

        if (i + 1 < pieces.size()) {
            const QVariant value = property.read(current);
            if (!value.canConvert<QObject *>())
                throw toolbox::error::exception(
                    issueText("To use toolbox::qt::PathListener every property except the last "
                              "one must be QObject*, issue = {%1, %2}",
                        current, piece));
            QObject *next = value.value<QObject *>();
            // The connections made so far stay, so the notify signal of this property can start a
            // new trace once it is set.
            if (!next)
                return false;
            current = next;
        }
    }
    // For "a.b.c" this is the object that holds c, not the value of c; for "a" it is the root.
    m_leaf = current;
    return true;
}

void KeyPathListener::cleanup()
{
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void KeyPathListener::notify() { fire(); }

bool KeyPathListener::fire() { return notifyChanged(this); }

void KeyPathListener::shotsFired()
{
    // Taken first: notifying may run other slots of this object.
    const QObject *source = sender();
    if (m_status == 0 && !fire())
        return;
    // While the path is broken, `m_leaf` may be left from an earlier trace, so it is not consulted
    // and the path is traced again.
    bool retrace = true;
    // The last property changed: the objects along the chain are still the same ones.
    if (m_status == 0)
        retrace = source != m_leaf.data();
    m_dirty = retrace;
    construct();
}

} // namespace toolbox::qt
