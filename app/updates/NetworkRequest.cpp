/*
 * Turns one check into a chain of GET requests that ends in the `reply` signal. start() builds the
 * address and arms the time-out, get() sends one hop, and networkReply() sends the next hop,
 * reports a failure or hands on the JSON. m_running spans the whole chain, while m_reply holds
 * just the hop in flight. The time-out is armed once per check, so all redirects share its 30
 * seconds.
 */
#include "app/updates/NetworkRequest.h"

#include "app/shell/platform/OSVersion.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <exception>

namespace {

// Escapes `&`, `=` and `+` as well, so a value cannot split the query: "A&B" becomes "A%26B".
QString encoded(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

} // namespace

QString NetworkRequest::refusal(const QUrl &url, const QUrl &from)
{
    const QString scheme = url.scheme().toLower();
    // Tested ahead of the general rule, which would accept an http loopback target even when the
    // redirect came from https.
    if (scheme == QLatin1String("http") && from.scheme().toLower() == QLatin1String("https"))
        return QStringLiteral("Refused redirection from https to http: %1").arg(url.toString());
    const bool secure = scheme == QLatin1String("https");
    const bool loopback = scheme == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
    if (!url.isValid() || url.host().isEmpty() || !(secure || loopback))
        return QStringLiteral("Refused update service address: %1").arg(url.toString());
    return {};
}

NetworkRequest::NetworkRequest(aux::ClockPtr clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{ }

NetworkRequest::~NetworkRequest() = default;

void NetworkRequest::start(const QUrl &service, const QString &product, const QString &current,
    bool beta, const QString &extras)
{
    if (m_running)
        return;
    QStringList items {
        QStringLiteral("product=") + encoded(product),
        QStringLiteral("current=") + encoded(current),
        QStringLiteral("host=") + encoded(PlatformGetHostName()),
        QStringLiteral("os=")
            + encoded(QStringLiteral("%1 %2").arg(osver::GetOSName(), osver::GetOSVersion())),
    };
    if (beta)
        items << QStringLiteral("beta=1");
    if (!extras.isEmpty())
        items << QStringLiteral("extras=") + encoded(extras);
    QUrl url = service;
    url.setPath(QStringLiteral("/updates"));
    url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    m_redirects.clear();
    m_running = true;
    // The timer is not cancelled when a check ends, so it carries the number of its check. If
    // check 1 ends early and check 2 starts at 10 s, the timer firing at 30 s compares 1 with 2
    // and does nothing; check 2 has until 40 s.
    const int check = ++m_checks;
    m_clock->callAfter(std::chrono::duration_cast<std::chrono::milliseconds>(kTimeout), this,
        [this, check] { giveUp(check); });
    // A refused address is reported before start() returns, so the caller's state must be ready
    // for `reply` by then.
    const QString refused = refusal(url);
    if (!refused.isEmpty()) {
        error(refused);
        return;
    }
    get(url);
}

void NetworkRequest::get(const QUrl &url)
{
    QNetworkRequest request(url);
    // With manual redirects a 3xx answer arrives as a finished reply, which lets networkReply()
    // put its target through refusal() before it is asked.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Made at the first request: a network manager starts threads and asks the system's
    // network services, which a run that never checks (a batch fold) has no use for.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &NetworkRequest::networkReply);
    }
    m_reply = m_manager->get(request);
}

void NetworkRequest::giveUp(int check)
{
    if (!m_running || check != m_checks)
        return;
    if (QNetworkReply *pending = m_reply.data()) {
        // Cleared first because abort() emits finished at once: networkReply() then finds no match
        // and only disposes of the reply, leaving the error below as the single outcome.
        m_reply = nullptr;
        pending->abort();
    }
    error(QStringLiteral("No answer from the update service within %1 s").arg(kTimeout.count()));
}

void NetworkRequest::networkReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    try {
        if (reply->error() != QNetworkReply::NoError) {
            error(QStringLiteral("Error code: %1, error message: %2")
                      .arg(int(reply->error()))
                      .arg(reply->errorString()));
            return;
        }
        const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        if (!target.isEmpty()) {
            // A relative target such as "/v2/updates" is completed from the address just asked; an
            // absolute one stays as it is.
            const QUrl next = reply->url().resolved(target);
            if (m_redirects.contains(next)) {
                error(QStringLiteral("Cyclic redirection to: %1").arg(next.toString()));
                return;
            }
            // The set holds one entry per redirect followed, so with ten in it the eleventh is
            // refused.
            if (m_redirects.size() >= kMaxRedirects) {
                error(QStringLiteral("More than %1 redirections, the last to: %2")
                          .arg(kMaxRedirects)
                          .arg(next.toString()));
                return;
            }
            const QString refused = refusal(next, reply->url());
            if (!refused.isEmpty()) {
                error(refused);
                return;
            }
            m_redirects.insert(next);
            get(next);
            return;
        }
        // Cleared ahead of the signal so that a slot may start the next check straight away.
        m_running = false;
        emit this->reply(QJsonDocument::fromJson(reply->readAll()).object().toVariantMap());
    } catch (const std::exception &e) {
        error(QStringLiteral("Update checker failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

void NetworkRequest::error(const QString &text)
{
    m_running = false;
    m_reply = nullptr;
    emit reply(QVariantMap { { QStringLiteral("error"), text } });
}
