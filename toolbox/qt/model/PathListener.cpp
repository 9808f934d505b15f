#include "toolbox/qt/model/PathListener.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/access_point.h"
#include "toolbox/qt/notifyChanged.h"

#include <algorithm>

namespace toolbox::qt::model {

PathListener::PathListener(std::shared_ptr<const DataStore> store, const QString &keyPath)
    : m_store(store)
    , m_keyPath(keyPath)
{
    construct();
}

PathListener::~PathListener() = default;

void PathListener::construct()
{
    if (!m_dirty)
        return;
    cleanup();

    const DataStoreConstPtr store = m_store.lock();
    if (!store) {
        // The watched tree is gone: keep the last status and never fire again.
        m_dirty = false;
        return;
    }

    const int previous = m_status;
    // Resolution only reads the stores; the signals it leads to are connected below.
    const bool whole = access_point::traceWholeOrPartialPath(
        const_cast<DataStore *>(store.get()), m_keyPath, m_accessPoints);
    for (const auto &[target, key] : qAsConst(m_accessPoints)) {
        QMetaObject::Connection connection;
        if (key == QLatin1String("*"))
            connection = connect(target, &DataStore::modelChanged, this,
                &PathListener::itemModelChanged, Qt::DirectConnection);
        else
            connection = connect(target, &DataStore::dataPropertyChanged, this,
                &PathListener::itemPropertyChanged, Qt::DirectConnection);
        if (!connection)
            throw toolbox::error::exception(
                "No valid onnection established while tracing key-path, check request '*' syntax");
        m_connections.append(connection);
    }

    m_status = whole ? 0 : 1;
    // Cleared before notifying: a receiver may edit the model or destroy this listener.
    m_dirty = false;
    if (whole && previous != 0)
        fire();
}

void PathListener::cleanup()
{
    for (const auto &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void PathListener::notify() { fire(); }

bool PathListener::fire() { return toolbox::qt::notifyChanged(this); }

bool PathListener::treeIsGone()
{
    // Stores below the start may outlive it when held elsewhere; they are no longer on a path.
    if (!m_store.expired())
        return false;
    cleanup();
    return true;
}

void PathListener::itemPropertyChanged(DataStore *store, const QString &key)
{
    if (treeIsGone())
        return;
    const bool onPath = std::any_of(m_accessPoints.cbegin(), m_accessPoints.cend(),
        [&](const std::pair<DataStore *, QString> &point) {
            return point.first == store && point.second == key;
        });
    if (onPath) {
        bool retrace = true;
        if (m_status == 0) {
            if (!fire())
                return;
            // The end of the path changed: the stores along it are still the same ones.
            if (m_status == 0 && !m_accessPoints.isEmpty())
                retrace = store != m_accessPoints.constLast().first;
        }
        m_dirty = retrace;
    }
    construct();
}

void PathListener::itemModelChanged()
{
    if (treeIsGone())
        return;
    if (m_status == 0)
        fire();
}

} // namespace toolbox::qt::model
