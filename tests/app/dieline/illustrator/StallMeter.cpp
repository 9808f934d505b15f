#include "tests/app/dieline/illustrator/StallMeter.h"

#include "tools/fake_illustrator/ThreadAccount.h"

#include <algorithm>

#include <unistd.h>

namespace qv::test {

namespace {

constexpr qint64 kIntervalNs = 10 * 1000000;

// How long the calling thread has waited for a processor while ready to run, in ns.
qint64 queuedTime() { return fake_illustrator::threadAccount(::gettid()).queued; }

} // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(int(kIntervalNs / 1000000));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    m_lastQueued = queuedTime();
    m_timer.start();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 queued = queuedTime();
    const qint64 gap = now - m_lastTick - kIntervalNs;
    m_longestGap = std::max(m_longestGap, gap);
    m_longestStall = std::max(m_longestStall, gap - (queued - m_lastQueued));
    m_lastTick = now;
    m_lastQueued = queued;
}

} // namespace qv::test
