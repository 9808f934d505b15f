#include "tests/app/dieline/illustrator/StallMeter.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr qint64 kIntervalNs = 10 * 1000000;

// How long the calling thread has waited for a processor while ready to run, in ns (the second
// field of its schedstat). Read without the heap: the meter must not slow the thread it
// measures.
qint64 queuedTime()
{
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long long running = 0;
    long long queued = 0;
    if (count <= 0 || std::sscanf(text, "%lld %lld", &running, &queued) != 2)
        return 0;
    return queued;
}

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
