#pragma once

#include <stdexcept>

namespace toolbox::network {

// A receive that waited out its time; the connection is still usable.
class timeout_exception : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One TCP connection of the link client. Every failure other than a time-out is a plain
// std::runtime_error. One thread uses a socket, except `shutdown`.
class ISocket
{
public:
    virtual ~ISocket() = default;

    // Connects to `host` (a name or a dotted address) at `port`.
    virtual void connect(const char *host, int port) = 0;
    // Reads at most `size` bytes, waiting up to `timeoutMs` for the first of them; the count.
    virtual int receive(void *buffer, int size, int timeoutMs) = 0;
    // Writes once; the count written, possibly fewer than `size`.
    virtual int send(const void *data, int size) = 0;
    // Any thread: ends a connect, receive or send that waits, and every later one fails.
    virtual void shutdown() = 0;
};

} // namespace toolbox::network
