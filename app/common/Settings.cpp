/*
 * Funnels each change of the settings through one private write, which skips changes that alter
 * nothing and turns a WriteError into a report and a false return. The setters share setAll, which
 * compares, writes and then emits changed; the removals call write directly and emit nothing. A
 * process-wide flag records that a failure was told, so remember stays quiet across all instances
 * until a write succeeds.
 */
#include "app/common/Settings.h"

#include "toolbox/error/report.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/SettingsFile.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QSettings>

#include <atomic>
#include <thread>

namespace {

using toolbox::qt::files::SettingsFile;
using toolbox::qt::files::WriteError;

// Whether a failure was reported since the last write that succeeded, by any instance.
std::atomic<bool> g_failureTold { false };

QVariant storedForm(const QVariant &val)
{
    if (val.userType() == QMetaType::Bool)
        return val.toBool() ? 1 : 0;
    return val;
}

// Numbers and texts, which the file holds as their text.
bool isPlain(int type)
{
    return type == QMetaType::QString || type == QMetaType::Int || type == QMetaType::UInt
        || type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Double;
}

// Whether a key that holds `held` holds `wanted` already: a value of the same type and equal,
// or a plain one of the same text (what is read from the file is text).
bool holdsAlready(const QVariant &held, const QVariant &wanted)
{
    // An invalid value stands for an absent key or a null to store; neither counts as held, so the
    // write goes ahead.
    if (!held.isValid() || !wanted.isValid())
        return false;
    if (held.userType() == wanted.userType())
        return held == wanted;
    // The text "1" read from the file equals the integer 1 to be stored, so setting true again
    // writes nothing.
    return isPlain(held.userType()) && isPlain(wanted.userType())
        && held.toString() == wanted.toString();
}

void report(const WriteError &error, bool tell)
{
    const QString message = translate("Settings", "The settings were not saved.")
        + QLatin1Char('\n') + error.message();
    if (!tell) {
        toolbox::logger::warningLine() << message.toStdString();
        return;
    }
    toolbox::error::report(message.toStdString(), error.reason().toStdString(),
        toolbox::error::location("bool Settings::write()", std::this_thread::get_id()),
        toolbox::error::event::kError);
}

} // namespace

Settings::Settings()
    : m_settings(SettingsFile::open())
{ }

Settings::Settings(const QString &organization, const QString &application)
    : m_settings(SettingsFile::open(organization, application))
{ }

Settings::~Settings() = default;

QVariant Settings::get(const QString &strName, const QVariant &def) const
{
    return SettingsFile::value(*m_settings, strName, def);
}

bool Settings::set(const QString &strName, const QVariant &val)
{
    return setAll({ { strName, val } }, eTelling::EveryFailure);
}

bool Settings::setValues(const QVariantMap &values)
{
    return setAll(values, eTelling::EveryFailure);
}

bool Settings::remember(const QString &strName, const QVariant &val)
{
    return setAll({ { strName, val } }, eTelling::FirstFailure);
}

bool Settings::setAll(const QVariantMap &values, eTelling telling)
{
    // One differing key is enough to write the whole map; an empty map counts as unchanged and
    // succeeds.
    bool unchanged = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        unchanged = unchanged && holdsAlready(get(it.key(), QVariant()), storedForm(it.value()));
    const bool kept = write(
        unchanged,
        [&values](QSettings &store) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                store.setValue(it.key(), storedForm(it.value()));
        },
        telling);
    // Also reached when nothing had to be written, so listeners must expect changed with a value
    // they already have. It follows the write, so a listener that reads the key finds the new
    // state.
    if (kept) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            emit changed(it.key(), it.value());
    }
    return kept;
}

bool Settings::removeValue(const QString &strName)
{
    // Removing a key also removes the group of that name, so both must be missing before the write
    // can be skipped.
    const bool unchanged = !m_settings->contains(strName) && !holdsKeysBelow(strName);
    return write(
        unchanged, [&strName](QSettings &store) { store.remove(strName); }, eTelling::EveryFailure);
}

bool Settings::removeFolder(const QString &strName)
{
    return write(
        !holdsKeysBelow(strName),
        [&strName](QSettings &store) {
            store.beginGroup(strName);
            store.remove(QString());
            store.endGroup();
        },
        eTelling::EveryFailure);
}

bool Settings::holdsKeysBelow(const QString &group) const
{
    // The group must be left again on the same object, or later reads and writes would land below
    // it.
    m_settings->beginGroup(group);
    const bool holds = !m_settings->allKeys().isEmpty();
    m_settings->endGroup();
    return holds;
}

bool Settings::write(
    bool unchanged, const std::function<void(QSettings &)> &change, eTelling telling)
{
    if (unchanged)
        return true;
    try {
        SettingsFile::write(*m_settings, change);
    } catch (const WriteError &error) {
        // The flag is raised whichever way the failure is told, so a failed remember after a
        // failed set is only logged.
        const bool toldBefore = g_failureTold.exchange(true);
        report(error, telling == eTelling::EveryFailure || !toldBefore);
        return false;
    }
    // Reached only after a real write; an unchanged value returns earlier and proves nothing about
    // the file, so it leaves the flag alone.
    g_failureTold = false;
    return true;
}

namespace app {

std::shared_ptr<Settings> settings()
{
    static const std::shared_ptr<Settings> shared = std::make_shared<Settings>();
    return shared;
}

} // namespace app
