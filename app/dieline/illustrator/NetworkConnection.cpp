#include "app/dieline/illustrator/NetworkConnection.h"

#include "app/dieline/illustrator/ResponseLookup.h"
#include "toolbox/error/exception.h"
#include "toolbox/logger/logstream.h"

#include <QFutureWatcher>
#include <QTcpSocket>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>

namespace app::dieline::illustrator {

namespace {

std::atomic<std::uint64_t> s_nextId { 1 };

const char *const kHeaderFailure = "Can not read message header.";
const char *const kBodyFailure = "Can not read from socket.";
const char *const kLengthFailure = "Message length does not match.";
const char *const kUnaskedFailure = "Data arrived while no answer was awaited.";

// What Qt keeps of the socket's bytes until they are read: the rest waits in the kernel, so a
// plug-in that sends much makes the link no bigger.
constexpr qint64 kSocketBufferSize = qint64(1) << 20;
// Bytes taken from the socket in one go.
constexpr qint64 kReadChunk = qint64(64) << 10;
// Answers longer than this are parsed on the thread pool, so the GUI thread never parses
// hundreds of megabytes of artwork itself.
constexpr std::int64_t kParseInlineLength = std::int64_t(1) << 20;
// Room for the dieline and the names of a pull's answer beside its bitmaps.
constexpr std::int64_t kDielineRoom = std::int64_t(256) << 20;

// Callbacks run from the socket's signals: nothing they throw may escape into the event loop.
void deliverTo(const NetworkConnection::reply_func &callback, interop::message_ptr reply)
{
    if (!callback)
        return;
    try {
        callback(std::move(reply));
    } catch (const std::exception &error) {
        toolbox::logger::errorLine() << "Illustrator link reply handler failed: " << error.what();
    }
}

interop::message_ptr parseBottle(const interop::FrameBody &body)
{
    // An empty frame carries no Bottle.
    if (body.size() == 0)
        return nullptr;
    auto bottle = std::make_shared<quorvelProtocol::Bottle>();
    // A damaged body is used as far as it parsed: lookups find what arrived intact.
    (void)body.parseInto(*bottle);
    return bottle;
}

} // namespace

std::int64_t itemDataAnswerLimit(const quorvelProtocol::RequestItemData &request)
{
    const std::int64_t edge = std::int64_t(request.render().maxsize()) + 2; // pixel-grid rounding
    const std::int64_t sides = request.needbackside() ? 2 : 1;
    // Per side an RGB bitmap and a foil mask: four bytes a pixel.
    const std::int64_t bitmaps = sides * edge * edge * 4;
    return std::min<std::int64_t>(bitmaps + kDielineRoom, std::numeric_limits<int>::max());
}

const std::string &NetworkConnection::handshakeRequest()
{
    // Packed once: a burst of connections must cost little each.
    static const std::string body = interop::packMessage(quorvelProtocol::RequestHandshake());
    return body;
}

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
    socket->setReadBufferSize(kSocketBufferSize);
    connect(socket, &QTcpSocket::readyRead, this, &NetworkConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkConnection::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkConnection::onErrorOccurred);
    m_handshakeDeadline.setSingleShot(true);
    connect(&m_handshakeDeadline, &QTimer::timeout, this, &NetworkConnection::onHandshakeTimeout);
    m_frameDeadline.setSingleShot(true);
    connect(&m_frameDeadline, &QTimer::timeout, this, &NetworkConnection::onFrameTimeout);
    sendHandshake();
}

NetworkConnection::~NetworkConnection()
{
    m_pending.reset();
    m_awaited.clear();
    if (m_socket) {
        m_socket->disconnect(this);
        // The plug-in learns at once that it is no longer listened to.
        m_socket->abort();
        m_socket->deleteLater();
    }
}

void NetworkConnection::sendHandshake()
{
    auto awaited = std::make_shared<sAwaited>();
    awaited->maxLength = m_limits.maxHandshakeLength;
    awaited->handshake = true;
    m_awaited.push_back(awaited);
    m_handshakeDeadline.start(m_limits.handshakeTimeoutMs);
    if (!writeBody(handshakeRequest()))
        close();
}

void NetworkConnection::request(interop::message_ptr message, reply_func callback,
    progress_func progress, std::int64_t maxLength)
{
    Q_ASSERT(QThread::currentThread() == thread());
    Q_ASSERT_X(message, "NetworkConnection::request", "pass a message");
    if (m_pending) {
        throw toolbox::error::exception("Cannot process two requests at the same time.\n"
                                        "Please allow the first request to complete and try "
                                        "again.");
    }
    // Packed first: a message the Bottle cannot carry fails before anything is awaited.
    const std::string body = interop::packMessage(*message);
    auto awaited = std::make_shared<sAwaited>();
    awaited->maxLength = maxLength > 0 ? maxLength : m_limits.maxAnswerLength;
    awaited->callback = std::move(callback);
    awaited->progress = std::move(progress);
    m_pending = awaited;
    m_awaited.push_back(awaited);
    // A frame that did not go out gets no answer; the request must not stay in flight.
    if (!writeBody(body)) {
        close();
        failPending(true);
    }
}

void NetworkConnection::cancelRequest() { failPending(false); }

bool NetworkConnection::writeMessage(const google::protobuf::Message &message)
{
    return writeBody(interop::packMessage(message));
}

bool NetworkConnection::writeBody(const std::string &body)
{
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

void NetworkConnection::onReadyRead()
{
    Q_ASSERT(QThread::currentThread() == thread());
    while (m_open && m_socket && m_socket->bytesAvailable() > 0) {
        if (!(m_awaited.empty() ? dropUnsolicited() : readFrameBytes()))
            return;
    }
}

bool NetworkConnection::dropUnsolicited()
{
    char chunk[kReadChunk];
    const qint64 count = m_socket->read(chunk, sizeof chunk);
    if (count <= 0)
        return false;
    m_saidAnything = true;
    m_unsolicited += count;
    if (m_unsolicited > m_limits.maxUnsolicited)
        failReading(kUnaskedFailure);
    return m_open;
}

bool NetworkConnection::readFrameBytes()
{
    sAwaited &next = *m_awaited.front();
    if (!m_reader.begun()) {
        m_reader.setLimit(next.maxLength);
        m_reader.setKeepBody(next.handshake || bool(next.callback));
    }
    char chunk[kReadChunk];
    const qint64 count = m_socket->read(chunk, std::min<qint64>(kReadChunk, m_reader.wanted()));
    if (count <= 0)
        return false;
    m_saidAnything = true;
    if (!m_frameDeadline.isActive())
        m_frameDeadline.start(m_limits.frameTimeoutMs);
    switch (m_reader.take(chunk, std::size_t(count))) {
    case interop::FrameReader::eResult::Refused:
        failReading(kLengthFailure);
        return false;
    case interop::FrameReader::eResult::Partial:
        reportProgress(next);
        return true;
    case interop::FrameReader::eResult::Whole:
        onFrame();
        return m_open;
    }
    return m_open;
}

void NetworkConnection::reportProgress(sAwaited &awaited)
{
    if (!awaited.progress || !m_reader.headerWhole())
        return;
    const std::int64_t total = m_reader.announced();
    const int percent = total > 0 ? int(m_reader.received() * 100 / total) : 100;
    if (percent == m_progressShown)
        return;
    m_progressShown = percent;
    awaited.progress(m_reader.received(), total);
}

void NetworkConnection::onFrame()
{
    m_frameDeadline.stop();
    m_progressShown = -1;
    const std::shared_ptr<sAwaited> awaited = m_awaited.front();
    m_awaited.pop_front();
    interop::FrameBody body = m_reader.takeBody();
    if (awaited->handshake) {
        onHandshakeAnswer(body);
        return;
    }
    if (awaited->progress)
        awaited->progress(body.size(), body.size());
    if (!awaited->callback)
        return; // given up: dropped unread
    if (body.size() <= kParseInlineLength) {
        deliver(awaited, parseBottle(body));
        return;
    }
    // The body is parsed on a pool thread and the answer comes back to this thread through a
    // future's watcher, where the request may have been given up meanwhile. The watcher goes
    // with the connection, so nothing is delivered once it is closed.
    auto *parse = new QFutureWatcher<interop::message_ptr>(this);
    connect(parse, &QFutureWatcherBase::finished, this, [this, parse, awaited] {
        deliver(awaited, parse->result());
        parse->deleteLater();
    });
    parse->setFuture(QtConcurrent::run([body = std::move(body)]() mutable {
        interop::message_ptr reply = parseBottle(body);
        body = interop::FrameBody(); // the frame's bytes go as soon as they are read
        return reply;
    }));
}

void NetworkConnection::deliver(
    const std::shared_ptr<sAwaited> &awaited, const interop::message_ptr &reply)
{
    // Given up or failed meanwhile: its callback has run or will not.
    if (m_pending != awaited)
        return;
    // Dropped before the callback runs, so the callback may start the next request.
    m_pending.reset();
    deliverTo(awaited->callback, reply);
}

void NetworkConnection::onHandshakeAnswer(const interop::FrameBody &body)
{
    m_handshakeDeadline.stop();
    const interop::message_ptr answer = parseBottle(body);
    if (const auto reply = responseAs<quorvelProtocol::ResponseHandshake>(answer)) {
        // Kept whatever the version, so the user can be told which plug-in answered.
        m_handshake = *reply;
        m_handshakeState = QString::fromStdString(reply->version()) == requiredVersion()
            ? eHandshake::Accepted
            : eHandshake::Rejected;
    } else {
        m_handshakeState = eHandshake::Rejected;
    }
    emit handshakeFinished();
}

void NetworkConnection::onHandshakeTimeout()
{
    if (!m_open || m_handshakeState != eHandshake::Waiting)
        return;
    m_handshakeTimedOut = true;
    // A peer that began its answer is told apart from a silent one by the reading error.
    endStream();
}

void NetworkConnection::onFrameTimeout()
{
    if (m_reader.begun())
        endStream();
}

void NetworkConnection::failReading(const char *failure)
{
    toolbox::logger::errorLine() << "Network connection reading error: " << failure;
    close();
}

void NetworkConnection::failPending(bool notify)
{
    if (!m_pending)
        return;
    // Dropped before the callback runs, so the callback may start the next request. The
    // record stays awaited without its callback: the answer, if it comes, is dropped.
    const std::shared_ptr<sAwaited> pending = std::move(m_pending);
    m_pending.reset();
    const reply_func callback = std::move(pending->callback);
    pending->callback = nullptr;
    pending->progress = nullptr;
    if (notify)
        deliverTo(callback, nullptr);
}

void NetworkConnection::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_handshakeDeadline.stop();
    m_frameDeadline.stop();
    if (m_handshakeState == eHandshake::Waiting)
        m_handshakeState = eHandshake::Failed;
    failPending(true);
    emit disconnected();
}

void NetworkConnection::onDisconnected()
{
    // What the plug-in sent before it left is still read.
    onReadyRead();
    endStream();
}

void NetworkConnection::onErrorOccurred(QAbstractSocket::SocketError error)
{
    // The remote end closing is told by `disconnected`, after what it sent was read.
    if (error == QAbstractSocket::SocketTimeoutError
        || error == QAbstractSocket::RemoteHostClosedError)
        return;
    endStream();
}

void NetworkConnection::endStream()
{
    // A frame cut short is a frame that could not be read.
    if (m_open && m_reader.begun())
        failReading(m_reader.headerWhole() ? kBodyFailure : kHeaderFailure);
    else
        close();
}

} // namespace app::dieline::illustrator
