#pragma once

#include "protocol/messages.pb.h"
#include "tests/support/Patience.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::test {

// The link peer program (a stand-in plug-in) run as a process of its own, so that Quorvel's
// side may block in this process while the peer answers. Its output is read whenever the test
// waits, which keeps the event loop turning for the link server.
class ScriptedPeer
{
public:
    // Connects to 127.0.0.1:`port` and plays `script` (the steps of the peer program).
    ScriptedPeer(quint16 port, const QStringList &script);
    // Waits for the peer to end, killing it when it does not.
    ~ScriptedPeer();

    // Each waits with the event loop running, up to `capMs`; false when the cap was reached.
    bool waitForFrames(int count, int capMs);
    bool waitForLine(const QByteArray &line, int capMs);
    bool waitForExit(int capMs);

    // Whole frames the peer received, header included.
    std::vector<QByteArray> frames();
    // The body of frame `index` read as a Bottle (empty when there is no such frame).
    quorvelProtocol::Bottle bottle(std::size_t index);
    QByteArrayList lines();

private:
    void readOutput();

    QProcess m_process;
    QByteArray m_pending;
    QByteArrayList m_lines;
};

// Script steps.
QString handshakeReply(const QString &version,
    const QString &app = QStringLiteral("Illustrator 30"),
    const QString &details = QStringLiteral("Quorvel plug-in"));
QString reply(const QString &bottleText);
QString raw(const QByteArray &bytes);

} // namespace qv::test
