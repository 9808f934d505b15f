#pragma once

#include <QPointer>

#include <functional>

namespace toolbox::qt {

// Emits a listener's `changed`, then calls its `onChanged`, unless a receiver destroyed the
// listener meanwhile. The callback is copied first, so one that destroys the listener does not
// destroy itself mid-call. Returns whether the listener is still alive.
template <typename Listener> bool notifyChanged(Listener *listener)
{
    const QPointer<Listener> alive(listener);
    emit listener->changed();
    if (!alive)
        return false;
    const std::function<void()> callback = listener->onChanged;
    if (callback)
        callback();
    return !alive.isNull();
}

} // namespace toolbox::qt
