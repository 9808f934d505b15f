#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

class QSettings;

// The per-user preference store of the organisation and application named on the
// application object, shared by QML and native code, and the one road by which the program
// changes it. Every instance works on the same underlying store, so a write through one is
// read at once through all others; `changed` comes only from the instance that wrote. Each
// change is written to the settings file at once, or not made: a file that cannot be written
// leaves the file and every instance as they were, the failure is reported as an error event
// (the window shows it, a batch fold prints it on standard error) naming the file and the
// system's reason, and the call gives false. A change that leaves the stored value as it was
// writes nothing. The application controller owns the shared instance on the GUI thread;
// short-lived instances stay on the thread that made them.
class Settings : public QObject
{
    Q_OBJECT

public:
    Settings();
    // The settings of `application` by `organization` instead of the application object's.
    Settings(const QString &organization, const QString &application);
    ~Settings() override;

    // The stored value, or `def` when the key is absent; no conversion.
    Q_INVOKABLE QVariant get(const QString &strName, const QVariant &def) const;
    // Booleans are stored as the integers 1 and 0, which the plug-in reads through the
    // platform's preference functions; `changed` still carries the value as given, once the
    // value is kept. Every failure is reported: the user asked for the change.
    Q_INVOKABLE bool set(const QString &strName, const QVariant &val);
    // Several keys written as one change, all or none, each announced by `changed` once kept.
    Q_INVOKABLE bool setValues(const QVariantMap &values);
    // Removes the key, or the group of that name with everything below it.
    Q_INVOKABLE bool removeValue(const QString &strName);
    // Removes every key inside the group `strName`.
    Q_INVOKABLE bool removeFolder(const QString &strName);
    // Writes what the program keeps of its own accord, as `set` does: the window's place, the
    // panel last shown, recent projects, the folder of each file dialog. Such writes come with
    // the user's every move, so a failure is reported once while the file cannot be written
    // (and only logged after), until a write succeeds again.
    Q_INVOKABLE bool remember(const QString &strName, const QVariant &val);

signals:
    void changed(const QString &name, const QVariant &val);

private:
    enum class eTelling { EveryFailure, FirstFailure };

    bool setAll(const QVariantMap &values, eTelling telling);
    // Writes `change` unless `unchanged`; reports a failure as `telling` says.
    bool write(bool unchanged, const std::function<void(QSettings &)> &change, eTelling telling);
    bool holdsKeysBelow(const QString &group) const;

    std::unique_ptr<QSettings> m_settings;
};

namespace app {

// The process-wide shared Settings, made on first use: the instance whose `changed` signal
// listeners connect to. GUI thread.
std::shared_ptr<Settings> settings();

} // namespace app
