#include "tests/app/dieline/illustrator/StallMeter.h"

#include <QFile>

#include <algorithm>

namespace qv::test {

namespace {

constexpr int kIntervalMs = 10;

// The time the calling thread has waited on a run queue, in ns (the second field of its
// schedstat); 0 where the kernel does not keep it.
qint64 runQueueWait()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().split(' ').value(1).toLongLong();
}

} // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    m_lastWait = runQueueWait();
    m_timer.start();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 wait = runQueueWait();
    const qint64 gap = std::max<qint64>(0, now - m_lastTick - qint64(kIntervalMs) * 1000000);
    m_longestGap = std::max(m_longestGap, gap);
    m_longest = std::max(m_longest, gap - std::min(gap, wait - m_lastWait));
    m_lastTick = now;
    m_lastWait = wait;
}

} // namespace qv::test
