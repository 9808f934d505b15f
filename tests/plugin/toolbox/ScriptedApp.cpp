/*
 * Plays the far end of the link with plain POSIX sockets: one listener serves for the object's
 * whole life, and at most one accepted connection is held at a time. To wait, it hands the main
 * queue a condition that looks at a socket without blocking, so the plug-in's requests can be
 * answered between looks. Bytes from the connection gather in m_received; readFrame cuts one frame
 * off its front per call and leaves any surplus for the next.
 */
#include "tests/plugin/toolbox/ScriptedApp.h"

#include "protocol/interop.h"
#include "tools/fake_illustrator/MainQueue.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::test {

namespace {

bool readable(int fd)
{
    // The zero timeout makes poll look and return at once. A connection the peer closed counts as
    // readable too, and the recv that follows then returns 0.
    pollfd entry { fd, POLLIN, 0 };
    return ::poll(&entry, 1, 0) > 0;
}

} // namespace

ScriptedApp::ScriptedApp()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, so the system picks a free one; getsockname below reads back which.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
        || ::listen(m_listener, 4) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    m_port = ntohs(address.sin_port);
}

ScriptedApp::~ScriptedApp()
{
    closeConnection();
    ::close(m_listener);
}

bool ScriptedApp::accept(std::chrono::milliseconds cap)
{
    closeConnection();
    if (!fake_illustrator::MainQueue::instance().runUntil(
            [&] { return readable(m_listener); }, cap))
        return false;
    m_connection = ::accept(m_listener, nullptr, nullptr);
    // Bytes left from the previous connection must not pass for the start of a frame on this one.
    m_received.clear();
    return m_connection >= 0;
}

void ScriptedApp::send(const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // One call may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // peer into an error return, where SIGPIPE would end the test program.
        const ssize_t sent
            = ::send(m_connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            throw std::runtime_error("the plug-in's connection refused bytes");
        done += std::size_t(sent);
    }
}

void ScriptedApp::sendFrame(const std::string &body) { send(frame(body)); }

ScriptedApp::eRead ScriptedApp::readFrame(std::string &body, std::chrono::milliseconds cap)
{
    bool closed = false;
    const auto whole = [&] {
        if (m_received.size() < interop::kFrameHeaderSize)
            return false;
        interop::frame_header_t header {};
        std::copy(m_received.begin(), m_received.begin() + 8, header.begin());
        return m_received.size() - 8 >= std::uint64_t(interop::frameLength(header));
    };
    const auto arrived = [&] {
        while (!closed && !whole() && readable(m_connection)) {
            char chunk[65536];
            const ssize_t got = ::recv(m_connection, chunk, sizeof chunk, 0);
            if (got <= 0)
                closed = true;
            else
                m_received.append(chunk, std::size_t(got));
        }
        return closed || whole();
    };
    if (!fake_illustrator::MainQueue::instance().runUntil(arrived, cap))
        return Silent;
    // A whole frame wins over a closed connection: it is returned as Frame first, and the closing
    // shows on a later call.
    if (!whole()) {
        body = m_received;
        return Closed;
    }
    interop::frame_header_t header {};
    std::copy(m_received.begin(), m_received.begin() + 8, header.begin());
    const std::size_t length = std::size_t(interop::frameLength(header));
    body = m_received.substr(8, length);
    m_received.erase(0, 8 + length);
    return Frame;
}

void ScriptedApp::closeConnection()
{
    if (m_connection >= 0)
        ::close(m_connection);
    m_connection = -1;
}

std::string ScriptedApp::header(std::int64_t length)
{
    const interop::frame_header_t bytes = interop::frameHeader(std::uint64_t(length));
    return std::string(bytes.begin(), bytes.end());
}

std::string ScriptedApp::frame(const std::string &body)
{
    return header(std::int64_t(body.size())) + body;
}

int ScriptedApp::closedPort()
{
    const ScriptedApp closed; // nobody listens on its port once it is gone
    return closed.port();
}

} // namespace qv::test
