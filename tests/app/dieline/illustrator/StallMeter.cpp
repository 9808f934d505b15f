#include "tests/app/dieline/illustrator/StallMeter.h"

#include <algorithm>

#include <unistd.h>

namespace qv::test {

namespace {

constexpr qint64 kIntervalNs = 10 * 1000000;

// The kernel's account of the calling thread.
fake_illustrator::sThreadAccount ownAccount()
{
    return fake_illustrator::threadAccount(::gettid());
}

} // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(int(kIntervalNs / 1000000));
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    m_lastAccount = ownAccount();
    m_timer.start();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const auto account = ownAccount();
    const qint64 gap = now - m_lastTick - kIntervalNs;
    m_longestGap = std::max(m_longestGap, gap);
    // Waiting for a processor while ready to run is the machine's doing, not the thread's.
    const qint64 stall = gap - (account.queued - m_lastAccount.queued);
    if (stall > m_longestStall) {
        m_longestStall = stall;
        m_longestStallRunning = account.running - m_lastAccount.running;
    }
    m_lastTick = now;
    m_lastAccount = account;
}

} // namespace qv::test
