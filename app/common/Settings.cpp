#include "app/common/Settings.h"

#include <QCoreApplication>
#include <QSettings>

Settings::Settings()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QCoreApplication::organizationName(), QCoreApplication::applicationName()))
{ }

Settings::~Settings() = default;

QVariant Settings::get(const QString &strName, const QVariant &def) const
{
    return m_settings->value(strName, def);
}

void Settings::set(const QString &strName, const QVariant &val)
{
    if (val.userType() == QMetaType::Bool)
        m_settings->setValue(strName, val.toBool() ? 1 : 0);
    else
        m_settings->setValue(strName, val);
    emit changed(strName, val);
}

void Settings::removeValue(const QString &strName) { m_settings->remove(strName); }

void Settings::removeFolder(const QString &strName)
{
    m_settings->beginGroup(strName);
    m_settings->remove(QString());
    m_settings->endGroup();
}

namespace app {

std::shared_ptr<Settings> settings()
{
    static const std::shared_ptr<Settings> shared = std::make_shared<Settings>();
    return shared;
}

} // namespace app
