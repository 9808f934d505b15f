#pragma once

#include "plugin/toolbox/interop/sLinkTimings.h"
#include "plugin/toolbox/network/ISocket.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace toolbox::interop {

// The plug-in's end of the link: a framed connection to Quorvel on the loopback interface
// (an 8-byte little-endian length, then the body). Every receive asks for at most 4096 bytes
// and none beyond the frame; a frame that has begun must arrive whole within the frame wait,
// and one announcing more than the limit is refused on its header. A read or write failure
// drops the connection, except a wait for a frame that has not begun. The communicator thread
// uses it; `interrupt` may come from any thread.
class client
{
public:
    using socket_factory = std::function<std::shared_ptr<network::ISocket>()>;

    explicit client(int port, const sLinkTimings &timings = {}, socket_factory factory = {});

    // Connects when not connected: to the local machine's loopback name, else to 127.0.0.1.
    // Throws "Interprocess link failed." when neither answers.
    void connect();
    bool isConnected() const;
    // Drops the socket, closing it.
    void disconnect();
    // Sends one frame; an empty payload sends nothing.
    void send(const std::string &payload);
    // Reads one frame's body; empty when not connected or for an empty frame. Throws
    // timeout_exception when no frame began within the first-bytes wait.
    std::string receive();
    // Ends a wait in connect, receive or send at once; the client does not connect again.
    void interrupt();

private:
    std::shared_ptr<network::ISocket> socket() const;
    void sendAll(network::ISocket &socket, const char *data, std::size_t count);

    const int m_port;
    const sLinkTimings m_timings;
    const socket_factory m_factory;
    mutable std::mutex m_mutex; // guards the three below: `interrupt` comes from another thread
    std::shared_ptr<network::ISocket> m_socket;
    // The socket of the attempt under way, which `interrupt` ends too.
    std::shared_ptr<network::ISocket> m_connecting;
    bool m_interrupted = false;
};

} // namespace toolbox::interop
