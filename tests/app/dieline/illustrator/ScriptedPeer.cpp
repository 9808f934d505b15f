/*
 * Runs the peer program as a child process and turns its standard output into lines that tests
 * wait for and inspect. Output collects in m_pending, and whole lines move to m_lines, from which
 * frames and bottles are decoded anew on every request. The free functions at the end build the
 * script steps passed to the constructor.
 */
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/support/Patience.h"

namespace qv::test {

ScriptedPeer::ScriptedPeer(quint16 port, const QStringList &script)
{
    // Standard output carries the peer's record; its complaints go to the test's log.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QV_LINK_PEER), QStringList { QString::number(port) } + script);
    m_process.waitForStarted(kPatienceMs);
}

ScriptedPeer::~ScriptedPeer()
{
    // The peer gets 30 seconds to finish its script by itself before it is killed.
    if (!waitForExit(30000)) {
        m_process.kill();
        m_process.waitForFinished(kPatienceMs);
    }
}

void ScriptedPeer::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    int end = 0;
    // An unfinished line stays in m_pending for the next read: "frame 0a\nfra" yields one line and
    // keeps "fra".
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines << m_pending.left(end);
        m_pending.remove(0, end + 1);
    }
}

bool ScriptedPeer::waitForFrames(int count, int capMs)
{
    return waitUntil([&] { return int(frames().size()) >= count; }, capMs);
}

bool ScriptedPeer::waitForLine(const QByteArray &line, int capMs)
{
    return waitUntil([&] { return lines().contains(line); }, capMs);
}

bool ScriptedPeer::waitForExit(int capMs)
{
    const bool ended = waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, capMs);
    // Takes in what the peer printed just before it ended, and does so after a timeout too.
    readOutput();
    return ended;
}

std::vector<QByteArray> ScriptedPeer::frames()
{
    std::vector<QByteArray> found;
    for (const QByteArray &line : lines()) {
        // The prefix is six characters long, and the hex digits of the frame follow it.
        if (line.startsWith("frame "))
            found.push_back(QByteArray::fromHex(line.mid(6)));
    }
    return found;
}

quorvelProtocol::Bottle ScriptedPeer::bottle(std::size_t index)
{
    quorvelProtocol::Bottle bottle;
    const std::vector<QByteArray> all = frames();
    if (index < all.size()) {
        // The first 8 bytes are the frame header. The partial parse accepts a message that lacks
        // required fields, so tests can look at incomplete bottles as well.
        const QByteArray body = all[index].mid(8);
        bottle.ParsePartialFromArray(body.constData(), body.size());
    }
    return bottle;
}

QByteArrayList ScriptedPeer::lines()
{
    readOutput();
    return m_lines;
}

QString handshakeReply(const QString &version, const QString &app, const QString &details)
{
    return reply(
        QStringLiteral("response { handshake { app: \"%1\" version: \"%2\" details: \"%3\" } }")
            .arg(app, version, details));
}

QString reply(const QString &bottleText) { return QStringLiteral("reply ") + bottleText; }

QString raw(const QByteArray &bytes)
{
    return QStringLiteral("raw ") + QString::fromLatin1(bytes.toHex());
}

} // namespace qv::test
