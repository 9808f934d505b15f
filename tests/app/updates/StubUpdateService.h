#pragma once

#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUrl>
#include <QVariantMap>

class QTcpSocket;

namespace qv::test {

// A stand-in for the update service on 127.0.0.1: answers each GET by its path with a JSON
// body or a redirect, and records the request targets. While held it keeps the answers back
// until released.
class StubUpdateService : public QObject
{
    Q_OBJECT

public:
    struct sAnswer
    {
        int status = 200;
        QByteArray body;
        // The Location header of a redirect, as sent (relative or absolute).
        QByteArray location;
    };

    StubUpdateService();

    // "http://127.0.0.1:<port>"
    QUrl address() const;
    void answer(const QString &path, const sAnswer &answer);
    // "/updates" answers the JSON object `reply`.
    void reply(const QVariantMap &reply);
    // A redirect of `path` to `location`.
    void redirect(const QString &path, const QByteArray &location);

    void hold() { m_holding = true; }
    void release();

    // Each request's target ("/updates?product=..."), in the order they came.
    QList<QByteArray> targets;

signals:
    void requested();

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    void send(QTcpSocket *socket, const QByteArray &target);

    QTcpServer m_server;
    QHash<QString, sAnswer> m_answers;
    bool m_holding = false;
    QList<QPair<QPointer<QTcpSocket>, QByteArray>> m_held;
};

// The JSON object of a release: version, date and page.
QVariantMap release(
    const QString &version, const QString &url = QStringLiteral("https://example.com/release"));

} // namespace qv::test
