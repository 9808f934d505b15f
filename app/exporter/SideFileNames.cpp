/*
 * Derives the names of side files and materials from the main file's path and the texts of an
 * element and its side. The constructor cleans the stem once, and sideFile and picture put it in
 * front of what they are given. newMaterial remembers each name it returns, so its answers depend
 * on the calls made before.
 */
#include "app/exporter/SideFileNames.h"

#include "toolbox/qt/files/FreeNames.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace app::exporter {

namespace {

constexpr int kHashDigits = 8;

} // namespace

SideFileNames::SideFileNames(const QString &path)
    : m_stem(safeStem(QFileInfo(path).completeBaseName()))
{ }

QString SideFileNames::sideFile(const QString &suffix) const { return m_stem + suffix; }

QString SideFileNames::newMaterial(const QString &elementName, const QString &side)
{
    // Names are compared after cleaning, so "Lid 1" and "Lid-1" collide: with side "top" the first
    // gets "Lid-1-top" and the second "Lid-1-top-1".
    const QString first = safeName(QStringLiteral("%1-%2").arg(elementName, side));
    const QString name = toolbox::qt::files::firstFreeName(
        first,
        [&](int n) -> std::optional<QString> {
            const QString candidate = n == 0
                ? first
                : safeName(QStringLiteral("%1-%2-%3").arg(elementName, side).arg(n));
            if (m_materials.contains(candidate))
                return std::nullopt;
            return candidate;
        },
        m_materials.size() + 1);
    m_materials.insert(name);
    return name;
}

QString SideFileNames::picture(const QString &material, const QString &ending) const
{
    return QStringLiteral("%1-%2%3.png").arg(m_stem, material, ending);
}

QString SideFileNames::safeName(const QString &name)
{
    QString result = name;
    // Works on UTF-16 units, so a character stored as a surrogate pair becomes two "-".
    for (QChar &c : result) {
        if (!c.isLetterOrNumber() && !c.isMark() && c != QLatin1Char('-') && c != QLatin1Char('_')
            && c != QLatin1Char('.'))
            c = QLatin1Char('-');
    }
    return result;
}

QString SideFileNames::safeStem(const QString &stem)
{
    const QString safe = safeName(stem);
    if (safe == stem)
        return safe;
    const QByteArray hash = QCryptographicHash::hash(stem.toUtf8(), QCryptographicHash::Sha1);
    return safe + QLatin1Char('-') + QString::fromLatin1(hash.toHex().left(kHashDigits));
}

} // namespace app::exporter
