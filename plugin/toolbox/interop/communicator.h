#pragma once

#include "plugin/toolbox/ThreadQueue.h"
#include "plugin/toolbox/interop/client.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace toolbox::interop {

// The plug-in's request loop: a background thread that keeps a connection to Quorvel, reads
// one framed request at a time, has `onMessage` answer it on the main queue and sends the
// answer back, reconnecting after failures. Made and destroyed on the main thread (the
// destructor may also run elsewhere); `onMessage` runs on the main thread only.
class communicator
{
public:
    // Starts the thread at once; std::system_error "thread constructor failed" when it cannot.
    explicit communicator(
        int port, const sLinkTimings &timings = {}, client::socket_factory factory = {});
    // Stops the thread without waiting out its waits: a pending main-queue hand-off gives up,
    // a connect or a wait for a frame ends, a pause is cut short. Then joins it, so the host's
    // main thread that stops the plug-in never waits on the link.
    ~communicator();
    communicator(const communicator &) = delete;
    communicator &operator=(const communicator &) = delete;

    // Request bytes to reply bytes. Installed by the owner, on the main thread.
    std::function<std::string(const std::string &)> onMessage;

private:
    void threadLoop();
    // The reply to `payload`: onMessage's answer, or a Text reply naming the failure; empty
    // when stopping or when no reply could be made.
    std::string answer(const std::string &payload);
    std::string handleMessage(const std::string &payload);
    void pause();

    client m_client;
    std::atomic<bool> m_stop { false };
    ThreadQueue m_queue;
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    const sLinkTimings m_timings;
    std::thread m_thread;
};

} // namespace toolbox::interop
