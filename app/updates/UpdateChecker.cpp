/*
 * Connects the presenter's requests to the network check and turns its answer into what the popup
 * shows. The start-up timer and the presenter's checkForUpdates both lead to doStart(); the answer
 * comes back through onReply(), which sets the status to "none" or "free" or goes through fail().
 * Texts are set before the status, so whoever reacts to the status change reads matching values.
 */
#include "app/updates/UpdateChecker.h"

#include "app/updates/VersionChecker.h"
#include "translation/translate.h"

#include <chrono>

namespace {

// For display only: needUpdate() gets the bare version, since the last part of "2.5.0 (beta)"
// would not parse as a number.
QString betaText(const QString &version, bool beta)
{
    return beta ? translate("Updates", "%1 (beta)").arg(version) : version;
}

// A release page the popup may open in the browser.
bool isSecurePage(const QString &url)
{
    // Strict mode rejects an address with characters that should have been escaped, such as a
    // space, instead of repairing it.
    const QUrl page(url, QUrl::StrictMode);
    return page.isValid() && page.scheme() == QLatin1String("https") && !page.host().isEmpty();
}

} // namespace

// The initialisers run in member order, which matters here: the name, version and beta flag are
// read from `bridge` before it is moved into m_bridge, and m_request copies `clock` before m_clock
// takes it.
UpdateChecker::UpdateChecker(
    std::shared_ptr<IUpdateCheckerBridge> bridge, aux::ClockPtr clock, Today today)
    : m_appName(bridge->applicationName())
    , m_appVersion(bridge->applicationVersion())
    , m_presenter(std::make_shared<UpdateCheckerPresenter>(
          m_appName, betaText(m_appVersion, bridge->isBeta())))
    , m_request(clock)
    , m_bridge(std::move(bridge))
    , m_clock(std::move(clock))
    , m_today(std::move(today))
{
    // A child, so the request in flight is found among the checker's children.
    m_request.setParent(this);
    connect(
        m_presenter.get(), &UpdateCheckerPresenter::checkForUpdates, this, &UpdateChecker::doStart);
    connect(m_presenter.get(), &UpdateCheckerPresenter::doLater, this, &UpdateChecker::onLater);
    connect(&m_request, &NetworkRequest::reply, this, &UpdateChecker::onReply);
}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start()
{
    m_clock->callAfter(std::chrono::milliseconds(1000), this, [this] { checkAtStartup(); });
}

std::shared_ptr<UpdateCheckerPresenter> UpdateChecker::presenter()
{
    // Code inside the class uses m_presenter directly, as calling this would cancel the start-up
    // check.
    m_firstTime = false;
    return m_presenter;
}

void UpdateChecker::checkAtStartup()
{
    if (!m_firstTime)
        return;
    m_firstTime = false;
    if (!m_bridge->disabled())
        doStart();
}

void UpdateChecker::doStart()
{
    // Ignored while a request is in flight; a user who asks during the start-up check gets that
    // check's answer.
    m_request.start(m_bridge->serviceAddress(), m_appName, m_appVersion, m_bridge->includingBetas(),
        m_bridge->extras());
}

void UpdateChecker::fail(const QString &logLine)
{
    // Where the log is, since the reason is written there.
    const QString logFile = m_bridge->logFile();
    m_presenter->setError(logFile.isEmpty()
            ? translate("Updates", "%1 failed to check for updates.\nTry again later.")
                  .arg(m_appName)
            : translate("Updates",
                "%1 failed to check for updates.\nTry again later or see the log for more "
                "information:\n%2")
                  .arg(m_appName, logFile));
    m_presenter->setStatus(QStringLiteral("error"));
    m_bridge->log(logLine);
}

void UpdateChecker::onReply(const QVariantMap &map)
{
    // A missing key gives an empty string, so absent and blank fields are treated alike below.
    const auto text
        = [&map](const char *key) { return map.value(QLatin1String(key)).toString().trimmed(); };
    const QString error = text("error");
    if (!error.isEmpty()) {
        fail(QStringLiteral("Error checking for updates: %1").arg(error));
        return;
    }
    const QString version = text("version");
    const QString date = text("build-date");
    const QString url = text("url");
    if (version.isEmpty() || date.isEmpty() || url.isEmpty()) {
        fail(QStringLiteral("Error checking for updates: version = %1, date = %2, url = %3")
                 .arg(version, date, url));
        return;
    }
    // An equal or older release ends here as "none", before its page address is looked at.
    if (!VersionChecker::needUpdate(m_appVersion, version)) {
        m_presenter->setStatus(QStringLiteral("none"));
        return;
    }
    if (!isSecurePage(url)) {
        fail(QStringLiteral("Error checking for updates: the release page is no https address: %1")
                 .arg(url));
        return;
    }
    m_presenter->setVersionNew(betaText(version, map.value(QStringLiteral("beta")).toInt() != 0));
    m_presenter->setUrl(url);
    m_presenter->setStatus(QStringLiteral("free"));
    if (m_bridge->notifyAboutUpdates()) {
        const QDate last = m_bridge->lastUpdateChecked();
        // After "Later" on the 1st, the 7th gives 6 days and stays quiet; the 8th gives 7 and
        // opens the popup. The status is "free" either way.
        if (!last.isValid() || last.daysTo(m_today()) > 6)
            emit updateFound();
    }
}

void UpdateChecker::onLater() { m_bridge->setLastUpdateChecked(m_today()); }
