/*
 * Listens on a local TCP port for Illustrator plug-ins and exchanges dielines with them. A new
 * socket becomes a NetworkConnection that waits in m_handshaking until its handshake ends, then
 * moves to m_accepted or m_rejected, and drop() takes it out when it disconnects. load() and
 * save() find an accepted connection by the number in the dieline id, send it a request and turn
 * the answer into a call of the caller's handler. The three maps are used without locks, so the
 * work stays on the provider's thread.
 */
#include "app/dieline/illustrator/IllustratorDataProvider.h"

#include "app/common/Exception.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/illustrator/IllustratorDieline.h"
#include "app/dieline/illustrator/LinkRequests.h"
#include "app/dieline/illustrator/ResponseLookup.h"
#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "translation/translate.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

namespace app::dieline::illustrator {

namespace {

const char *const kContext = "Illustrator";
// New connections taken in one turn of the event loop.
constexpr int kConnectionsPerTurn = 4;

// The setting "NetworkPort3": any integer, of which the port takes the low 16 bits.
struct sPortSetting
{
    // The number as the setting holds it, kept for the log; the server listens on the port below.
    qlonglong value = IllustratorDataProvider::kDefaultPort;
    quint16 port = IllustratorDataProvider::kDefaultPort;
};

sPortSetting readPortSetting()
{
    bool ok = false;
    const qlonglong value
        = app::settings()
              ->get(QStringLiteral("NetworkPort3"), IllustratorDataProvider::kDefaultPort)
              .toLongLong(&ok);
    // A value that does not convert to an integer gives the default for both fields.
    if (!ok)
        return {};
    // The unsigned cast gives negative numbers a defined bit pattern to mask: 65537 becomes port 1
    // and -1 becomes 65535. 65536 becomes 0, which the constructor refuses.
    const auto port = static_cast<quint16>(static_cast<qulonglong>(value) & 0xffffu);
    if (value < 0 || value > 0xffff) {
        toolbox::logger::warningLine()
            << "NetworkPort3 value " << value << " is not a port number; using port " << port;
    }
    return { value, port };
}

std::string translated(const char *text) { return translate(kContext, text).toStdString(); }

// Used where the caller gave no handler, so there is nobody to pass a failure to and the misuse is
// reported as a program error.
void reportMissingHandler(const char *message, const char *where)
{
    toolbox::error::report(message, message,
        toolbox::error::location(where, std::this_thread::get_id()),
        toolbox::error::event::kError | toolbox::error::event::kWarning);
}

std::shared_ptr<aux::Result> pushFailure(const QString &description)
{
    return aux::makeResult(translate(kContext, "Communication failed"), description);
}

// What a push's answer means for the user.
std::shared_ptr<aux::Result> pushOutcome(const interop::message_ptr &reply)
{
    // A null reply means that no answer came, so it is sorted out before the type of the message
    // is asked for.
    if (!reply)
        return pushFailure(
            translate(kContext, "Communication with the Illustrator instance failed"));
    // A default-constructed Result stands for success here; the failures carry a title and a
    // description.
    if (responseAs<quorvelProtocol::ResponseOK>(reply))
        return std::make_shared<aux::Result>();
    if (const auto text = responseAs<quorvelProtocol::Text>(reply))
        return pushFailure(QString::fromStdString(text->data()));
    return pushFailure(translate(kContext, "Failed to receive exact error from Illustrator"));
}

} // namespace

IllustratorDataProvider::IllustratorDataProvider(const sLinkLimits &limits)
    : IDielineDataProvider(QStringLiteral("Illustrator"))
    , m_limits(limits)
    , m_server(std::make_unique<QTcpServer>())
{
    const sPortSetting setting = readPortSetting();
    // Port 0 would let the system pick a port that no plug-in knows.
    if (setting.port == 0 || !m_server->listen(QHostAddress::LocalHost, setting.port)) {
        // The destructor does not run after a throw from the constructor, but m_server is a
        // finished member by now and is freed.
        throw InvalidParameterException(QStringLiteral("NetworkServer::NetworkServer"),
            QStringLiteral("nPort"), QStringLiteral("Can't listen on that port"));
    }
    // A burst of connections waits in the system's backlog and is taken a few a turn of the
    // event loop, so that no burst keeps the window from its own events.
    m_server->setMaxPendingConnections(kConnectionsPerTurn);
    // Connecting after listen() misses nothing, because the server emits this signal from the
    // event loop, which has not run in between.
    connect(m_server.get(), &QTcpServer::newConnection, this,
        &IllustratorDataProvider::onNewConnection);
    // The message schema is set up now, not when the first plug-in connects.
    NetworkConnection::handshakeRequest();
    toolbox::logger::infoLine() << "NetworkServer started at port = " << setting.value;
}

IllustratorDataProvider::~IllustratorDataProvider()
{
    // A connection sits in at most one of the three maps, so none is deleted twice.
    for (auto *registry : { &m_handshaking, &m_accepted, &m_rejected }) {
        for (const auto &entry : *registry) {
            // Cut off first, so that no signal sent during deletion can reach
            // onConnectionDestroyed(), which would erase from the map being walked here.
            disconnect(entry.second, nullptr, this, nullptr);
            delete entry.second;
        }
        registry->clear();
    }
    // QTcpServer hands out sockets that are its own children, so the connections that use them go
    // before it.
    m_server.reset();
}

// The direction is ignored. Accepted connections come first, then the refused ones with their
// error text; those still in their handshake are left out.
QVariantList IllustratorDataProvider::connections(eDirection)
{
    QVariantList list;
    for (const auto &entry : m_accepted)
        list << connectionInfo(*entry.second, false);
    for (const auto &entry : m_rejected)
        list << connectionInfo(*entry.second, true);
    return list;
}

// Only accepted connections count: the number of a waiting or refused one is not found.
bool IllustratorDataProvider::isValidId(const DielineId &id) { return findConnection(id); }

QString IllustratorDataProvider::dielineName(const std::shared_ptr<Dieline> &dieline)
{
    // A dieline can outlive its connection, and its name is then empty.
    const NetworkConnection *connection = dieline ? findConnection(dieline->url()) : nullptr;
    return connection ? QString::fromStdString(connection->handshake().app()) : QString();
}

// The handler can run before this returns, when the connection is gone or the request throws, or
// later with the reply. Callers must be ready for both.
void IllustratorDataProvider::load(
    const DielineId &id, app::model::QuorvelElement *element, dieline_pulled_func onPulled)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!onPulled) {
        reportMissingHandler("IllustratorDataProvider::load() called without 'onPulled' handler",
            "virtual void app::dieline::illustrator::IllustratorDataProvider::load(const "
            "DielineId &, app::model::QuorvelElement *, dieline_pulled_func)");
        return;
    }
    NetworkConnection *connection = findConnection(id);
    if (!connection) {
        onPulled(nullptr, translated("Specified Illustrator instance is not available anymore"));
        return;
    }
    auto request = std::make_shared<quorvelProtocol::RequestItemData>();
    fillItemDataRequest(*request, id, element);
    // Captures the id and the handler by value and not the provider, so the reply can still be
    // handled after the provider has gone.
    const auto onReply = [id, onPulled](interop::message_ptr reply) {
        if (!reply) {
            onPulled(nullptr, translated("Communication with the Illustrator instance failed"));
        } else if (responseAs<quorvelProtocol::ResponseItemData>(reply)) {
            // The dieline shares ownership of the reply, so the received data lives on after this
            // callback.
            onPulled(std::make_shared<IllustratorDieline>(id, reply), std::string());
        } else if (const auto text = responseAs<quorvelProtocol::Text>(reply)) {
            // The plug-in's own error text is passed on as received, without translation.
            onPulled(nullptr, text->data());
        } else {
            toolbox::logger::errorLine() << "Failed to receive scene error";
            onPulled(nullptr, translated("Failed to receive exact error from Illustrator"));
        }
    };
    try {
        // The answer limit is worked out from the filled request, so fillItemDataRequest() has to
        // run first. save() gives no limit and takes the default of request().
        connection->request(request, onReply, progressOf(id), itemDataAnswerLimit(*request));
    } catch (const std::exception &error) {
        // Turns an exception into the handler's error, so callers have one place to look for
        // failures.
        onPulled(nullptr, error.what());
    }
}

bool IllustratorDataProvider::isEnabled() { return true; }

bool IllustratorDataProvider::canSave() { return true; }

void IllustratorDataProvider::save(
    app::model::QuorvelElement *element, const DielineId &id, dieline_pushed_func onPushed)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!onPushed) {
        reportMissingHandler("IllustratorDataProvider::save() called without 'onPushed' handler",
            "virtual void app::dieline::illustrator::IllustratorDataProvider::save("
            "app::model::QuorvelElement *, const DielineId &, dieline_pushed_func)");
        return;
    }
    NetworkConnection *connection = findConnection(id);
    if (!connection) {
        onPushed(aux::makeResult(translate(kContext, "Failed to send dieline"),
            translate(kContext, "Specified Illustrator instance is not available anymore")));
        return;
    }
    // fillMakeLayoutRequest() takes a reference, so a null element has to stop here.
    if (!element) {
        onPushed(aux::makeResult(translate(kContext, "Failed to send dieline"),
            translate(kContext, "There is no element to send.")));
        return;
    }
    auto request = std::make_shared<quorvelProtocol::RequestMakeLayout>();
    fillMakeLayoutRequest(*request, id, *element);
    try {
        connection->request(
            request, [onPushed](interop::message_ptr reply) { onPushed(pushOutcome(reply)); },
            progressOf(id));
    } catch (const std::exception &error) {
        onPushed(pushFailure(QString::fromStdString(error.what())));
    }
}

void IllustratorDataProvider::cancel(const DielineId &id)
{
    // Cancelling for a connection that has already gone does nothing, so callers need not check
    // the id first.
    if (NetworkConnection *connection = findConnection(id))
        connection->cancelRequest();
}

std::function<void(std::int64_t, std::int64_t)> IllustratorDataProvider::progressOf(
    const DielineId &id)
{
    // The returned callback may be called after the provider is destroyed; the QPointer is null by
    // then and the call does nothing.
    const QPointer<IllustratorDataProvider> self(this);
    return [self, id](std::int64_t received, std::int64_t total) {
        // A total of 0 would divide by zero and is skipped. 512 of 2048 bytes is reported as 0.25.
        if (self && self->progressed && total > 0)
            self->progressed(id, double(received) / double(total));
    };
}

NetworkConnection *IllustratorDataProvider::findConnection(const DielineId &id) const
{
    bool ok = false;
    // A missing or malformed number leaves ok false and is looked up as 0, so it ends in null just
    // like an unknown number.
    const std::uint64_t number
        = parseDielineId(id).second.value(QStringLiteral("id")).toString().toULongLong(&ok);
    // No connection has id 0.
    const auto found = m_accepted.find(ok ? number : 0);
    return found == m_accepted.end() ? nullptr : found->second;
}

QVariantMap IllustratorDataProvider::connectionInfo(
    const NetworkConnection &connection, bool withError) const
{
    const quorvelProtocol::ResponseHandshake &handshake = connection.handshake();
    // The uri holds the connection's number under the key "id", which findConnection() reads back;
    // the two must change together.
    QVariantMap info {
        { QStringLiteral("uri"),
            makeDielineId(eProviderType::Illustrator,
                { { QStringLiteral("id"), QString::number(connection.id()) } }) },
        { QStringLiteral("name"), QString::fromStdString(handshake.app()) },
        { QStringLiteral("details"), QString::fromStdString(handshake.details()) },
    };
    if (withError) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the plug-in's
        // version text is not replaced in its turn.
        info.insert(QStringLiteral("error"),
            translate(kContext,
                "Plugin version mismatch: plugin version is '%1', Quorvel version is '%2'. "
                "Reinstall plugins to fix this.")
                .arg(QString::fromStdString(handshake.version()),
                    NetworkConnection::requiredVersion()));
    }
    return info;
}

QHostAddress IllustratorDataProvider::serverAddress() const { return m_server->serverAddress(); }

quint16 IllustratorDataProvider::serverPort() const { return m_server->serverPort(); }

void IllustratorDataProvider::onNewConnection()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Signals that arrive while a turn is already queued are folded into it.
    if (m_takingScheduled)
        return;
    m_takingScheduled = true;
    // Queued instead of called directly, so that other events are handled between two batches.
    QMetaObject::invokeMethod(
        this, &IllustratorDataProvider::takeConnections, Qt::QueuedConnection);
}

void IllustratorDataProvider::takeConnections()
{
    // Cleared before the loop; otherwise the onNewConnection() call at the end would return at
    // once and the connections still waiting would not be taken.
    m_takingScheduled = false;
    // Refused and already closed sockets count towards the limit too. A burst of ten needs at
    // least three turns.
    for (int taken = 0; taken < kConnectionsPerTurn; ++taken) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (!socket)
            return;
        // A negative limit is raised to 0 before the cast, which would otherwise make it enormous;
        // with 0, each new connection is refused.
        if (m_handshaking.size() >= std::size_t(std::max(m_limits.maxHandshaking, 0))) {
            // A burst of connections must not grow without bound; a plug-in among them
            // connects again a few seconds later.
            toolbox::logger::warningLine()
                << "NetworkServer refused a connection: too many wait for their handshake";
            // abort() closes at once without waiting for unsent data. The socket is a child of the
            // server, so without deleteLater() it would stay until the server is destroyed.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new NetworkConnection(socket, m_limits);
        // The signals are connected only further down, so a connection that closed while it was
        // being built has told nobody and must be asked.
        if (!connection->isOpen()) {
            toolbox::logger::infoLine()
                << "NetworkServer connection terminated: " << static_cast<const void *>(connection);
            connection->deleteLater();
            continue;
        }
        connect(connection, &NetworkConnection::handshakeFinished, this,
            &IllustratorDataProvider::onHandshakeFinished);
        connect(connection, &NetworkConnection::disconnected, this,
            &IllustratorDataProvider::onConnectionDestroyed);
        // onHandshakeFinished() ignores a connection that is not in this map, so the entry must be
        // made before control returns to the event loop.
        m_handshaking[connection->id()] = connection;
    }
    // Connections that are already pending do not emit newConnection again, so the next turn is
    // scheduled here.
    if (m_server->hasPendingConnections())
        onNewConnection();
}

void IllustratorDataProvider::onHandshakeFinished()
{
    auto *connection = qobject_cast<NetworkConnection *>(sender());
    // erase() returns 0 when the connection has already left the handshake stage, so a repeated
    // signal changes nothing.
    if (!connection || !m_handshaking.erase(connection->id()))
        return;
    if (connection->isAccepted()) {
        toolbox::logger::infoLine()
            << "NetworkServer got a new connection: " << static_cast<const void *>(connection);
        m_accepted[connection->id()] = connection;
        return;
    }
    // Added first and trimmed afterwards: with a limit of 3 the fourth refusal drops one entry,
    // and with 0 the new connection itself goes at once.
    m_rejected[connection->id()] = connection;
    // Each refused plug-in holds a socket; keep only the newest few.
    while (m_rejected.size() > std::size_t(std::max(m_limits.maxRejected, 0)))
        drop(m_rejected.begin()->second);
}

void IllustratorDataProvider::onConnectionDestroyed()
{
    // The signal behind this slot is disconnected, so the object still exists and its id and
    // handshake state can be read.
    auto *connection = qobject_cast<NetworkConnection *>(sender());
    if (!connection)
        return;
    // Must come before drop(), which removes the entry that shows the handshake was still open.
    if (m_handshaking.count(connection->id()))
        reportFailedHandshake(*connection);
    drop(connection);
}

void IllustratorDataProvider::reportFailedHandshake(const NetworkConnection &connection)
{
    // A peer that closed before saying anything (a port probe) is no error; one whose answer
    // was broken or refused has its reading error in the log already.
    if (!connection.handshakeTimedOut() || connection.saidAnything())
        return;
    const std::string text = "Network connection timeout, failed to send message = "
        + quorvelProtocol::RequestHandshake::descriptor()->full_name();
    // One alert box for a burst of silent peers; the rest go to the log.
    if (m_lastAlert.isValid() && !m_lastAlert.hasExpired(m_limits.alertQuietMs)) {
        toolbox::logger::errorLine() << text;
        return;
    }
    // Only a shown alert restarts the timer, so logged failures do not extend the quiet time. With
    // a quiet time of 60 s, failures at 0, 30 and 70 s give an alert, a log line and an alert.
    m_lastAlert.start();
    toolbox::error::report(text, text,
        toolbox::error::location("interop::message_ptr "
                                 "app::dieline::illustrator::NetworkConnection::send("
                                 "interop::message_ptr, int)",
            std::this_thread::get_id()),
        toolbox::error::event::kError | toolbox::error::event::kWarning);
}

void IllustratorDataProvider::drop(NetworkConnection *connection)
{
    toolbox::logger::infoLine() << "NetworkServer connection terminated: "
                                << static_cast<const void *>(connection);
    // Erased from all three maps, so callers need not know the connection's stage; erasing an
    // absent id does nothing.
    m_handshaking.erase(connection->id());
    m_accepted.erase(connection->id());
    m_rejected.erase(connection->id());
    // Keeps a late signal from a dropped connection from reaching the slots again.
    disconnect(connection, nullptr, this, nullptr);
    // Deleted later, not now, because this can run inside a signal sent by the same connection.
    connection->deleteLater();
}

} // namespace app::dieline::illustrator
