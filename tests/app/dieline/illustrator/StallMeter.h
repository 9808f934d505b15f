#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace qv::test {

// How long the calling thread's event loop stood still: the longest gap between the ticks of a
// 10 ms timer, less the interval and less the time the thread waited meanwhile for a processor
// to run on (what a loaded machine adds, not what the code does), from the kernel's account of
// the thread. The raw longest gap is kept as well. Made and read on one thread, whose event
// loop must run.
class StallMeter
{
public:
    StallMeter();

    // The longest stall the thread's own work caused, in ms.
    qint64 longestMs() const { return m_longest / 1000000; }
    // The longest gap between two ticks less the interval, processor waits included, in ms.
    qint64 longestGapMs() const { return m_longestGap / 1000000; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0; // ns
    qint64 m_lastWait = 0; // ns
    qint64 m_longest = 0;
    qint64 m_longestGap = 0;
};

} // namespace qv::test
