#include "toolbox/qt/model/MultiListener.h"

#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/notifyChanged.h"

#include <QPointer>
#include <QTimer>

namespace toolbox::qt::model {

MultiListener::MultiListener(
    std::shared_ptr<const DataStore> store, const QStringList &keyPaths, bool deferred)
    : m_deferred(deferred)
{
    for (const QString &keyPath : keyPaths) {
        auto listener = std::make_shared<PathListener>(store, keyPath);
        // The path listeners live and die with this object, so `this` cannot dangle here.
        listener->onChanged = [this] { notify(); };
        m_listeners.append(listener);
    }
}

MultiListener::~MultiListener() = default;

void MultiListener::notify()
{
    if (!m_deferred) {
        emitSignals();
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    // The timer may outlive this object; the guard makes a late shot a no-op.
    QTimer::singleShot(0, Qt::PreciseTimer, [self = QPointer<MultiListener>(this)] {
        if (!self)
            return;
        self->emitSignals();
        // Cleared only now: changes made by receivers of this emission are not reported again.
        if (self)
            self->m_pending = false;
    });
}

void MultiListener::emitSignals() { toolbox::qt::notifyChanged(this); }

} // namespace toolbox::qt::model
