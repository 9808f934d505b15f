#include "app/dieline/illustrator/NetworkConnection.h"

#include "app/dieline/illustrator/ResponseLookup.h"
#include "toolbox/error/exception.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"

#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>

namespace app::dieline::illustrator {

namespace {

std::atomic<std::uint64_t> s_nextId { 1 };

const char *const kHeaderFailure = "Can not read message header.";
const char *const kBodyFailure = "Can not read from socket.";
const char *const kBufferFailure = "Memory buffer failed to write memory chunk, fatal error.";
const char *const kLengthFailure = "Message length does not match.";
constexpr std::int64_t kBodyChunk = 4 << 20;

// A frame that cannot be read; caught in one place, which logs it and closes the connection.
class ReadFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Callbacks run from the socket's signals: nothing they throw may escape into the event loop.
void deliver(const NetworkConnection::reply_func &callback, interop::message_ptr reply)
{
    if (!callback)
        return;
    try {
        callback(std::move(reply));
    } catch (const std::exception &error) {
        toolbox::logger::errorLine() << "Illustrator link reply handler failed: " << error.what();
    }
}

} // namespace

QString NetworkConnection::requiredVersion()
{
    return QStringLiteral("%1.%2.%3").arg(3).arg(4).arg(4);
}

NetworkConnection::NetworkConnection(QTcpSocket *socket, const sLinkLimits &limits)
    : m_id(s_nextId++)
    , m_limits(limits)
    , m_socket(socket)
{
    Q_ASSERT_X(socket, "NetworkConnection::NetworkConnection", "pass the accepted socket");
    connect(socket, &QTcpSocket::disconnected, this, &NetworkConnection::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkConnection::onErrorOccurred);
    runHandshake();
}

NetworkConnection::~NetworkConnection()
{
    if (m_pending) {
        QObject::disconnect(*m_pending->readyRead);
        m_pending.reset();
    }
    if (m_socket) {
        m_socket->disconnect(this);
        // The plug-in learns at once that it is no longer listened to.
        m_socket->abort();
        m_socket->deleteLater();
    }
}

void NetworkConnection::runHandshake()
{
    const interop::message_ptr answer
        = send(std::make_shared<quorvelProtocol::RequestHandshake>(), m_limits.handshakeTimeoutMs);
    if (const auto reply = responseAs<quorvelProtocol::ResponseHandshake>(answer)) {
        // Kept whatever the version, so the user can be told which plug-in answered.
        m_handshake = *reply;
        m_accepted = QString::fromStdString(reply->version()) == requiredVersion();
    }
}

interop::message_ptr NetworkConnection::send(interop::message_ptr message, int timeoutMs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT_X(message, "NetworkConnection::send", "pass a message");
    if (m_pending)
        throw toolbox::error::exception(
            "NetworkConnection can not process few messages simultaneously");
    if (!writeMessage(*message)) {
        close();
        return nullptr;
    }
    if (!m_socket->waitForReadyRead(timeoutMs) && m_socket->bytesAvailable() <= 0) {
        const std::string text = "Network connection timeout, failed to send message = "
            + message->GetDescriptor()->full_name();
        toolbox::error::report(text, text,
            toolbox::error::location("interop::message_ptr "
                                     "app::dieline::illustrator::NetworkConnection::send("
                                     "interop::message_ptr, int)",
                std::this_thread::get_id()),
            toolbox::error::event::kError | toolbox::error::event::kWarning);
        return nullptr;
    }
    return readMessage();
}

void NetworkConnection::request(interop::message_ptr message, reply_func callback)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT_X(message, "NetworkConnection::request", "pass a message");
    if (m_pending) {
        throw toolbox::error::exception("Cannot process two requests at the same time.\n"
                                        "Please allow the first request to complete and try "
                                        "again.");
    }
    auto pending = std::make_shared<sActiveMessage>();
    pending->callback = callback;
    pending->readyRead = std::make_shared<QMetaObject::Connection>(
        connect(m_socket, &QTcpSocket::readyRead, this, [this, callback] { onReply(callback); }));
    m_pending = pending;

    bool written = false;
    try {
        written = writeMessage(*message);
    } catch (...) {
        // Nothing was written: the caller hears of it through the exception alone.
        failPending(false);
        throw;
    }
    if (!written) {
        // A frame that did not go out gets no answer; the request must not stay in flight.
        close();
        failPending(true);
    }
}

void NetworkConnection::onReply(const reply_func &callback)
{
    const reply_func keep = callback;
    const interop::message_ptr reply = readMessage();
    // A reading failure has closed the connection and completed the request already.
    if (!m_pending)
        return;
    failPending(false);
    deliver(keep, reply);
}

bool NetworkConnection::writeMessage(const google::protobuf::Message &message)
{
    const std::string body = interop::packMessage(message);
    const interop::frame_header_t header = interop::frameHeader(body.size());
    bool written = true;
    if (!m_socket
        || m_socket->write(reinterpret_cast<const char *>(header.data()), header.size()) <= 0) {
        toolbox::logger::errorLine() << "Failed to write data to socket.";
        written = false;
    }
    if (!m_socket || m_socket->write(body.data(), qint64(body.size())) <= 0) {
        toolbox::logger::errorLine() << "Failed to write data to socket.";
        written = false;
    }
    return written;
}

interop::message_ptr NetworkConnection::readMessage()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_open || !m_socket)
        return nullptr;
    try {
        interop::frame_header_t header {};
        readExactly(reinterpret_cast<char *>(header.data()), qint64(header.size()), kHeaderFailure);
        const std::int64_t length = interop::frameLength(header);
        // Refused before anything is allocated: a peer must not make us reserve gigabytes.
        const std::int64_t cap
            = std::min<std::int64_t>(m_limits.maxFrameLength, std::numeric_limits<int>::max());
        if (length < 0 || length > cap)
            throw ReadFailure(kLengthFailure);
        if (length == 0)
            return nullptr;
        // The body grows as it arrives: a length alone takes no more than one chunk.
        std::string body;
        while (std::int64_t(body.size()) < length) {
            const std::size_t done = body.size();
            const auto chunk
                = std::size_t(std::min<std::int64_t>(length - std::int64_t(done), kBodyChunk));
            try {
                body.resize(done + chunk);
            } catch (const std::bad_alloc &) {
                throw ReadFailure(kBufferFailure);
            }
            readExactly(body.data() + done, std::int64_t(chunk), kBodyFailure);
        }
        auto bottle = std::make_shared<quorvelProtocol::Bottle>();
        // A damaged body is used as far as it parsed: lookups find what arrived intact.
        (void)bottle->ParseFromArray(body.data(), static_cast<int>(length));
        return bottle;
    } catch (const ReadFailure &failure) {
        toolbox::logger::errorLine() << "Network connection reading error: " << failure.what();
        close();
        return nullptr;
    }
}

void NetworkConnection::readExactly(char *target, std::int64_t count, const char *failure)
{
    std::int64_t done = 0;
    while (done < count) {
        if (!m_socket)
            throw ReadFailure(failure);
        // Never more than this frame still needs: what follows belongs to the next one.
        const qint64 n = m_socket->read(target + done, count - done);
        if (n < 0)
            throw ReadFailure(failure);
        if (n > 0) {
            done += n;
            continue;
        }
        if (!m_socket->waitForReadyRead(m_limits.stallTimeoutMs) && m_socket->bytesAvailable() <= 0)
            throw ReadFailure(failure);
    }
}

void NetworkConnection::failPending(bool notify)
{
    if (!m_pending)
        return;
    // Dropped before the callback runs, so the callback may start the next request.
    const std::shared_ptr<sActiveMessage> pending = std::move(m_pending);
    m_pending.reset();
    QObject::disconnect(*pending->readyRead);
    if (notify)
        deliver(pending->callback, nullptr);
}

void NetworkConnection::close()
{
    if (!m_open)
        return;
    m_open = false;
    failPending(true);
    emit disconnected();
}

void NetworkConnection::onDisconnected() { close(); }

void NetworkConnection::onErrorOccurred(QAbstractSocket::SocketError error)
{
    // A wait that ran out reports itself as an error too; the socket is still fine then.
    if (error == QAbstractSocket::SocketTimeoutError)
        return;
    close();
}

} // namespace app::dieline::illustrator
