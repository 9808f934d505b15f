/*
 * Rewrites one nested map into a new layout, level by level, with a rename table looked up by
 * path. updateMap recurses into renamed maps and hands other values to convertData, which
 * subclasses can override to change them.
 */
#include "toolbox/qt/model/VersionUpgrader.h"

namespace toolbox::qt::model {

VersionUpgrader::VersionUpgrader(int sourceVersion, int targetVersion)
    : m_sourceVersion(sourceVersion)
    , m_targetVersion(targetVersion)
{ }

VersionUpgrader::~VersionUpgrader() = default;

void VersionUpgrader::convertData(const QString &oldKey, const QVariant &oldValue,
    const QString &newKey, QVariant &newValue, const QString &path)
{
    newValue = oldValue;
}

void VersionUpgrader::updateMap(const QVariantMap &in, QVariantMap &out, const QString &path)
{
    const auto table = m_layeredMapper.constFind(path);
    // A level without a table is dropped whole unless unmapped keys are passed on.
    if (table == m_layeredMapper.constEnd() && !m_pushUnmappedKeys)
        return;
    const QMap<QString, QString> renames
        = table == m_layeredMapper.constEnd() ? QMap<QString, QString>() : *table;

    for (auto entry = in.constBegin(); entry != in.constEnd(); ++entry) {
        const QString &key = entry.key();
        const QVariant &value = entry.value();
        const auto rename = renames.constFind(key);
        if (rename != renames.constEnd()) {
            const QString &newKey = *rename;
            if (value.userType() == QMetaType::QVariantMap) {
                QVariantMap nested;
                // Paths are built from new key names: when "a" at "Root" becomes "b", its map is
                // looked up under "Root.b".
                updateMap(value.toMap(), nested, path + QLatin1Char('.') + newKey);
                out[newKey] = nested;
            } else {
                // Several old keys may feed one new key: each sees what the earlier ones made.
                QVariant newValue = out.value(newKey);
                convertData(key, value, newKey, newValue, path);
                out[newKey] = newValue;
            }
        } else if (m_pushUnmappedKeys) {
            QVariant newValue;
            // A nested map under an unmapped key goes to convertData as one value, so tables for
            // deeper paths do not apply to it.
            convertData(key, value, key, newValue, path);
            out[key] = newValue;
        }
    }
}

} // namespace toolbox::qt::model
