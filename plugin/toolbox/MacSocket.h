#pragma once

#include "plugin/toolbox/network/ISocket.h"

#include <atomic>
#include <mutex>

namespace toolbox {

// The link client's socket over one POSIX descriptor (-1 when none). It connects only to
// loopback addresses: the link never leaves the machine. Sends never raise SIGPIPE, so an
// application that went away cannot kill the host. A connect waits for as long as the system
// tries, but `shutdown` ends that wait as it ends a receive's or a send's: a program that
// listens on the port and takes no connection cannot hold a thread that stops the link.
class MacSocket : public network::ISocket
{
public:
    MacSocket() = default;
    ~MacSocket() override;
    MacSocket(const MacSocket &) = delete;
    MacSocket &operator=(const MacSocket &) = delete;

    // Resolves `host` to IPv4 addresses and connects to the first loopback one (127.0.0.0/8);
    // throws when there is none, the connection is refused or the socket was shut down.
    void connect(const char *host, int port) override;
    int receive(void *buffer, int size, int timeoutMs) override;
    int send(const void *data, int size) override;
    void shutdown() override;

private:
    void close();
    // Waits until the connect begun on the non-blocking descriptor ends; whether it connected.
    bool connectionMade() const;

    // Written only by the thread that uses the socket, under the mutex, which `shutdown` also
    // takes: a descriptor is never shut down after it was closed and its number reused.
    std::mutex m_fdMutex;
    int m_fd = -1;
    std::atomic<bool> m_shutDown { false };
};

} // namespace toolbox
