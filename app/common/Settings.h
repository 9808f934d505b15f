#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The per-user preference store of the organisation and application named on the
// application object, shared by QML and native code. Every instance works on the same
// underlying store, so a write through one is read at once through all others; `changed`
// comes only from the instance that wrote. The application controller owns the shared
// instance on the GUI thread; short-lived instances stay on the thread that made them.
class Settings : public QObject
{
    Q_OBJECT

public:
    Settings();
    ~Settings() override;

    // The stored value, or `def` when the key is absent; no conversion.
    Q_INVOKABLE QVariant get(const QString &strName, const QVariant &def) const;
    // Booleans are stored as the integers 1 and 0, which the plug-in reads through the
    // platform's preference functions; `changed` still carries the value as given. Each change
    // is written to the file at once.
    Q_INVOKABLE void set(const QString &strName, const QVariant &val);
    // Removes the key, or the group of that name with everything below it.
    Q_INVOKABLE void removeValue(const QString &strName);
    // Removes every key inside the group `strName`.
    Q_INVOKABLE void removeFolder(const QString &strName);
    // Writes the changes to the settings file now; a file that cannot be written is reported
    // as an error event naming it and the system's reason. False then.
    Q_INVOKABLE bool sync();

signals:
    void changed(const QString &name, const QVariant &val);

private:
    static std::unique_ptr<QSettings> makeStore();
    void writeNow();

    std::unique_ptr<QSettings> m_settings;
};

namespace app {

// The process-wide shared Settings, made on first use: the instance whose `changed` signal
// listeners connect to. GUI thread.
std::shared_ptr<Settings> settings();

} // namespace app
