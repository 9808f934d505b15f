#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace toolbox::qt::model {

// One step of a stored format's upgrade: turns a document map of `sourceVersion` into one
// of `targetVersion`. The generic step renames keys by a table per map position ("Root",
// "Root.<key>", ...); subclasses fill the table in their constructor and may override
// `convertData` for values, or `updateMap` for the whole step.
class VersionUpgrader
{
public:
    // path -> (old key -> new key)
    using LayeredMapper = QMap<QString, QMap<QString, QString>>;

    VersionUpgrader() = default;
    VersionUpgrader(int sourceVersion, int targetVersion);
    virtual ~VersionUpgrader();

    // Sets `newValue` for `newKey` from the old entry; the default copies the value.
    virtual void convertData(const QString &oldKey, const QVariant &oldValue, const QString &newKey,
        QVariant &newValue, const QString &path);

    // Writes the upgraded form of the map at `path` into `out` (empty on entry).
    virtual void updateMap(const QVariantMap &in, QVariantMap &out, const QString &path);

    bool getPushUnmappedKeys() const { return m_pushUnmappedKeys; }
    void setPushUnmappedKeys(bool push) { m_pushUnmappedKeys = push; }
    int getSourceVersion() const { return m_sourceVersion; }
    int getTargetVersion() const { return m_targetVersion; }

protected:
    LayeredMapper &getLayeredMapper() { return m_layeredMapper; }

private:
    bool m_pushUnmappedKeys = false;
    int m_sourceVersion = -1;
    int m_targetVersion = -1;
    LayeredMapper m_layeredMapper;
};

} // namespace toolbox::qt::model
