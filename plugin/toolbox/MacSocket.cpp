/*
 * Carries a byte stream over one IPv4 TCP descriptor, with failures reported as exceptions. One
 * thread connects, receives and sends, while another may call shutdown to end its waits. The two
 * share the descriptor, guarded by the mutex, and the atomic flag m_shutDown. That flag is never
 * cleared here, so after a shutdown the object cannot connect again.
 */
#include "plugin/toolbox/MacSocket.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace toolbox {

namespace {

#if defined(MSG_NOSIGNAL)
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0; // the socket option SO_NOSIGPIPE does it
#endif

// How often a connect that waits looks whether the socket was shut down meanwhile.
constexpr int kConnectSliceMs = 20;

bool isLoopback(const sockaddr_in &address)
{
    return (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

} // namespace

MacSocket::~MacSocket() { close(); }

void MacSocket::close()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void MacSocket::connect(const char *host, int port)
{
    close();
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        throw std::runtime_error("Host '" + std::string(host) + "' can not be located");
    sockaddr_in target {};
    bool haveTarget = false;
    // target may be left holding an address that is not loopback, so only haveTarget tells whether
    // it can be used.
    for (const addrinfo *entry = found; entry && !haveTarget; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || entry->ai_addrlen < sizeof(sockaddr_in))
            continue;
        std::memcpy(&target, entry->ai_addr, sizeof target);
        haveTarget = isLoopback(target);
    }
    ::freeaddrinfo(found);
    if (!haveTarget)
        throw std::runtime_error("Host '" + std::string(host) + "' is not a loopback address");
    target.sin_port = htons(static_cast<std::uint16_t>(port));

    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("Can not create socket, errno = " + std::to_string(errno));
    {
        std::lock_guard<std::mutex> lock(m_fdMutex);
        m_fd = fd;
    }
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
#if defined(SO_NOSIGPIPE)
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    // Begun without blocking, so that the wait for it can end when the socket is shut down;
    // receives and sends block again.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    // EINPROGRESS is the usual answer of a non-blocking connect. After EINTR the attempt also goes
    // on in the background, so both cases wait for its outcome instead of connecting again.
    const bool connected
        = ::connect(m_fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) == 0
        || ((errno == EINPROGRESS || errno == EINTR) && connectionMade());
    // The flag is tested even after success: a shutdown that came before m_fd was set found no
    // descriptor to act on and left only the flag.
    if (!connected || m_shutDown) {
        close();
        throw std::runtime_error("Can not connect socket");
    }
    ::fcntl(m_fd, F_SETFL, flags);
}

bool MacSocket::connectionMade() const
{
    pollfd entry {};
    entry.fd = m_fd;
    entry.events = POLLOUT;
    // Each poll lasts at most one slice, so a shutdown is noticed through the flag even if it does
    // not wake the poll.
    while (!m_shutDown) {
        const int ready = ::poll(&entry, 1, kConnectSliceMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready > 0) {
            // Being ready only means that the attempt has ended. SO_ERROR tells how: 0 for
            // connected, otherwise the error of the failed connect.
            int error = 0;
            socklen_t length = sizeof error;
            return ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    return false;
}

int MacSocket::receive(void *buffer, int size, int timeoutMs)
{
    if (m_fd < 0 || m_shutDown)
        throw std::runtime_error("Socket closed.");
    // A zero time-out would mean no limit at all.
    const int waitMs = timeoutMs > 0 ? timeoutMs : 1;
    // Split into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval wait {};
    wait.tv_sec = waitMs / 1000;
    wait.tv_usec = (waitMs % 1000) * 1000;
    ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ssize_t count;
    do {
        count = ::recv(m_fd, buffer, std::size_t(size), 0);
    } while (count < 0 && errno == EINTR);
    if (count > 0)
        return int(count);
    // recv gives 0 when the peer has ended its side or the socket was shut down here.
    if (count == 0)
        throw std::runtime_error("Socket closed.");
    const std::string text = "recv() returned SOCKET_ERROR, code is " + std::to_string(errno);
    // The descriptor blocks again after connect, so these codes mean that the receive time-out ran
    // out; they get their own exception type so that callers can tell it from a broken connection.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        throw network::timeout_exception(text);
    throw std::runtime_error(text);
}

int MacSocket::send(const void *data, int size)
{
    if (m_fd < 0 || m_shutDown)
        throw std::runtime_error("Error sending data");
    ssize_t count;
    do {
        // The count may be less than size, so the caller has to send the remaining bytes itself.
        count = ::send(m_fd, data, std::size_t(size), kSendFlags);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        throw std::runtime_error("Error sending data");
    return int(count);
}

void MacSocket::shutdown()
{
    // Set before the mutex is taken, so a connect that stores its descriptor after this lock is
    // released still sees the flag.
    m_shutDown = true;
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd >= 0)
        ::shutdown(m_fd, SHUT_RDWR);
}

} // namespace toolbox
