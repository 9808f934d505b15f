/*
 * Fills the queue of a loopback listener with a connection of its own and watches the kernel's TCP
 * table for others left waiting. The constructor binds, listens and asks for the port before it
 * connects the filler, because that connect needs the port the system assigned. connectWaits()
 * reads /proc/net/tcp, which ties it to Linux.
 */
#include "tests/plugin/toolbox/FullPort.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

namespace {

// The state /proc/net/tcp gives a connect that has sent its request and waits for the answer.
constexpr int kSynSent = 2;

} // namespace

FullPort::FullPort(int port)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    // Port 0 lets the system choose. getsockname() below writes the chosen port back into
    // `address`, which the filler then connects to.
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // A queue of none still holds one connection: the filler's.
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(m_listener);
        // The destructor does not run when a constructor throws, so the socket had to be closed
        // first; below, the same goes for both sockets.
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    m_port = ntohs(address.sin_port);
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    // The kernel completes this connect without an accept(), so it returns although nobody takes
    // the connection.
    if (::connect(m_filler, reinterpret_cast<sockaddr *>(&address), size) != 0) {
        ::close(m_filler);
        ::close(m_listener);
        throw std::runtime_error("cannot fill the port's queue");
    }
}

FullPort::~FullPort()
{
    ::close(m_filler);
    ::close(m_listener);
}

bool FullPort::connectWaits() const
{
    // Lines of "sl local_address rem_address st ...", addresses as hex "address:port".
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        if (!(fields >> slot >> local >> remote >> state))
            continue;
        const std::size_t colon = remote.find(':');
        // The port is hexadecimal: "A40E" is 41998. The filler's connection has this remote port
        // too, but it is established, so its state keeps it from counting.
        if (colon != std::string::npos && std::stoi(remote.substr(colon + 1), nullptr, 16) == m_port
            && std::stoi(state, nullptr, 16) == kSynSent) {
            return true;
        }
    }
    return false;
}

} // namespace qv::test
