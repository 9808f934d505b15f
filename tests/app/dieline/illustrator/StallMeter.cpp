#include "tests/app/dieline/illustrator/StallMeter.h"

#include <algorithm>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace qv::test {

namespace {

constexpr int kIntervalMs = 10;

// The processor time the calling thread has used, in ns (the first field of its schedstat).
// Read without the heap: the meter must not slow the thread it measures.
qint64 processorTime()
{
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[128] = {};
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    long long running = 0;
    if (count <= 0 || std::sscanf(text, "%lld", &running) != 1)
        return 0;
    return running;
}

} // namespace

StallMeter::StallMeter()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kIntervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    m_clock.start();
    m_lastRunning = processorTime();
    m_timer.start();
}

void StallMeter::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 running = processorTime();
    m_longestGap = std::max(m_longestGap, now - m_lastTick - qint64(kIntervalMs) * 1000000);
    m_longestBusy = std::max(m_longestBusy, running - m_lastRunning);
    m_lastTick = now;
    m_lastRunning = running;
}

} // namespace qv::test
