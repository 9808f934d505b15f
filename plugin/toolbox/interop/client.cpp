/*
 * Carries framed requests and replies over one loopback TCP connection. connect() tries the hosts
 * and publishes the socket, receive() feeds a FrameReader until one body is whole, and send()
 * writes header and body. The socket pointers and the interrupted flag are shared under m_mutex,
 * which is not held during a socket call, so interrupt() can get in. A failure that leaves the
 * stream out of step ends in disconnect(), and the next connect() starts over.
 */
#include "plugin/toolbox/interop/client.h"

#include "plugin/toolbox/network/network.h"
#include "protocol/FrameReader.h"
#include "protocol/interop.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace toolbox::interop {

namespace {

constexpr int kChunkSize = 4096;
// Tried in order: the loopback name of the local machine, then the IPv4 loopback address.
const char *const kHosts[] = { "localhost", "127.0.0.1" };

int milliseconds(std::chrono::milliseconds wait) { return int(wait.count()); }

} // namespace

client::client(int port, const sLinkTimings &timings, socket_factory factory)
    : m_port(port)
    , m_timings(timings)
    , m_factory(factory ? std::move(factory) : socket_factory(network::create_socket))
{ }

std::shared_ptr<network::ISocket> client::socket() const
{
    // The caller gets its own reference: it reads or writes without the lock, and the socket
    // outlives a disconnect() in the meantime.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_socket;
}

bool client::isConnected() const { return socket() != nullptr; }

void client::disconnect()
{
    std::shared_ptr<network::ISocket> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_socket);
    }
    // Quorvel sees the end at once, even while another reference keeps the socket.
    if (dropped)
        dropped->shutdown();
}

void client::interrupt()
{
    std::shared_ptr<network::ISocket> current;
    std::shared_ptr<network::ISocket> connecting;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock that connect() takes to publish its attempt: either connect() sees
        // the flag, or its socket is here to be shut down. Nothing clears it.
        m_interrupted = true;
        current = m_socket;
        connecting = m_connecting;
    }
    // m_socket stays set; the call that was waiting fails, and its own handler disconnects.
    if (current)
        current->shutdown();
    if (connecting)
        connecting->shutdown();
}

void client::connect()
{
    if (isConnected())
        return;
    for (const char *host : kHosts) {
        std::shared_ptr<network::ISocket> attempt;
        try {
            attempt = m_factory();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_interrupted)
                    break;
                m_connecting = attempt;
            }
            attempt->connect(host, m_port);
        } catch (const std::exception &) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_connecting.reset();
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connecting.reset();
        // An interrupt after the connect succeeded but before this lock shows only in the flag;
        // without this test the socket would be adopted.
        if (m_interrupted)
            break;
        m_socket = attempt;
        return;
    }
    throw std::runtime_error("Interprocess link failed.");
}

std::string client::receive()
{
    const std::shared_ptr<network::ISocket> current = socket();
    if (!current)
        return std::string();
    ::interop::FrameReader reader(m_timings.maxFrameLength);
    char chunk[kChunkSize];
    // Only a wait for a frame that has not begun keeps the connection: the stream is still in
    // step. After any other failure the rest of a frame would be read as the next one.
    try {
        int got
            = current->receive(chunk, int(reader.wanted()), milliseconds(m_timings.firstBytesWait));
        // From its first byte on, the frame has its time in all, however its bytes trickle.
        const auto deadline = std::chrono::steady_clock::now() + m_timings.frameWait;
        auto result = reader.take(chunk, std::size_t(got));
        while (result == ::interop::FrameReader::eResult::Partial) {
            // Cut to whole milliseconds: 0.4 ms left counts as 0 and ends the frame.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                throw std::runtime_error("A frame stopped arriving.");
            // A body of 10000 bytes takes at least three reads, of at most 4096, 4096 and 1808
            // bytes.
            got = current->receive(chunk, int(std::min<std::int64_t>(kChunkSize, reader.wanted())),
                milliseconds(left));
            result = reader.take(chunk, std::size_t(got));
        }
        if (result == ::interop::FrameReader::eResult::Refused)
            throw std::runtime_error("The frame's length is refused.");
        return reader.takeBody().toString();
    } catch (const network::timeout_exception &) {
        // This handler must precede the one for std::exception, which would drop an idle
        // connection too. The bare throw keeps the exception's type.
        if (!reader.begun())
            throw;
        disconnect();
        throw std::runtime_error("A frame stopped arriving.");
    } catch (const std::exception &e) {
        disconnect();
        throw std::runtime_error(e.what());
    }
}

void client::sendAll(network::ISocket &socket, const char *data, std::size_t count)
{
    while (count > 0) {
        const int written = socket.send(data, int(std::min<std::size_t>(kChunkSize, count)));
        // A short write only moves the start: after 100 of 4096 bytes the next call begins at byte
        // 100. Zero would repeat the loop without end.
        if (written <= 0)
            throw std::runtime_error("Error sending data");
        data += written;
        count -= std::size_t(written);
    }
}

void client::send(const std::string &payload)
{
    const std::shared_ptr<network::ISocket> current = socket();
    if (!current || payload.empty())
        return;
    try {
        const ::interop::frame_header_t header = ::interop::frameHeader(payload.size());
        sendAll(*current, reinterpret_cast<const char *>(header.data()), header.size());
        sendAll(*current, payload.data(), payload.size());
    } catch (const std::exception &e) {
        // Part of the frame may be out already, and a new header would be read as the rest of it.
        disconnect();
        throw std::runtime_error(e.what());
    }
}

} // namespace toolbox::interop
