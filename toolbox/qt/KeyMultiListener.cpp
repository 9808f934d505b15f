#include "toolbox/qt/KeyMultiListener.h"

#include "toolbox/qt/KeyPathListener.h"

namespace toolbox::qt {

KeyMultiListener::KeyMultiListener(QPointer<QObject> root, const QStringList &paths)
{
    for (const QString &path : paths) {
        auto listener = std::make_shared<KeyPathListener>(root, path);
        listener->onChanged = [this] { notify(); };
        m_listeners.push_back(std::move(listener));
    }
}

KeyMultiListener::~KeyMultiListener() = default;

void KeyMultiListener::notify()
{
    // A receiver may destroy this listener; then onChanged must not be touched.
    const QPointer<KeyMultiListener> alive(this);
    const std::function<void()> callback = onChanged;
    emit changed();
    if (alive && callback)
        callback();
}

} // namespace toolbox::qt
