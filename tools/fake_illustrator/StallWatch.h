#pragma once

#include "tools/fake_illustrator/MainQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

namespace fake_illustrator {

// How long the host's main thread keeps its queue waiting, as a user would feel a frozen
// Illustrator: a watcher thread posts a stamp every 10 ms, one at a time, and times how long
// each waits to run, in three readings, each from the kernel's account of the main thread
// where it is not the clock. The processor time the main thread used meanwhile: its own work.
// The stall of its own doing: the delay less the time it waited for a processor, which leaves
// its work and any wait it made outside its queue, such as a wait on the app; on a loaded
// machine this also holds a wait for a lock whose holder waits for a processor. And the whole
// delay, whatever held the thread. Made, read and destroyed on the main thread.
class StallWatch
{
public:
    explicit StallWatch(MainQueue &queue);
    ~StallWatch();
    StallWatch(const StallWatch &) = delete;
    StallWatch &operator=(const StallWatch &) = delete;

    struct sStall
    {
        std::int64_t busyMs = 0;
        std::int64_t stallMs = 0;
        std::int64_t delayMs = 0;
    };
    // The longest of each reading since the last call.
    sStall takeLongest();

private:
    void watch();

    // Shared with the stamps, which may run after the watch is gone.
    struct sShared
    {
        std::atomic<std::int64_t> longestBusy { 0 }; // ns
        std::atomic<std::int64_t> longestStall { 0 }; // ns
        std::atomic<std::int64_t> longestDelay { 0 }; // ns
        std::atomic<bool> stampOut { false };
    };

    MainQueue &m_queue;
    const pid_t m_mainThread;
    const std::shared_ptr<sShared> m_shared;
    std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace fake_illustrator
