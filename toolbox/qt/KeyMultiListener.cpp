/*
 * Merges the changes of several watched property paths into a single notification.
 */
#include "toolbox/qt/KeyMultiListener.h"

#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/notifyChanged.h"

namespace toolbox::qt {

KeyMultiListener::KeyMultiListener(QPointer<QObject> root, const QStringList &paths)
{
    for (const QString &path : paths) {
        auto listener = std::make_shared<KeyPathListener>(root, path);
        // Set only after the listener's constructor has traced its path, so that first trace does
        // not call `notify`.
        listener->onChanged = [this] { notify(); };
        m_listeners.push_back(std::move(listener));
    }
}

KeyMultiListener::~KeyMultiListener() = default;

void KeyMultiListener::notify() { notifyChanged(this); }

} // namespace toolbox::qt
