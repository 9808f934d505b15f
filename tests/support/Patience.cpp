#include "tests/support/Patience.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace qv::test {

bool waitUntil(const std::function<bool()> &condition, int capMs)
{
    const QDeadlineTimer deadline(capMs);
    const bool hasEventLoop = QThread::currentThread()->eventDispatcher() != nullptr;
    // Wakes the wait at least every 10 ms to check the condition again.
    QTimer recheck;
    recheck.setSingleShot(true);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        if (hasEventLoop) {
            // Sleeps in the event loop, as the program's own does, so the thread's timers and
            // sockets are served the moment they are due rather than after a fixed sleep; then
            // serves what followed, such as the layout after a change, before looking again.
            recheck.start(10);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } else {
            QThread::msleep(10);
        }
        // Deleted later is deleted here too, as a test's own event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace qv::test
