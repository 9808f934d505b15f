/*
 * Reads the system's description from text files at the moment of the call and keeps nothing
 * between calls. GetOSName, GetOSVersion and IsAtLeast fetch the os-release text and pass it to
 * describeSystem or parseVersion, both fed by osReleaseValue. Those helpers work on the text they
 * are given, so they run without touching the disk. PlatformGetHostName uses the same reader on
 * another file.
 */
#include "app/shell/platform/OSVersion.h"

#include <QFile>
#include <QStringList>
#include <QSysInfo>

namespace osver {

namespace {

QByteArray readFirstFile(const QStringList &paths)
{
    // The first file that opens wins, even when it is empty; later paths are tried only when
    // opening fails.
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

// Distributions install os-release in /etc; /usr/lib holds the vendor copy it may link to.
QByteArray osRelease()
{
    return readFirstFile(
        { QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release") });
}

int leadingNumber(const QString &text)
{
    int value = 0;
    for (const QChar c : text) {
        // The limit is tested before the next digit is added, so the largest result is 99999999 *
        // 10 + 9 = 999999999, which fits an int. "1234567890" stops at 123456789.
        if (!c.isDigit() || value > 99999999)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

sVersion systemVersion()
{
    return parseVersion(osReleaseValue(osRelease(), QStringLiteral("VERSION_ID")));
}

} // namespace

QString osReleaseValue(const QByteArray &osRelease, const QString &key)
{
    const QStringList lines = QString::fromUtf8(osRelease).split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        const int equals = line.indexOf(QLatin1Char('='));
        // The whole text before "=" must equal the key, so VERSION does not match a VERSION_ID
        // line. The first matching line decides.
        if (line.startsWith(QLatin1Char('#')) || equals <= 0 || line.left(equals) != key)
            continue;
        QString value = line.mid(equals + 1);
        // The size check keeps a lone quote from counting as both the opening and the closing one.
        if (value.size() >= 2
            && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        QString unescaped;
        for (int i = 0; i < value.size(); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        return unescaped;
    }
    return {};
}

sVersion parseVersion(const QString &text)
{
    const QStringList pieces = text.split(QLatin1Char('.'));
    sVersion version;
    if (pieces.size() > 0)
        version.major = leadingNumber(pieces[0]);
    if (pieces.size() > 1)
        version.minor = leadingNumber(pieces[1]);
    if (pieces.size() > 2)
        version.patch = leadingNumber(pieces[2]);
    return version;
}

sSystem describeSystem(const QByteArray &osRelease)
{
    const QString name = osReleaseValue(osRelease, QStringLiteral("NAME"));
    const QString pretty = osReleaseValue(osRelease, QStringLiteral("PRETTY_NAME"));
    // The pretty name is the name and the version as the system shows them together
    // ("Debian GNU/Linux 12 (bookworm)", "Ubuntu 22.04.3 LTS", "Debian GNU/Linux trixie/sid").
    if (!name.isEmpty() && pretty.startsWith(name + QLatin1Char(' ')))
        return { name, pretty.mid(name.size() + 1).trimmed() };
    if (name.isEmpty() && !pretty.isEmpty())
        return { pretty, QString() };
    QString version = osReleaseValue(osRelease, QStringLiteral("VERSION"));
    if (version.isEmpty())
        version = osReleaseValue(osRelease, QStringLiteral("VERSION_ID"));
    return { name.isEmpty() ? QStringLiteral("Linux") : name, version };
}

bool isAtLeast(const sVersion &system, int major, int minor, int patch)
{
    // The first part that differs decides: 12.1 is at least 11.5 although its minor number is
    // lower.
    if (system.major != major)
        return system.major > major;
    if (system.minor != minor)
        return system.minor > minor;
    return system.patch >= patch;
}

QString GetOSName() { return describeSystem(osRelease()).name; }

QString GetOSVersion()
{
    // The processor family of this build, as the program was compiled for it.
    const QString arch = QStringLiteral("(%1)").arg(QSysInfo::buildCpuArchitecture());
    const QString version = describeSystem(osRelease()).version;
    return version.isEmpty() ? arch : version + QLatin1Char(' ') + arch;
}

bool IsAtLeast(int major, int minor, int patch)
{
    // Without a VERSION_ID the system counts as 0.0.0, so asking for 1.0.0 gives false.
    return isAtLeast(systemVersion(), major, minor, patch);
}

// WordSize belongs to this build: a 32-bit build answers false on a 64-bit system too.
bool Is64Bit() { return QSysInfo::WordSize == 64; }

} // namespace osver

QString PlatformGetHostName()
{
    QFile machineInfo(QStringLiteral("/etc/machine-info"));
    if (machineInfo.open(QIODevice::ReadOnly)) {
        const QString pretty
            = osver::osReleaseValue(machineInfo.readAll(), QStringLiteral("PRETTY_HOSTNAME"));
        if (!pretty.isEmpty())
            return pretty;
    }
    return QSysInfo::machineHostName();
}
