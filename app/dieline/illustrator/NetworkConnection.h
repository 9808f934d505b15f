#pragma once

#include "protocol/interop.h"
#include "protocol/messages.pb.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

class QTcpSocket;

namespace app::dieline::illustrator {

// How long the link waits and how much it takes. The defaults serve the application; tests
// shorten the waits.
struct sLinkLimits
{
    // How long a new plug-in has to answer the handshake (ms); silence means rejected.
    int handshakeTimeoutMs = 5000;
    // How long a frame that has begun may stall before the read fails (ms).
    int stallTimeoutMs = 30000;
    // The largest body length accepted; a longer announcement is refused before anything is
    // allocated. Protobuf cannot serialise a message beyond this either.
    std::int64_t maxFrameLength = std::numeric_limits<int>::max();
    // How many rejected plug-ins stay listed; beyond it the oldest is closed.
    int maxRejected = 16;
};

// Quorvel's end of one TCP connection that a plug-in opened: checks the plug-in's version by
// a handshake while it is constructed, then carries one request at a time and hands each
// answer (a quorvelProtocol::Bottle, or null) to its callback, exactly once. It closes itself
// when the socket disconnects or fails, a frame cannot be read or a frame cannot be written,
// and says so through `disconnected`. Owned by the link server, which deletes it later once
// it closed. GUI thread: the handshake and every frame read block it while they wait.
class NetworkConnection : public QObject
{
    Q_OBJECT

public:
    using reply_func = std::function<void(interop::message_ptr)>;

    // The version a plug-in must report to be accepted.
    static QString requiredVersion();

    // Takes over the accepted `socket` and runs the handshake before it returns.
    explicit NetworkConnection(QTcpSocket *socket, const sLinkLimits &limits = {});
    // A request in flight is dropped without its callback.
    ~NetworkConnection() override;

    // Writes `message` as one frame and waits up to `timeoutMs` (-1: no limit) for the answer;
    // null when none came. Serves the handshake. Throws toolbox::error::exception while a
    // request is in flight.
    interop::message_ptr send(interop::message_ptr message, int timeoutMs);
    // Writes `message` as one frame and returns; `callback` gets the answer, or null when the
    // connection closes first, later from the event loop (at once when the frame cannot be
    // written). Throws toolbox::error::exception while another request is in flight.
    void request(interop::message_ptr message, reply_func callback);

    // Writes one frame; false (logged, connection not yet closed) when the socket refused it.
    // A message of a type the Bottle does not carry throws before anything is written.
    bool writeMessage(const google::protobuf::Message &message);
    // Reads one whole frame: the Bottle, or null for an empty frame, a closed connection or
    // an unreadable frame (logged, and the connection closed).
    interop::message_ptr readMessage();
    // Ends the request in flight; `notify` first hands its callback null.
    void failPending(bool notify);

    std::uint64_t id() const { return m_id; }
    bool isOpen() const { return m_open; }
    bool isAccepted() const { return m_accepted; }
    bool isInFlight() const { return m_pending != nullptr; }
    const quorvelProtocol::ResponseHandshake &handshake() const { return m_handshake; }

signals:
    void disconnected();

private slots:
    void onDisconnected();
    void onErrorOccurred(QAbstractSocket::SocketError error);

private:
    struct sActiveMessage
    {
        std::shared_ptr<QMetaObject::Connection> readyRead;
        reply_func callback;
    };

    void runHandshake();
    void onReply(const reply_func &callback);
    // Stops the connection as a disconnect does: the request in flight gets null, then
    // `disconnected` is emitted. Does nothing once closed.
    void close();
    // Fills `target` with `count` bytes, waiting for each stalled piece; throws the failure
    // text when the socket fails or stays silent.
    void readExactly(char *target, std::int64_t count, const char *failure);

    const std::uint64_t m_id;
    const sLinkLimits m_limits;
    QPointer<QTcpSocket> m_socket;
    bool m_open = true;
    bool m_accepted = false;
    quorvelProtocol::ResponseHandshake m_handshake;
    std::shared_ptr<sActiveMessage> m_pending;
};

} // namespace app::dieline::illustrator
