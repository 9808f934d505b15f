#pragma once

#include <QObject>
#include <QString>

// What the update popup shows (QML `app.updates`): the state of the last check and the release
// it found. `status` is "unknown" until a check ends, then "checking", "error", "none" (up to
// date) or "free" (an update is available). GUI thread.
class UpdateCheckerPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString versionCurrent READ versionCurrent CONSTANT)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(QString versionNew READ versionNew NOTIFY versionChanged)
    Q_PROPERTY(QString urlUpdate READ urlUpdate NOTIFY urlChanged)

public:
    UpdateCheckerPresenter(const QString &appName, const QString &versionCurrent);

    QString appName() const { return m_appName; }
    QString versionCurrent() const { return m_versionCurrent; }
    QString status() const { return m_status; }
    QString error() const { return m_error; }
    QString versionNew() const { return m_versionNew; }
    QString urlUpdate() const { return m_urlUpdate; }

    // Each assigns and notifies only when the value differs.
    void setError(const QString &error);
    void setStatus(const QString &status);
    void setVersionNew(const QString &version);
    void setUrl(const QString &url);

    // Clears the error, shows "checking" and asks for a check.
    Q_INVOKABLE void startChecking();
    // Asks to be reminded in a week, then closes.
    Q_INVOKABLE void later();
    // Forgets the shown outcome (silently) and says closed.
    Q_INVOKABLE void close();

signals:
    void statusChanged();
    void errorChanged();
    void versionChanged();
    void urlChanged();
    void checkForUpdates();
    void doLater();
    void closed();

private:
    const QString m_appName;
    const QString m_versionCurrent;
    QString m_status = QStringLiteral("unknown");
    QString m_error;
    QString m_versionNew;
    QString m_urlUpdate;
};
