/*
 * Parses both versions into three numbers and compares them as numbers, not as text.
 */
#include "app/updates/VersionChecker.h"

#include <QStringList>

#include <stdexcept>
#include <tuple>

namespace VersionChecker {

sVersion parse_version(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    int numbers[3] = { 0, 0, 0 };
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        // Signs of a bad part are letters, emptiness or a value beyond int; "2.5" gives 2, 5, 0.
        numbers[i] = parts[i].toInt(&ok, 10);
        if (!ok)
            throw std::runtime_error(
                "VersionChecker::parse_version(): can't parse version into number");
    }
    return { numbers[0], numbers[1], numbers[2] };
}

bool needUpdate(const QString &current, const QString &latest)
{
    const sVersion a = parse_version(current);
    const sVersion b = parse_version(latest);
    // The first differing part decides, so 1.10.0 is newer than 1.9.3; equal versions give false.
    return std::tie(b.major, b.minor, b.patch) > std::tie(a.major, a.minor, a.patch);
}

} // namespace VersionChecker
