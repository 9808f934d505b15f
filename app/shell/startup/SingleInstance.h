#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// Lets one process of a user be "the running instance" and lets later processes hand it a text.
// The instance holds a lock file and listens on a local socket, both named after `key` in the
// temporary folder; a lock left by a crashed process is taken over. Nothing happens until
// `isRunning` is first asked. Main thread.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another process is the running instance. Otherwise this process becomes it and
    // listens for messages. False after `stopListening`.
    bool isRunning();
    // Hands `message` to the running instance; true when it confirmed receipt within
    // `timeoutMs`. False when this process is the instance itself or has stopped listening.
    bool sendMessage(const QString &message, int timeoutMs);
    // Gives up the lock and the socket for good: this process never answers as the instance.
    void stopListening();

signals:
    void messageReceived(const QString &message);

private:
    struct sPeer;

    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    std::unique_ptr<sPeer> m_peer;
    QHash<QLocalSocket *, QByteArray> m_pending;
};
