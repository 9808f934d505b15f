#include "app/shell/startup/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

// A message travels as a 32-bit big-endian length and UTF-8 bytes; the receiver confirms
// with one acknowledgement byte once it has taken the whole message.
constexpr char kAck = '\x06';
constexpr int kHeaderSize = 4;
// Messages are file paths; anything longer comes from no instance of ours.
constexpr quint32 kMaxMessageSize = 1 << 20;

QString shortName(const QString &key)
{
    // Local socket paths are limited to about a hundred bytes: hash the key.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("qv-si-") + QString::fromLatin1(hash.toHex().left(16));
}

QByteArray frame(const QString &message)
{
    const QByteArray text = message.toUtf8();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(text.size());
    bytes.append(text);
    return bytes;
}

} // namespace

struct SingleInstance::sPeer
{
    QString socketPath;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server; // set while this process is the running instance
};

SingleInstance::SingleInstance(const QString &key, QObject *parent)
    : QObject(parent)
    , m_peer(std::make_unique<sPeer>())
{
    const QString base = QDir::tempPath() + QLatin1Char('/') + shortName(key);
    m_peer->socketPath = base + QStringLiteral(".socket");
    m_peer->lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // Only a lock whose process is gone is stale; a long-running instance keeps its lock.
    m_peer->lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() { stopListening(); }

bool SingleInstance::isRunning()
{
    if (!m_peer)
        return false;
    if (m_peer->server)
        return false;
    if (!m_peer->lock->tryLock(0))
        return true;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left behind belongs to a dead instance.
    QLocalServer::removeServer(m_peer->socketPath);
    if (!server->listen(m_peer->socketPath)) {
        m_peer->lock->unlock();
        return false;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    m_peer->server = std::move(server);
    return false;
}

bool SingleInstance::sendMessage(const QString &message, int timeoutMs)
{
    if (!m_peer || m_peer->server)
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The instance may hold its lock a moment before it listens: retry until the deadline.
    for (;;) {
        socket.connectToServer(m_peer->socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(frame(message));
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired()
            || !socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())))) {
            return false;
        }
    }
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired()
            || !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            return false;
        }
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAck;
}

void SingleInstance::stopListening()
{
    if (!m_peer)
        return;
    // The server owns its connections and deletes them with itself.
    m_pending.clear();
    if (m_peer->server) {
        m_peer->server->close();
        m_peer->server.reset();
        m_peer->lock->unlock();
    }
    m_peer.reset();
}

void SingleInstance::acceptConnections()
{
    while (m_peer && m_peer->server && m_peer->server->hasPendingConnections()) {
        QLocalSocket *socket = m_peer->server->nextPendingConnection();
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            socket->deleteLater();
        });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it->append(socket->readAll());
    if (it->size() < kHeaderSize)
        return;
    quint32 length = 0;
    QDataStream(*it) >> length;
    if (length > kMaxMessageSize) {
        m_pending.erase(it);
        socket->abort();
        return;
    }
    if (quint32(it->size() - kHeaderSize) < length)
        return;
    const QString message = QString::fromUtf8(it->mid(kHeaderSize, int(length)));
    m_pending.erase(it);
    socket->putChar(kAck);
    socket->flush();
    socket->disconnectFromServer();
    emit messageReceived(message);
}
