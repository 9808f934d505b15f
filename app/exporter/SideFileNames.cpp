#include "app/exporter/SideFileNames.h"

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
    QString name = safeName(QStringLiteral("%1-%2").arg(elementName, side));
    for (int n = 1; m_materials.contains(name) && n < 2147483647; ++n)
        name = safeName(QStringLiteral("%1-%2-%3").arg(elementName, side).arg(n));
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
