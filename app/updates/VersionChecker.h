#pragma once

#include <QString>

// Numeric comparison of "major.minor.patch" versions. Stateless; any thread.
namespace VersionChecker {

struct sVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The first three "."-separated parts of the trimmed text; missing parts are 0, later ones are
// ignored. Throws std::runtime_error when one of the three is not a number (an empty part
// included).
sVersion parse_version(const QString &text);

// Whether `latest` is newer than `current`.
bool needUpdate(const QString &current, const QString &latest);

} // namespace VersionChecker
