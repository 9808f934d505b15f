/*
 * Answers the update checker from the application object, the stored settings and the logger.
 * UpdateChecker copies the name and version when it is constructed, so both must be set on
 * QCoreApplication before that.
 */
#include "app/updates/UpdateCheckerBridge.h"

#include "app/common/Settings.h"
#include "toolbox/logger/log.h"
#include "toolbox/logger/logstream.h"

#include <QCoreApplication>
#include <QDir>

UpdateCheckerBridge::UpdateCheckerBridge()
    : m_settings(std::make_unique<Settings>())
{
    m_settings->remember(QStringLiteral("UpdateChecker/IncludingBetas"), true);
}

// Defined here, where Settings is a complete type, because the unique_ptr needs that to delete it.
UpdateCheckerBridge::~UpdateCheckerBridge() = default;

QString UpdateCheckerBridge::applicationName() const { return QCoreApplication::applicationName(); }

QString UpdateCheckerBridge::applicationVersion() const
{
    return QCoreApplication::applicationVersion();
}

bool UpdateCheckerBridge::disabled() const
{
    return m_settings->get(QStringLiteral("UpdateChecker/Disabled"), false).toBool();
}

bool UpdateCheckerBridge::notifyAboutUpdates() const
{
    // Governs the popup alone; the start-up check itself depends on disabled().
    return m_settings->get(QStringLiteral("UpdateChecker/CheckForUpdates"), true).toBool();
}

QDate UpdateCheckerBridge::lastUpdateChecked() const
{
    // The invalid default date is what onReply() reads as "never postponed".
    return m_settings->get(QStringLiteral("UpdateChecker/LastUpdateChecked"), QDate()).toDate();
}

void UpdateCheckerBridge::setLastUpdateChecked(const QDate &date)
{
    m_settings->remember(QStringLiteral("UpdateChecker/LastUpdateChecked"), date);
}

void UpdateCheckerBridge::log(const QString &text)
{
    toolbox::logger::errorLine() << text.toUtf8().toStdString();
}

QString UpdateCheckerBridge::logFile() const
{
    // Both conversions use UTF-8, which keeps folder names beyond ASCII intact. An empty path
    // stays empty, and fail() then leaves the log out of its message.
    const std::filesystem::path file = toolbox::logger::log::instance().filePath();
    return QDir::toNativeSeparators(QString::fromStdString(file.u8string()));
}

QUrl UpdateCheckerBridge::serviceAddress() const
{
    // Not checked here: NetworkRequest::refusal() judges it when a check starts, and start()
    // replaces its path and query.
    return QUrl(m_settings
                    ->get(QStringLiteral("UpdateChecker/ServiceAddress"),
                        QString::fromLatin1(kDefaultServiceAddress))
                    .toString());
}
