#include "app/common/Settings.h"

#include "toolbox/error/report.h"
#include "toolbox/qt/files/ReplacementFile.h"
#include "toolbox/qt/files/SettingsFile.h"
#include "translation/translate.h"

#include <QSettings>

#include <thread>

namespace {

// Why the settings file cannot be written. QSettings keeps the system's reason to itself, so
// a replacement of the file, made as QSettings makes it (its folder, then a temporary file
// beside it) and given up, asks the system again.
QString writeFailure(const QString &path)
{
    try {
        toolbox::qt::files::ReplacementFile probe(path);
        probe.discard();
    } catch (const toolbox::qt::files::WriteError &error) {
        return error.message();
    }
    return toolbox::qt::files::WriteError(toolbox::qt::files::WriteError::Write, path, QString())
        .message();
}

} // namespace

std::unique_ptr<QSettings> Settings::makeStore()
{
    return toolbox::qt::files::SettingsFile::open();
}

Settings::Settings()
    : m_settings(makeStore())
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
    writeNow();
    emit changed(strName, val);
}

void Settings::removeValue(const QString &strName)
{
    m_settings->remove(strName);
    writeNow();
}

void Settings::removeFolder(const QString &strName)
{
    m_settings->beginGroup(strName);
    m_settings->remove(QString());
    m_settings->endGroup();
    writeNow();
}

void Settings::writeNow()
{
    // A store made while another holds changes not yet written writes them while it is built,
    // before SettingsFile can give it the file's codec: they would go into the file as
    // Latin-1 escapes. A failure shows in the status, which `sync` reports.
    m_settings->sync();
}

bool Settings::sync()
{
    // QSettings keeps an error once it had one: a new store, which shares the values not
    // written yet, tells the outcome of this sync.
    if (m_settings->status() != QSettings::NoError)
        m_settings = makeStore();
    m_settings->sync();
    if (m_settings->status() != QSettings::AccessError)
        return true;
    const QString why = writeFailure(m_settings->fileName());
    const QString message
        = translate("Settings", "The settings were not saved.") + QLatin1Char('\n') + why;
    toolbox::error::report(message.toStdString(), why.toStdString(),
        toolbox::error::location("bool Settings::sync()", std::this_thread::get_id()),
        toolbox::error::event::kError | toolbox::error::event::kWarning);
    return false;
}

namespace app {

std::shared_ptr<Settings> settings()
{
    static const std::shared_ptr<Settings> shared = std::make_shared<Settings>();
    return shared;
}

} // namespace app
