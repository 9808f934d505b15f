#pragma once

#include "tools/fake_illustrator/ThreadAccount.h"

#include <QElapsedTimer>
#include <QTimer>

namespace qv::test {

// How long the calling thread's event loop stood still by the thread's own doing, from a 10 ms
// timer on it: the longest gap between two ticks less the interval and less the time the
// thread waited for a processor meanwhile, from the kernel's account of the thread. What is
// left is the thread's own work and any wait it made outside its event loop, such as a wait on
// a peer; a loaded machine, which keeps a ready thread waiting for a processor, does not count.
// The whole gap is kept as a second reading. Made and read on one thread, whose event loop must
// run.
class StallMeter
{
public:
    StallMeter();

    // The longest stall of the thread's own doing, in ms.
    qint64 longestStallMs() const { return m_longestStall / 1000000; }
    // How long the thread ran on a processor between the two ticks of that stall, in ms: about
    // the stall when it worked, about nothing when it was blocked.
    qint64 longestStallRunningMs() const { return m_longestStallRunning / 1000000; }
    // The longest gap between two ticks less the interval, whatever held the thread, in ms.
    qint64 longestGapMs() const { return m_longestGap / 1000000; }

private:
    void tick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0; // ns
    fake_illustrator::sThreadAccount m_lastAccount; // at the last tick
    qint64 m_longestStall = 0;
    qint64 m_longestStallRunning = 0;
    qint64 m_longestGap = 0;
};

} // namespace qv::test
