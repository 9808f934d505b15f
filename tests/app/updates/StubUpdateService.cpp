/*
 * Serves canned HTTP answers from inside the test process, driven by the Qt event loop. A new
 * connection is wired to onReadyRead(), which gathers the request, records its target and emits
 * requested(). The request then goes straight to send() or, while holding, into m_held until
 * release() sends it. Answers are looked up when sent, so a held request gets whatever is
 * registered by then.
 */
#include "tests/app/updates/StubUpdateService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

namespace qv::test {

StubUpdateService::StubUpdateService()
{
    connect(&m_server, &QTcpServer::newConnection, this, &StubUpdateService::onConnection);
    // No port is given, so the system picks a free one; address() reads it back.
    m_server.listen(QHostAddress::LocalHost);
}

QUrl StubUpdateService::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void StubUpdateService::answer(const QString &path, const sAnswer &answer)
{
    m_answers.insert(path, answer);
}

void StubUpdateService::reply(const QVariantMap &reply)
{
    answer(QStringLiteral("/updates"),
        { 200, QJsonDocument(QJsonObject::fromVariantMap(reply)).toJson(), {} });
}

void StubUpdateService::redirect(const QString &path, const QByteArray &location)
{
    answer(path, { 302, {}, location });
}

void StubUpdateService::release()
{
    m_holding = false;
    for (const auto &held : qAsConst(m_held)) {
        // A client that disconnected while held had its socket deleted, which nulls the QPointer.
        if (held.first)
            send(held.first, held.second);
    }
    m_held.clear();
}

void StubUpdateService::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void StubUpdateService::onReadyRead(QTcpSocket *socket)
{
    // TCP may deliver a request in pieces, so the bytes so far are kept on the socket itself.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    if (!buffer.contains("\r\n\r\n"))
        return;
    // "GET <target> HTTP/1.1"
    const QByteArray target = buffer.left(buffer.indexOf("\r\n")).split(' ').value(1);
    // Recorded before the signal, so a slot on requested() already finds it.
    targets << target;
    emit requested();
    if (m_holding)
        m_held.append({ socket, target });
    else
        send(socket, target);
}

void StubUpdateService::send(QTcpSocket *socket, const QByteArray &target)
{
    // Answers are keyed without the query: "/updates?product=x" finds "/updates".
    const QString path = QString::fromLatin1(target.split('?').first());
    const auto found = m_answers.constFind(path);
    const sAnswer answer = found != m_answers.constEnd() ? *found : sAnswer { 404, "{}", {} };
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Stub\r\n"
        + "Content-Type: application/json\r\nConnection: close\r\nContent-Length: "
        + QByteArray::number(answer.body.size()) + "\r\n";
    if (!answer.location.isEmpty())
        head += "Location: " + answer.location + "\r\n";
    socket->write(head + "\r\n" + answer.body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

QVariantMap release(const QString &version, const QString &url)
{
    return { { QStringLiteral("version"), version },
        { QStringLiteral("build-date"), QStringLiteral("2026-12-01") },
        { QStringLiteral("url"), url } };
}

} // namespace qv::test
