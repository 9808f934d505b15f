#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

// What the update checker needs of the application: its name and version, its update settings
// and its log. GUI thread.
class IUpdateCheckerBridge
{
public:
    virtual ~IUpdateCheckerBridge() = default;

    virtual QString applicationName() const = 0;
    // major.minor.patch
    virtual QString applicationVersion() const = 0;
    // Whether the running build is a beta.
    virtual bool isBeta() const = 0;
    // Whether the check shortly after start is switched off.
    virtual bool disabled() const = 0;
    // Whether a found update may open the update popup by itself.
    virtual bool notifyAboutUpdates() const = 0;
    virtual bool includingBetas() const = 0;
    // The day the user last chose "Later"; invalid when never.
    virtual QDate lastUpdateChecked() const = 0;
    virtual void setLastUpdateChecked(const QDate &date) = 0;
    // Extra data for the service; empty for none.
    virtual QString extras() const = 0;
    // Writes one error line to the application log.
    virtual void log(const QString &text) = 0;
    // The file of the application log, in native separators; empty when the log goes to the
    // console only.
    virtual QString logFile() const = 0;
    // The update service's base address: https, or http to a loopback address only.
    virtual QUrl serviceAddress() const = 0;
};
