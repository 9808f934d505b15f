#include "app/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace aux {

namespace {

// A strip of 50 by 50 pixels is too little to grab.
constexpr qint64 kMinimumVisibleArea = 2501; // square pixels

} // namespace

QRect centerWindowRect(const QRect &rect)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect visible = rect.intersected(screen->geometry());
        if (qint64(visible.width()) * visible.height() >= kMinimumVisibleArea)
            return rect;
    }
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return rect;
    QRect moved = rect;
    moved.moveCenter(primary->geometry().center());
    return moved;
}

} // namespace aux
