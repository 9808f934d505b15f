#include "tests/support/Patience.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qv::test {

bool waitUntil(const std::function<bool()> &condition, int capMs)
{
    const QDeadlineTimer deadline(capMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Deleted later is deleted here too, as a test's own event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    return true;
}

} // namespace qv::test
