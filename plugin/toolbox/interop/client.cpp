#include "plugin/toolbox/interop/client.h"

#include "plugin/toolbox/network/network.h"
#include "protocol/interop.h"

#include <algorithm>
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
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_interrupted = true;
        current = m_socket;
    }
    if (current)
        current->shutdown();
}

void client::connect()
{
    if (isConnected())
        return;
    for (const char *host : kHosts) {
        std::shared_ptr<network::ISocket> attempt;
        try {
            attempt = m_factory();
            attempt->connect(host, m_port);
        } catch (const std::exception &) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_interrupted)
            break;
        m_socket = attempt;
        return;
    }
    throw std::runtime_error("Interprocess link failed.");
}

void client::read(network::ISocket &socket, std::int64_t count, int firstWaitMs,
    const std::function<void(const char *, int)> &take)
{
    char chunk[kChunkSize];
    int waitMs = firstWaitMs;
    while (count > 0) {
        const int got
            = socket.receive(chunk, int(std::min<std::int64_t>(kChunkSize, count)), waitMs);
        take(chunk, got);
        count -= got;
        waitMs = milliseconds(m_timings.chunkWait);
    }
}

std::string client::receive()
{
    const std::shared_ptr<network::ISocket> current = socket();
    if (!current)
        return std::string();
    ::interop::frame_header_t header {};
    std::size_t headerBytes = 0;
    const auto takeHeader = [&](const char *bytes, int count) {
        std::copy(bytes, bytes + count, header.begin() + std::ptrdiff_t(headerBytes));
        headerBytes += std::size_t(count);
    };
    // Only a wait for a frame that has not begun keeps the connection: the stream is still in
    // step. After any other failure the rest of a frame would be read as the next one.
    bool begun = false;
    try {
        headerBytes = std::size_t(current->receive(
            header.data(), int(header.size()), milliseconds(m_timings.firstBytesWait)));
        begun = true;
        read(*current, std::int64_t(header.size() - headerBytes), milliseconds(m_timings.chunkWait),
            takeHeader);
        const std::int64_t length = ::interop::frameLength(header);
        if (length < 0 || length > m_timings.maxFrameLength)
            throw std::runtime_error("Frame length " + std::to_string(length) + " is refused");
        // The body grows as it arrives, so a length alone allocates nothing.
        std::string payload;
        read(*current, length, milliseconds(m_timings.chunkWait),
            [&](const char *bytes, int count) { payload.append(bytes, std::size_t(count)); });
        return payload;
    } catch (const network::timeout_exception &) {
        if (!begun)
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
        disconnect();
        throw std::runtime_error(e.what());
    }
}

} // namespace toolbox::interop
