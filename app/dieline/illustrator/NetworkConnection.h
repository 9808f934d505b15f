#pragma once

#include "protocol/FrameReader.h"
#include "protocol/interop.h"
#include "protocol/messages.pb.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QTcpSocket;

namespace app::dieline::illustrator {

// How long the link waits and how much it takes from a plug-in. The defaults serve the
// application; tests shorten the waits.
struct sLinkLimits
{
    // How long a new plug-in has, from the request on, to complete its handshake answer (ms);
    // silence means the connection is closed.
    int handshakeTimeoutMs = 5000;
    // How long a frame that has begun may take to arrive in all, its header included (ms).
    int frameTimeoutMs = 30000;
    // The longest body a handshake answer may announce.
    std::int64_t maxHandshakeLength = 4096;
    // The longest body of any other answer but a pull's (whose limit follows from what the pull
    // asked for, see `itemDataAnswerLimit`).
    std::int64_t maxAnswerLength = std::int64_t(1) << 20;
    // How many bytes a plug-in may send while no answer is awaited before it is closed.
    std::int64_t maxUnsolicited = 4096;
    // How many new connections may wait for their handshake answer; beyond it they are closed
    // at once.
    int maxHandshaking = 32;
    // How many rejected plug-ins stay listed; beyond it the oldest is closed.
    int maxRejected = 16;
    // After an alert box about plug-ins that did not answer, the next such failures within
    // this time go to the log only (ms).
    int alertQuietMs = 60000;
};

// The longest answer a pull may get: its bitmaps at the largest size it asked for (RGB and a
// foil mask per side), with room for a large dieline; at most what protobuf can carry.
std::int64_t itemDataAnswerLimit(const quorvelProtocol::RequestItemData &request);

// Quorvel's end of one TCP connection that a plug-in opened: sends the handshake request at
// once and checks the plug-in's version from its answer, then carries one request at a time and
// hands each answer (a quorvelProtocol::Bottle, or null) to its callback, exactly once. Nothing
// here waits: frames are assembled as their bytes arrive, within a whole-frame deadline and a
// length limit per kind of answer, and large answers are parsed on the global thread pool. It
// closes itself when the socket disconnects or fails, a deadline passes, a frame is refused or
// cannot be written, or a plug-in sends too much unasked; `disconnected` says so. Owned by the
// link server, which deletes it later once it closed. GUI thread.
class NetworkConnection : public QObject
{
    Q_OBJECT

public:
    using reply_func = std::function<void(interop::message_ptr)>;
    // Bytes of the answer that came so far, and how many it announced (-1 while unknown).
    using progress_func = std::function<void(std::int64_t received, std::int64_t total)>;

    // How the handshake went.
    enum class eHandshake {
        Waiting,
        Accepted,
        Rejected, // answered, but not with the required version
        Failed, // closed before a whole answer: see `saidAnything` and `handshakeTimedOut`
    };

    // The version a plug-in must report to be accepted.
    static QString requiredVersion();
    // The body of the handshake request every new connection sends. The first call sets up
    // the message schema, which the link server does while it starts rather than when the
    // first plug-in connects.
    static const std::string &handshakeRequest();

    // Takes over the accepted `socket` and sends the handshake request; a socket that cannot
    // take it leaves the connection closed before this returns.
    explicit NetworkConnection(QTcpSocket *socket, const sLinkLimits &limits = {});
    // A request in flight is dropped without its callback.
    ~NetworkConnection() override;

    // Writes `message` as one frame and returns; `callback` gets the answer, or null when the
    // connection closes first, later from the event loop (at once when the frame cannot be
    // written); `progress` hears of the answer's bytes as they arrive. The answer may be as long
    // as `maxLength` (0: the default limit of the message's kind). Throws
    // toolbox::error::exception while another request is in flight.
    void request(interop::message_ptr message, reply_func callback, progress_func progress = {},
        std::int64_t maxLength = 0);
    // Gives up the request in flight: its callback is not called, and its answer, when it
    // comes, is read and dropped. A new request may follow at once.
    void cancelRequest();

    // Writes one frame; false (logged, connection not yet closed) when the socket refused it.
    // A message of a type the Bottle does not carry throws before anything is written.
    bool writeMessage(const google::protobuf::Message &message);
    // Ends the request in flight; `notify` first hands its callback null.
    void failPending(bool notify);

    std::uint64_t id() const { return m_id; }
    bool isOpen() const { return m_open; }
    eHandshake handshakeState() const { return m_handshakeState; }
    bool isAccepted() const { return m_handshakeState == eHandshake::Accepted; }
    bool isInFlight() const { return m_pending != nullptr; }
    // Whether any byte came from the plug-in; and whether the handshake's time ran out.
    bool saidAnything() const { return m_saidAnything; }
    bool handshakeTimedOut() const { return m_handshakeTimedOut; }
    const quorvelProtocol::ResponseHandshake &handshake() const { return m_handshake; }

signals:
    // The handshake answer came: the connection is accepted or rejected.
    void handshakeFinished();
    void disconnected();

private slots:
    void onReadyRead();
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);

private:
    // One answer the connection waits for, in the order of the requests.
    struct sAwaited
    {
        std::int64_t maxLength = 0;
        reply_func callback; // empty once given up: the answer is dropped
        progress_func progress;
        bool handshake = false;
    };

    void sendHandshake();
    bool writeBody(const std::string &body);
    void onHandshakeAnswer(const interop::FrameBody &body);
    void onHandshakeTimeout();
    void onFrameTimeout();
    // Each takes a piece of what the socket holds, for the frame under way or to drop it;
    // false when there was none or the connection closed.
    bool readFrameBytes();
    bool dropUnsolicited();
    void onFrame();
    // Hands `reply` to the request of `awaited` unless it was given up or failed meanwhile.
    void deliver(const std::shared_ptr<sAwaited> &awaited, const interop::message_ptr &reply);
    void reportProgress(sAwaited &awaited);
    // Closes; a frame under way fails as unreadable.
    void endStream();
    // Logs "Network connection reading error: " and `failure`, then closes.
    void failReading(const char *failure);
    // Stops the connection as a disconnect does: the request in flight gets null, then
    // `disconnected` is emitted. Does nothing once closed.
    void close();

    const std::uint64_t m_id;
    const sLinkLimits m_limits;
    QPointer<QTcpSocket> m_socket;
    bool m_open = true;
    eHandshake m_handshakeState = eHandshake::Waiting;
    bool m_saidAnything = false;
    bool m_handshakeTimedOut = false;
    quorvelProtocol::ResponseHandshake m_handshake;
    interop::FrameReader m_reader;
    // The answers still to come, first the next; the last one may be the request in flight.
    std::deque<std::shared_ptr<sAwaited>> m_awaited;
    std::shared_ptr<sAwaited> m_pending;
    std::int64_t m_unsolicited = 0;
    int m_progressShown = -1; // the percentage last reported
    QTimer m_handshakeDeadline;
    QTimer m_frameDeadline;
};

} // namespace app::dieline::illustrator
