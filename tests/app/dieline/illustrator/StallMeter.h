#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace qv::test {

// How long the calling thread's event loop stood still, from a 10 ms timer on it, in two
// readings. The stall its own work caused: the most processor time the thread used between two
// ticks, from the kernel's account of the thread; neither a loaded machine, which makes a
// thread wait for a processor or wakes it late, nor the waits between turns count there. And
// the longest gap between two ticks less the interval, whatever held the thread, which a peer
// the thread waited on would stretch to that peer's pace. Made and read on one thread, whose
// event loop must run.
class StallMeter
{
public:
    StallMeter();

    // The most processor time used between two ticks, in ms.
    qint64 longestBusyMs() const { return m_longestBusy / 1000000; }
    // The longest gap between two ticks less the interval, in ms.
    qint64 longestGapMs() const { return m_longestGap / 1000000; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0; // ns
    qint64 m_lastRunning = 0; // ns
    qint64 m_longestBusy = 0;
    qint64 m_longestGap = 0;
};

} // namespace qv::test
