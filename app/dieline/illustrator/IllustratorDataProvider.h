#pragma once

#include "app/dieline/IDielineDataProvider.h"
#include "app/dieline/illustrator/NetworkConnection.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTcpServer;

namespace app::dieline::illustrator {

// The dieline provider of the Illustrator plug-ins and, at the same time, the link's TCP
// server: listens on the IPv4 loopback address at the port of the setting "NetworkPort3",
// checks each plug-in that connects by its handshake, and lists the accepted ones as pull
// sources and push targets ("illustrator:///&id=<connection id>"), the rejected ones with the
// reason. A connection that never completes its handshake (a port probe, another program, a
// silent peer) is closed and goes to the log; of the silent ones only the first in a while
// becomes an alert box. Owned by the dieline manager. GUI thread; nothing here waits for a
// plug-in.
class IllustratorDataProvider : public QObject, public IDielineDataProvider
{
    Q_OBJECT

public:
    static constexpr int kDefaultPort = 41998;

    // Starts listening; throws InvalidParameterException when the port cannot be used.
    explicit IllustratorDataProvider(const sLinkLimits &limits = {});
    // Closes every connection; requests in flight are dropped without their callbacks.
    ~IllustratorDataProvider() override;

    // The same maps for pulls and pushes: accepted plug-ins ("uri", "name", "details") in the
    // order they connected, then rejected ones, each also with "error".
    QVariantList connections(eDirection direction) override;
    bool isValidId(const DielineId &id) override;
    // The plug-in's name for the Illustrator the dieline came from; empty once it has gone.
    QString dielineName(const std::shared_ptr<Dieline> &dieline) override;
    // Asks the plug-in named by `id` for its document's dieline and artwork; `onPulled` gets
    // an IllustratorDieline or a failure text, exactly once.
    void load(const DielineId &id, app::model::QuorvelElement *element,
        dieline_pulled_func onPulled) override;
    bool isEnabled() override;
    bool canSave() override;
    // Sends `element`'s dieline to the plug-in named by `id`; `onPushed` gets the outcome,
    // exactly once.
    void save(app::model::QuorvelElement *element, const DielineId &id,
        dieline_pushed_func onPushed) override;
    // Stops waiting for the answer of the plug-in named by `id`.
    void cancel(const DielineId &id) override;

    // The accepted connection whose id the identifier's item "id" names; null for none.
    NetworkConnection *findConnection(const DielineId &id) const;
    QVariantMap connectionInfo(const NetworkConnection &connection, bool withError) const;

    QHostAddress serverAddress() const;
    quint16 serverPort() const;

private slots:
    // Schedules `takeConnections` for the next turn of the event loop.
    void onNewConnection();
    // Takes a few new connections and sends each its handshake request.
    void takeConnections();
    void onHandshakeFinished();
    void onConnectionDestroyed();

private:
    // Reports a connection that closed before its handshake was answered.
    void reportFailedHandshake(const NetworkConnection &connection);
    // Forgets `connection` and deletes it once control is back in the event loop.
    void drop(NetworkConnection *connection);
    // The transfer of `id` has come this far.
    std::function<void(std::int64_t, std::int64_t)> progressOf(const DielineId &id);

    const sLinkLimits m_limits;
    std::unique_ptr<QTcpServer> m_server;
    // By connection id, so the order is the order of arrival.
    std::map<std::uint64_t, NetworkConnection *> m_handshaking;
    std::map<std::uint64_t, NetworkConnection *> m_accepted;
    std::map<std::uint64_t, NetworkConnection *> m_rejected;
    // When the last alert box about a plug-in that did not answer was shown.
    QElapsedTimer m_lastAlert;
    bool m_takingScheduled = false;
};

} // namespace app::dieline::illustrator
