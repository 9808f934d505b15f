#pragma once

#include "plugin/toolbox/network/ISocket.h"

#include <atomic>

namespace toolbox {

// The link client's socket over one POSIX descriptor (-1 when none). It connects only to
// loopback addresses: the link never leaves the machine. Sends never raise SIGPIPE, so an
// application that went away cannot kill the host.
class MacSocket : public network::ISocket
{
public:
    MacSocket() = default;
    ~MacSocket() override;
    MacSocket(const MacSocket &) = delete;
    MacSocket &operator=(const MacSocket &) = delete;

    // Resolves `host` to IPv4 addresses and connects to the first loopback one (127.0.0.0/8);
    // throws when there is none or the connection is refused.
    void connect(const char *host, int port) override;
    int receive(void *buffer, int size, int timeoutMs) override;
    int send(const void *data, int size) override;
    void shutdown() override;

private:
    void close();

    // Written only by connect, before the socket is shared with another thread.
    int m_fd = -1;
    std::atomic<bool> m_shutDown { false };
};

} // namespace toolbox
