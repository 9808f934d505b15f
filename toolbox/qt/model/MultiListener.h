#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace toolbox::qt::model {

class DataStore;
class PathListener;

// Bundles the key paths of one start store into a single `changed` signal. An immediate
// listener emits once per change of each path, inside the change. A deferred one coalesces a
// burst into one emission after control returns to the event loop of the thread that made the
// changes (the GUI thread). Owns its path listeners; is owned by whoever made it.
class MultiListener : public QObject
{
    Q_OBJECT

public:
    // Traces every path at once; throws when one names no property of the store it reaches.
    MultiListener(
        std::shared_ptr<const DataStore> store, const QStringList &keyPaths, bool deferred);
    ~MultiListener() override;

    // A change on one of the paths: emits now, or schedules the one deferred emission.
    void notify();
    // Emits `changed` and calls `onChanged`.
    void emitSignals();

    // Called after every emission of `changed`.
    std::function<void()> onChanged;

signals:
    void changed();

private:
    bool m_deferred;
    QList<std::shared_ptr<PathListener>> m_listeners;
    bool m_pending = false;
};

} // namespace toolbox::qt::model
