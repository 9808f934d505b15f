#pragma once

#include "app/updates/IUpdateCheckerBridge.h"

#include <memory>

class Settings;

// The application's side of the update checker: its name and version from the application
// object, the settings under "UpdateChecker/" and the log. GUI thread.
class UpdateCheckerBridge : public IUpdateCheckerBridge
{
public:
    // The service asked unless "UpdateChecker/ServiceAddress" names another.
    static constexpr const char *kDefaultServiceAddress = "https://updates.quillbarrow.com";

    UpdateCheckerBridge();
    ~UpdateCheckerBridge() override;

    QString applicationName() const override;
    QString applicationVersion() const override;
    bool isBeta() const override { return true; }
    bool disabled() const override;
    bool notifyAboutUpdates() const override;
    bool includingBetas() const override { return true; }
    QDate lastUpdateChecked() const override;
    void setLastUpdateChecked(const QDate &date) override;
    QString extras() const override { return {}; }
    void log(const QString &text) override;
    QString logFile() const override;
    QUrl serviceAddress() const override;

private:
    std::unique_ptr<Settings> m_settings;
};
