/*
 * Holds the popup's state and passes its button presses on as signals. Setters store before they
 * notify, so slots read the new value.
 */
#include "app/updates/UpdateCheckerPresenter.h"

UpdateCheckerPresenter::UpdateCheckerPresenter(
    const QString &appName, const QString &versionCurrent)
    : m_appName(appName)
    , m_versionCurrent(versionCurrent)
{ }

void UpdateCheckerPresenter::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

void UpdateCheckerPresenter::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void UpdateCheckerPresenter::setVersionNew(const QString &version)
{
    if (m_versionNew == version)
        return;
    m_versionNew = version;
    emit versionChanged();
}

void UpdateCheckerPresenter::setUrl(const QString &url)
{
    if (m_urlUpdate == url)
        return;
    m_urlUpdate = url;
    emit urlChanged();
}

void UpdateCheckerPresenter::startChecking()
{
    setError(QString());
    // Must precede the signal: a refused address fails within the emit, and setting "checking"
    // afterwards would hide that "error".
    setStatus(QStringLiteral("checking"));
    emit checkForUpdates();
}

void UpdateCheckerPresenter::later()
{
    emit doLater();
    // Bypasses setStatus() to stay silent; the next check's result then differs from "unknown" and
    // notifies even if it repeats the last one.
    m_status = QStringLiteral("unknown");
    emit closed();
}

void UpdateCheckerPresenter::close()
{
    m_status = QStringLiteral("unknown");
    emit closed();
}
