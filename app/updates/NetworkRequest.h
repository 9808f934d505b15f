#pragma once

#include "app/common/Clock.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QVariantMap>

class QNetworkAccessManager;
class QNetworkReply;

// One check with the update service: a GET of "/updates" with the product, version, host and
// system as query items, redirects followed by hand, the JSON reply handed on as a map. Only
// https addresses are asked, or plain http to a loopback address; a redirect never leads from
// https to http, and at most kMaxRedirects are followed. A check that has not ended
// kTimeout after its start gives up, so a service that accepts and never answers cannot keep
// it pending; the clock times it (tests pass their own). GUI thread.
class NetworkRequest : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxRedirects = 10;
    static constexpr std::chrono::seconds kTimeout { 30 };

    explicit NetworkRequest(aux::ClockPtr clock = aux::systemClock(), QObject *parent = nullptr);
    ~NetworkRequest() override;

    // Asks `service` (the base address) whether a newer release than `current` of `product`
    // exists; ignored while a check runs. `extras` is sent only when not empty.
    void start(const QUrl &service, const QString &product, const QString &current, bool beta,
        const QString &extras);

    // Why `url` may not be asked, after a redirect from `from` when given; empty when it may.
    static QString refusal(const QUrl &url, const QUrl &from = QUrl());

signals:
    // The outcome of one check: the service's JSON object, or the single key "error" with the
    // reason (empty when the body is no JSON object).
    void reply(QVariantMap map);

private:
    void networkReply(QNetworkReply *reply);
    void get(const QUrl &url);
    void error(const QString &text);
    void giveUp(int check);

    QNetworkAccessManager *m_manager = nullptr; // made by the first request
    aux::ClockPtr m_clock;
    QSet<QUrl> m_redirects;
    // The request of the running check; answers of other requests (one given up) are dropped.
    QPointer<QNetworkReply> m_reply;
    bool m_running = false;
    // Counts the checks, so that the time-out of an earlier check never ends a later one.
    int m_checks = 0;
};
